#pragma once
// A small land built in code, as the game scene would hold it: a dispatcher, the game manager, one
// continent with one land (plane floor, a check point at the origin facing +z, groups of characters on
// both sides), the level manager, the flag look-ups, the HUD, the character maker, a main camera looking
// straight down (screen up = world +z) and, when asked for, the opponent and the player's controller.
// Throws go through a scripted pointer and the camera's screen projection, as a finger would.
#include "game/battle/AIController.h"
#include "game/battle/ControlGroup.h"
#include "game/battle/GameManager.h"
#include "game/battle/GroupController.h"
#include "game/data/ConfigSO.h"
#include "game/data/DataSO.h"
#include "game/map/hud/UIGameMenuCanvas.h"
#include "game/map/LevelItem.h"

#include "engine/content/FieldIndexer.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"
#include "tests/support/WorldFixture.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace battle_test {

struct GroupSpec {
    glm::vec3 position;  // y is the group's centre; the floor's top is at y = 0
    GroupType side;
    int size = 6;
};

struct LandSpec {
    std::vector<GroupSpec> groups;
    float aiFactor = 1.0f;
    bool withOpponent = false;
    bool withPlayerController = true;
    std::vector<glm::vec3> checkPoints{glm::vec3(0.0f)};  // on the dividing line z = 0, facing +z
    int landId = 1;  // 1: a normal land; 0 on the first continent: the tutorial land
    int landCount = 2;
};

// Sets a described private setting the way content does.
template <class V> void setField(engine::Component& component, const char* name, V value) {
    engine::content::FieldIndexer(component).set<V>(name, std::move(value));
}

class BattleLand : public testing_support::WorldTest {
protected:
    BattleLand();
    // No callback may have failed: an exception that escapes one goes to the log at error level.
    void TearDown() override;

    // Builds the scene and runs one frame, so the game manager has started the progression.
    void build(const LandSpec& layout);

    // ---- the land in play ----
    LevelItem& land() const;
    std::vector<ControlGroup*> groups() const;
    ControlGroup& group(std::size_t index) const { return *groups().at(index); }
    int count(GroupType side) const;

    // ---- states ----
    // The go-to-war button, then the HUD's count-down (4 s) until PLAYING.
    void goToWar();
    void startFight();  // goToWar, then frames until PLAYING

    // ---- the finger ----
    glm::vec2 screenOf(const glm::vec3& world) const;
    // Press at `from`, move to `to` over a few frames, release; one frame per event.
    void drag(const glm::vec3& from, const glm::vec3& to, int holdFrames = 3);
    void pressAt(const glm::vec3& at);
    void moveTo(const glm::vec3& at);
    void release();

    std::string hudText(const char* field) const;

    std::shared_ptr<engine::ScriptedInputDriver> input;
    std::shared_ptr<ConfigSO> config;
    std::shared_ptr<DataSO> data;
    std::vector<std::shared_ptr<engine::Material>> charMaterials;
    engine::Camera* camera = nullptr;
    GroupController* playerController = nullptr;
    AIController* opponent = nullptr;
    engine::Transform* playerArrow = nullptr;
    engine::Transform* opponentArrow = nullptr;
    UIGameMenuCanvas* hud = nullptr;
    engine::GameObject* victoryPanel = nullptr;
    engine::GameObject* defeatPanel = nullptr;

private:
    engine::GameObject& buildContinentTemplate(const LandSpec& layout);
    void buildHud();
    void buildFlags();
    void buildCharacters();
};

}  // namespace battle_test
