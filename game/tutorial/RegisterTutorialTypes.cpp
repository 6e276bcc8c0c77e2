/*
 * Makes the content system know ThrowHint through one component registration call.
 */
#include "game/tutorial/RegisterTutorialTypes.h"

#include "game/tutorial/ThrowHint.h"

#include "engine/content/Register.h"

void registerTutorialTypes() { engine::content::registerComponent<ThrowHint>(); }
