/*
 * Resets the record on destruction, naming this class's own reset() explicitly.
 */
#include "game/data/GameStateSO.h"

GameStateSO::~GameStateSO() { GameStateSO::reset(); }
