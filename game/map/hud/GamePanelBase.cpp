/*
 * Shows or hides a panel by switching its own object.
 */
#include "game/map/hud/GamePanelBase.h"

#include "engine/core/GameObject.h"

void GamePanelBase::show() { gameObject().setActive(true); }

void GamePanelBase::hide() { gameObject().setActive(false); }
