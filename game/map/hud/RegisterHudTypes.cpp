#include "game/map/hud/RegisterHudTypes.h"

#include "game/data/DataSO.h"
#include "game/map/hud/ControlPanelController.h"
#include "game/map/hud/EndGamePanel.h"
#include "game/map/hud/GamePanelBase.h"
#include "game/map/hud/UICooldown.h"
#include "game/map/hud/UIGameMenuCanvas.h"
#include "game/map/hud/UILevelGameProgress.h"
#include "game/map/hud/UIManager.h"
#include "game/map/hud/UISettingsPanel.h"

#include "engine/content/Register.h"

void registerHudTypes() {
    using engine::content::registerComponent;
    registerComponent<UIManager>();
    registerComponent<UIGameMenuCanvas>();
    registerComponent<EndGamePanel>();
    registerComponent<UICooldown>();
    registerComponent<UILevelGameProgress>();
    registerComponent<GamePanelBase>();
    registerComponent<ControlPanelController>();
    registerComponent<UISettingsPanel>();
}
