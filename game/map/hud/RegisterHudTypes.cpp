/*
 * Hands the HUD's component types to the engine's content registry, one template call for each
 * type. The calls take no arguments and their results are not used, so the type itself is all that
 * is passed on.
 */
#include "game/map/hud/RegisterHudTypes.h"

#include "game/data/DataSO.h"
#include "game/map/hud/ControlPanelController.h"
#include "game/map/hud/EndGamePanel.h"
#include "game/map/hud/GamePanelBase.h"
#include "game/map/hud/UIBackNavigation.h"
#include "game/map/hud/UIBattleResult.h"
#include "game/map/hud/UIConfetti.h"
#include "game/map/hud/UICooldown.h"
#include "game/map/hud/UIGameMenuCanvas.h"
#include "game/map/hud/UILevelGameProgress.h"
#include "game/map/hud/UIManager.h"
#include "game/map/hud/UIPausePanel.h"
#include "game/map/hud/UIQuitQuestion.h"
#include "game/map/hud/UISettingsPanel.h"

#include "engine/content/Register.h"

void registerHudTypes() {
    using engine::content::registerComponent;
    // Each type named here needs its header included above, so a new HUD component is added with
    // an include and a line in this list.
    registerComponent<UIManager>();
    registerComponent<UIGameMenuCanvas>();
    registerComponent<EndGamePanel>();
    registerComponent<UICooldown>();
    registerComponent<UILevelGameProgress>();
    registerComponent<GamePanelBase>();
    registerComponent<ControlPanelController>();
    registerComponent<UISettingsPanel>();
    registerComponent<UIBattleResult>();
    registerComponent<UIConfetti>();
    registerComponent<UIPausePanel>();
    registerComponent<UIQuitQuestion>();
    registerComponent<UIBackNavigation>();
}
