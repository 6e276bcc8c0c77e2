// The battle finds the land in play through the source the map installs, and only while its owner lives:
// here a stand-in land without any map, which is all the battle needs.
#include "game/battle/AppUtility.h"
#include "game/battle/CheckPoint.h"
#include "game/battle/LandInPlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One object plays both the land and the source that hands it out, so a test can switch the land
// off through inPlay while the source stays installed.
class StandInLand : public engine::Component, public LandInPlay, public LandInPlaySource {
    BL_COMPONENT(StandInLand)
public:
    const std::vector<engine::Ref<CheckPoint>>& checkPoints() const override { return points; }
    const std::vector<engine::Ref<ControlGroup>>& groups() const override { return _groups; }
    engine::Transform* cameraMarker() const override { return nullptr; }
    CountryType playerCountry() const override { return CountryType::TR; }
    CountryType opponentCountry() const override { return CountryType::FR; }
    // The config is never filled, so this hands out a null pointer, just as groups() is always
    // empty. Only the check points carry data in these tests.
    const std::shared_ptr<ConfigSO>& difficulty() const override { return _config; }
    bool isTutorial() const override { return false; }
    // The method is const but has to return a mutable land. The cast is well defined because the
    // tests create the component as a non-const object.
    LandInPlay* currentLandInPlay() const override { return inPlay ? const_cast<StandInLand*>(this) : nullptr; }
    bool wantsFrameCallbacks() const override { return false; }

    std::vector<engine::Ref<CheckPoint>> points;
    bool inPlay = true;

private:
    std::vector<engine::Ref<ControlGroup>> _groups;
    std::shared_ptr<ConfigSO> _config;
};

class LandInPlayTest : public testing_support::WorldTest {
protected:
    // Point 0 lies at x = -10 and point 1 at x = 10. The lookup test depends on that order.
    StandInLand& makeLand(const char* name) {
        StandInLand& land = engine::GameObject::create(name).addComponent<StandInLand>();
        for (float x : {-10.0f, 10.0f}) {
            engine::GameObject& point = engine::GameObject::create("CheckPoint");
            point.transform().setPosition({x, 0.0f, 0.0f});
            land.points.emplace_back(point.addComponent<CheckPoint>());
        }
        return land;
    }
};

TEST_F(LandInPlayTest, TheBattleSeesTheInstalledSourcesLandWhileItsOwnerLives) {
    EXPECT_EQ(LandInPlay::current(), nullptr) << "a run starts without a source";
    // Without a land the lookup gives null, even when it is passed no transform.
    EXPECT_EQ(AppUtility::getCheckPoint(nullptr, true), nullptr);

    StandInLand& land = makeLand("Land");
    LandInPlaySource::install(land, land);
    EXPECT_EQ(LandInPlay::current(), &land);
    engine::GameObject& probe = engine::GameObject::create("Probe");
    // From (6, 0, 2) point 1 is about 4.5 away and point 0 about 16.1, so the expected answer is
    // not a close call.
    probe.transform().setPosition({6.0f, 0.0f, 2.0f});
    EXPECT_EQ(AppUtility::getCheckPoint(&probe.transform()), &land.points[1]->transform());

    land.inPlay = false;
    EXPECT_EQ(LandInPlay::current(), nullptr) << "between lands the source has none";
    land.inPlay = true;

    // The reference to land dangles after this line, so only the static query may follow. No
    // uninstall is called: the owner's end alone has to be enough.
    engine::destroyImmediate(land.gameObject());
    EXPECT_EQ(LandInPlay::current(), nullptr) << "a destroyed source is never asked";
}

TEST_F(LandInPlayTest, OnlyTheInstalledSourceCanUninstallItself) {
    StandInLand& first = makeLand("First");
    StandInLand& second = makeLand("Second");
    LandInPlaySource::install(first, first);
    LandInPlaySource::install(second, second);
    EXPECT_EQ(LandInPlay::current(), &second) << "a later install replaces an earlier one";
    // The first source was already replaced, so removing it must leave the second in place.
    // Otherwise a land that shuts down late would take its successor's source away.
    LandInPlaySource::uninstall(first);
    EXPECT_EQ(LandInPlay::current(), &second);
    LandInPlaySource::uninstall(second);
    EXPECT_EQ(LandInPlay::current(), nullptr);
}

// A plain TEST without the fixture, because it builds its own worlds one after the other.
TEST(LandInPlayRuns, ANewWorldStartsWithoutTheLastRunsSource) {
    {
        engine::World world;
        StandInLand& land = engine::GameObject::create("Land").addComponent<StandInLand>();
        // Left installed on purpose when the scope closes, so the end of the world has to drop it.
        // The query is made both before and after the next world starts.
        LandInPlaySource::install(land, land);
        ASSERT_EQ(LandInPlay::current(), &land);
    }
    EXPECT_EQ(LandInPlay::current(), nullptr);
    engine::World world;
    EXPECT_EQ(LandInPlay::current(), nullptr);
}

}  // namespace
