/*
 * Checks where the camera stands and looks after it is placed on, or flown to, a continent's map
 * marker. The tests call the camera or change the game state, let the simulated clock run, then
 * compare the pose with the marker as read from its continent. A flight needs frames to advance,
 * while direct placements are checked without waiting. The markers are rolled on purpose, because
 * the ways of moving differ in whether that roll survives.
 */
#include "tests/game/map/MapFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace map_test {
namespace {

float distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }

// A camera and two bare continents with rolled map markers, outside any level progression.
class CameraTest : public MapTest {
protected:
    CameraTest() {
        GameObject::create("Dispatcher").addComponent<Tovik::Dispatcher>();
        cam = &GameObject::create("Camera").addComponent<CameraManager>();
        cam->transform().setPosition(start);
        first = &bareContinent("First", {0.0f, 50.0f, -30.0f});
        second = &bareContinent("Second", {200.0f, 40.0f, -20.0f});
    }

    // The marker is wired in by field name, so the string must match the handler's own field; the
    // tests dereference mapViewCamPosition() without a null check.
    LevelHandler& bareContinent(const std::string& name, const glm::vec3& at) {
        LevelHandler& handler = GameObject::create(name).addComponent<LevelHandler>();
        GameObject& marker = child(handler.gameObject(), "MapCam");
        marker.transform().setPosition(at);
        marker.transform().setRotation(rolled);
        engine::content::FieldIndexer(handler).set<engine::Ref<Transform>>("_mapViewCamPosition", &marker.transform());
        return handler;
    }

    Transform& pose() const { return cam->transform(); }
    // Without roll the right axis is level, so its y is 0. For the rolled marker it is about sin
    // 15° times cos 40°, or 0.2, far above the 1e-5 limit.
    static bool rollFree(const Transform& t) { return std::abs(t.right().y) < 1e-5f; }

    const glm::vec3 start{0.0f, 10.0f, 0.0f};
    const glm::quat rolled = glm::angleAxis(glm::radians(40.0f), glm::vec3(1, 0, 0)) *
                             glm::angleAxis(glm::radians(15.0f), glm::vec3(0, 0, 1));
    CameraManager* cam = nullptr;
    LevelHandler* first = nullptr;
    LevelHandler* second = nullptr;
};

struct PoseCase {
    const char* name;
    std::function<void(CameraManager&, LevelHandler&)> move;
    // Seconds to run before checking: 0 for a move that must be complete when the call returns,
    // 1.05 to get past a one-second flight.
    double wait;
    bool keepsRoll;
};

void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

class CameraPose : public CameraTest, public testing::WithParamInterface<PoseCase> {};

TEST_P(CameraPose, EndsOnTheMarkerWithOrWithoutItsRoll) {
    const PoseCase& c = GetParam();
    c.move(*cam, *first);
    seconds(c.wait);
    const Transform& marker = *first->mapViewCamPosition();
    EXPECT_LT(distance(pose().position(), marker.position()), 1e-4f);
    EXPECT_LT(distance(pose().forward(), marker.forward()), 1e-4f) << "looks where the marker looks";
    if (c.keepsRoll) {
        EXPECT_LT(distance(pose().right(), marker.right()), 1e-5f);
    } else {
        EXPECT_TRUE(rollFree(pose())) << "right is level";
        EXPECT_FALSE(rollFree(marker));
    }
}

INSTANTIATE_TEST_SUITE_P(
    CameraTest, CameraPose,
    testing::Values(PoseCase{"SetDataAndInit", [](CameraManager& c, LevelHandler& h) { c.setDataAndInit(h); }, 0.0, true},
                    PoseCase{"SetPosition", [](CameraManager& c, LevelHandler& h) { c.setPosition(*h.mapViewCamPosition()); },
                             0.0, false},
                    PoseCase{"GoToBy", [](CameraManager& c, LevelHandler& h) { c.goToBy(*h.mapViewCamPosition()); }, 1.05,
                             false}),
    [](const testing::TestParamInfo<PoseCase>& info) { return std::string(info.param.name); });

TEST_F(CameraTest, AFlightTakesOneSecondAndFollowsAMarkerThatMoves) {
    Transform& marker = *first->mapViewCamPosition();
    const glm::vec3 target = marker.position();
    cam->goToBy(marker);
    frames(30);  // half the flight, on the ease-out curve
    // Half the time gives 1 - 0.5 * 0.5 = 0.75 of the way. The path is 50 units long (40 in y, 30
    // in z), so the camera should be 37.5 units along it.
    EXPECT_LT(distance(pose().position(), start + 0.75f * (target - start)), 0.05f);
    EXPECT_GT(distance(pose().forward(), marker.forward()), 0.01f);

    marker.setPosition(target + glm::vec3(10.0f, 0.0f, 0.0f));
    seconds(0.45);
    // At 0.95 s the curve has 0.05 * 0.05 = 0.0025 of the way left, still about 0.13 units of 51.
    EXPECT_GT(distance(pose().position(), marker.position()), 0.01f) << "still flying";
    seconds(0.1);
    EXPECT_LT(distance(pose().position(), marker.position()), 1e-4f) << "ends on where the marker is now";
    const glm::vec3 landed = pose().position();
    seconds(1.0);
    EXPECT_EQ(pose().position(), landed) << "the flight is over";
}

TEST_F(CameraTest, AContinentChangeSnapsToTheNewMarkerThenFliesThereFromTheOldPose) {
    cam->setDataAndInit(*first);
    const glm::vec3 oldPose = pose().position();
    Transform& marker = *second->mapViewCamPosition();
    // The flight starts before the snap, so it keeps the old pose as its origin and overrides the
    // snap on the next frame. One frame of sixty covers about 3% of the way, within the 10%
    // allowed below.
    cam->goToBy(marker);
    cam->setDataAndInit(*second);
    EXPECT_EQ(cam->levelHandler(), second);
    EXPECT_EQ(pose().position(), marker.position()) << "for the rest of this frame";

    frames(1);
    EXPECT_LT(distance(pose().position(), oldPose), distance(oldPose, marker.position()) * 0.1f) << "back near the old pose";
    seconds(1.0);
    EXPECT_LT(distance(pose().position(), marker.position()), 1e-3f);
    EXPECT_TRUE(rollFree(pose()));
}

TEST_F(CameraTest, OnlyTheBattleAndTheMapViewMoveTheCamera) {
    GameManager::setGameState(GameState::MAP_VIEW);
    seconds(1.1);
    EXPECT_EQ(pose().position(), start) << "no continent served yet";

    cam->setPosition(*second->mapViewCamPosition());
    cam->setDataAndInit(*first);
    for (GameState state : {GameState::PLAYING, GameState::END_GAME}) {
        GameManager::setGameState(state);
        seconds(1.1);
        EXPECT_EQ(pose().position(), first->mapViewCamPosition()->position());
    }
    // Moved away by hand, since a flight to the marker the camera already stands on would prove
    // nothing.
    pose().setPosition(start);
    GameManager::setGameState(GameState::MAP_VIEW);
    seconds(1.1);
    EXPECT_LT(distance(pose().position(), first->mapViewCamPosition()->position()), 1e-4f);
}

}  // namespace
}  // namespace map_test
