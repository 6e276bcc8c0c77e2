// Groups on a land: how they are built, the side rule, and the throw and cooldown cycle.
#include "tests/game/battle/BattleLand.h"

#include "game/battle/AppUtility.h"
#include "game/battle/CharacterController.h"
#include "game/battle/CheckPoint.h"
#include "game/battle/Cooldown.h"

#include "framework/core/Dispatcher.h"
#include "framework/core/Events.h"

#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace battle_test {
namespace {

// Keeps a running count and only the latest sender, so a test can tell a repeated announcement
// from a single one and see which group made it.
struct SideChangeCounter {
    int count = 0;
    engine::Object* lastSender = nullptr;
    void onChange(engine::Object* sender, Tovik::Event<engine::Object*>&) {
        ++count;
        lastSender = sender;
    }
};

class ControlGroupTest : public BattleLand {
protected:
    // Looks at direct children only and skips those without a CharacterController. The result is
    // in child order, which the layout test relies on to pair each character with its expected
    // place.
    static std::vector<CharacterController*> charactersOf(ControlGroup& group) {
        std::vector<CharacterController*> out;
        for (std::size_t i = 0; i < group.transform().childCount(); ++i)
            if (auto* c = group.transform().child(i)->getComponent<CharacterController>()) out.push_back(c);
        return out;
    }
    // Listens on the dispatcher itself and not on one group, so a side change of any group is
    // counted. The dispatcher must exist by then; the tests call this after build().
    void listen(SideChangeCounter& counter) {
        Tovik::Dispatcher::instance()->add<engine::Object*>(
            Tovik::Events::ON_GROUP_SIDE_CHANGED, Tovik::EventHandler<engine::Object*>::bind<&SideChangeCounter::onChange>(counter));
    }
    // Moves a group across the dividing line without a throw. Only z changes, because the line
    // lies at z = 0; keeping x leaves the groups apart.
    static void place(ControlGroup& group, float z) {
        glm::vec3 p = group.transform().position();
        p.z = z;
        group.transform().setPosition(p);
    }
    engine::Rigidbody& body(ControlGroup& group) { return *group.getComponent<engine::Rigidbody>(); }
    // Two player groups and one opponent group, far enough apart not to meet.
    static LandSpec twoAndOne() {
        LandSpec layout;
        layout.groups = {{{-10.0f, 0.5f, -8.0f}, GroupType::Player}, {{10.0f, 0.5f, -8.0f}, GroupType::Player},
                       {{0.0f, 0.5f, 8.0f}, GroupType::Opponent}};
        return layout;
    }
};

// Expected places are listed in the order in which the characters are created as children, one
// entry per character.
struct LayoutCase {
    int size;
    std::vector<std::pair<float, float>> expected;  // (angle in degrees, distance as a share of the radius)
};

class GroupLayout : public ControlGroupTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(GroupLayout, CharactersStandOnRingsAroundTheCentre) {
    const LayoutCase& c = GetParam();
    LandSpec layout;
    layout.groups = {{{0.0f, 0.5f, -8.0f}, GroupType::Player, c.size}, {{0.0f, 0.5f, 8.0f}, GroupType::Opponent, 1}};
    build(layout);
    goToWar();  // the arena (and its groups) comes up
    frames(1);
    ControlGroup& g = group(0);
    // For six characters: (6 + 1.9) / 0.83 = 9.518, its root is 3.085, times 0.2 is 0.617, plus 1
    // gives a radius of about 1.617. The disc's scale in x and z is then about 3.617.
    const float radius = 0.2f * std::sqrt((static_cast<float>(c.size) + 1.9f) / 0.83f) + 1.0f;
    EXPECT_NEAR(g._radius, radius, 1e-5f);
    EXPECT_NEAR(g.transform().localScale().x, radius + 2.0f, 1e-5f);
    EXPECT_NEAR(g.transform().localScale().z, radius + 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(g.transform().localScale().y, 1.0f);
    EXPECT_FALSE(g.getComponent<engine::MeshRenderer>()->enabled()) << "the disc is drawn in the editor only";

    const auto characters = charactersOf(g);
    ASSERT_EQ(characters.size(), c.expected.size());
    const glm::vec3 centre = g.transform().position();
    for (std::size_t i = 0; i < characters.size(); ++i) {
        SCOPED_TRACE(i);
        const float angle = c.expected[i].first * engine::Mathf::DEG2RAD;
        const float distance = c.expected[i].second * radius;
        // Measured in world space, because the group's own scale stretches local positions: a
        // radius of 1.617 is only about 0.447 in local units when the scale is 3.617.
        const glm::vec3 offset = characters[i]->transform().position() - centre;
        // Angles run from +x towards +z. With six characters the one at 60 degrees stands at x =
        // 0.5 * 1.617 = 0.809 and z = 0.866 * 1.617 = 1.400 from the centre.
        EXPECT_NEAR(offset.x, distance * std::cos(angle), 1e-4f);
        EXPECT_NEAR(offset.z, distance * std::sin(angle), 1e-4f);
        // The y scale stays 1, so this is also one world unit below the group's centre.
        EXPECT_NEAR(characters[i]->transform().localPosition().y, -1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(characters[i]->transform().forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
        EXPECT_EQ(characters[i]->meshRenderer()->sharedMaterial(), charMaterials[0]);
    }
}

// The first six stand 60 degrees apart on the full radius, and the next ones 90 degrees apart on
// half of it. The inner ring has four places, so the eleventh character wraps round to 0 degrees
// and shares the seventh's place.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GroupLayout,
    testing::Values(LayoutCase{6, {{0, 1}, {60, 1}, {120, 1}, {180, 1}, {240, 1}, {300, 1}}},
                    LayoutCase{8, {{0, 1}, {60, 1}, {120, 1}, {180, 1}, {240, 1}, {300, 1}, {0, 0.5f}, {90, 0.5f}}},
                    LayoutCase{11,
                               {{0, 1}, {60, 1}, {120, 1}, {180, 1}, {240, 1}, {300, 1}, {0, 0.5f}, {90, 0.5f}, {180, 0.5f},
                                {270, 0.5f}, {0, 0.5f}}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return "Of" + std::to_string(info.param.size); });

TEST_F(ControlGroupTest, CrossingTheLineRepaintsAndAnnouncesOnce) {
    build(twoAndOne());
    SideChangeCounter counter;
    listen(counter);
    startFight();
    // Building the land and starting the fight must not announce the sides the groups begin with,
    // or the counts below would be off.
    ASSERT_EQ(counter.count, 0);
    ControlGroup& g = group(0);

    place(g, 6.0f);
    frames(1);
    EXPECT_EQ(g.groupType(), GroupType::Opponent);
    EXPECT_EQ(counter.count, 1);
    // The sender is the group's game object, not the ControlGroup component.
    EXPECT_EQ(counter.lastSender, &g.gameObject());
    for (CharacterController* c : charactersOf(g)) EXPECT_EQ(c->meshRenderer()->sharedMaterial(), charMaterials[1]);
    frames(3);
    EXPECT_EQ(counter.count, 1) << "staying on a side announces nothing";

    place(g, -6.0f);
    frames(1);
    EXPECT_EQ(g.groupType(), GroupType::Player);
    EXPECT_EQ(counter.count, 2);
    for (CharacterController* c : charactersOf(g)) EXPECT_EQ(c->meshRenderer()->sharedMaterial(), charMaterials[0]);

    place(g, 0.0f);  // on the line: the player's
    frames(1);
    EXPECT_EQ(g.groupType(), GroupType::Player);
    // Going from z = -6 to the line itself is no change of side, so the count stays at 2.
    EXPECT_EQ(counter.count, 2);
}

TEST_F(ControlGroupTest, OutsideTheFightAGroupKeepsItsSide) {
    build(twoAndOne());
    goToWar();
    frames(2);
    place(group(0), 6.0f);
    frames(10);
    // Makes sure the count-down has not ended meanwhile; once PLAYING, the group at z = 6 would
    // rightly have changed sides.
    EXPECT_EQ(GameManager::gameState(), GameState::BATTLE_ARENA);
    EXPECT_EQ(group(0).groupType(), GroupType::Player);
}

TEST_F(ControlGroupTest, ALandWithoutCheckPointsKeepsEverySide) {
    LandSpec layout = twoAndOne();
    layout.checkPoints.clear();
    build(layout);
    startFight();
    place(group(0), 6.0f);
    frames(3);
    EXPECT_EQ(group(0).groupType(), GroupType::Player);
    // With no check points even the random pick has to return null, so callers must be ready for
    // it.
    EXPECT_EQ(AppUtility::getCheckPoint(nullptr, true), nullptr);
}

TEST_F(ControlGroupTest, AFastGroupFliesThenCoolsForASecondBeforeItIsReady) {
    build(twoAndOne());
    startFight();
    ControlGroup& g = group(0);
    ASSERT_TRUE(g.canMove());

    // The speed is cut to a whole number before it is compared: 10.9 becomes 10. That is too fast
    // to be ready, yet not above 10, which would count as flying.
    body(g).setVelocity({0.0f, 0.0f, 10.9f});
    EXPECT_FLOAT_EQ(g.getSpeed(), 10.0f) << "truncated toward zero";
    EXPECT_FALSE(g.canMove()) << "10 is not below STOP_DISTANCE";
    frames(1);
    EXPECT_FALSE(g.isThrown()) << "a speed of exactly 10 does not count as flying";
    // Since the group was never marked as thrown, no cooldown follows and it is ready as soon as
    // it has slowed down.
    frames(60);  // it comes to rest again, still ready
    EXPECT_TRUE(g.canMove());

    body(g).setVelocity({30.0f, 0.0f, 0.0f});
    frames(1);
    EXPECT_TRUE(g.isThrown());
    EXPECT_FALSE(g.canMove());
    engine::GameObject& ring = g.cooldown()->gameObject();
    // The ring stays hidden in flight: the cooldown starts when the group has slowed down, not at
    // the throw.
    EXPECT_FALSE(ring.activeSelf());
    ASSERT_TRUE(driver.runUntil([&] { return ring.activeSelf(); }, 300)) << "the ring shows once the group is at rest";
    EXPECT_LT(g.getSpeed(), 10.0f);
    EXPECT_FALSE(g.isThrown());
    EXPECT_FALSE(g.canMove());
    // Reads the renderer's current material on each call, so the same lambda follows the value
    // through the whole cooldown.
    auto threshold = [&] { return ring.getComponent<engine::MeshRenderer>()->material()->getFloat("_NoseThreshold"); };
    seconds(0.5);
    EXPECT_NEAR(threshold(), 0.5f, 0.05f) << "linear from 1 to 0 over 1 s";
    EXPECT_FALSE(g.canMove());
    // Brings the total to 1.05 s, just past the one second of cooldown, so the last frame of it
    // has surely run.
    seconds(0.55);
    EXPECT_FALSE(ring.activeSelf());
    EXPECT_FLOAT_EQ(threshold(), 0.0f);
    EXPECT_TRUE(g.canMove());
}

TEST_F(ControlGroupTest, AReadyGroupKnockedByAFlyingOneCoolsDownToo) {
    LandSpec layout;
    // Both player groups share z = -8 and stand 12 apart in x, so a push along +x sends the first
    // straight into the second.
    layout.groups = {{{-12.0f, 0.5f, -8.0f}, GroupType::Player}, {{0.0f, 0.5f, -8.0f}, GroupType::Player},
                   {{0.0f, 0.5f, 8.0f}, GroupType::Opponent}};
    build(layout);
    startFight();
    ControlGroup& struck = group(1);
    body(group(0)).setVelocity({80.0f, 0.0f, 0.0f});
    ASSERT_TRUE(driver.runUntil([&] { return struck.isThrown(); }, 120)) << "the knock is noticed by speed";
    EXPECT_FALSE(struck.canMove());
    // From here the struck group goes through the same cycle as a thrown one: slow down, show the
    // ring, then become ready.
    ASSERT_TRUE(driver.runUntil([&] { return struck.cooldown()->gameObject().activeSelf(); }, 300));
    ASSERT_TRUE(driver.runUntil([&] { return struck.canMove(); }, 120));
}

TEST_F(ControlGroupTest, CheckPointLookups) {
    LandSpec layout = twoAndOne();
    layout.checkPoints = {{-10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}};
    build(layout);
    const auto& points = land().checkPoints();
    engine::GameObject& probe = engine::GameObject::create("Probe");

    // From (7, 3) the second point is about 4.2 away and the first about 17.3.
    probe.transform().setPosition({7.0f, 0.0f, 3.0f});
    EXPECT_EQ(AppUtility::getCheckPoint(&probe.transform()), &points[1]->transform());
    // Both points are now the root of 125, about 11.2, away. The random flag is set as well, which
    // shows that a given target takes precedence over it.
    probe.transform().setPosition({0.0f, 0.0f, 5.0f});
    EXPECT_EQ(AppUtility::getCheckPoint(&probe.transform(), true), &points[0]->transform()) << "a tie goes to the earlier one";
    EXPECT_EQ(AppUtility::getCheckPoint(), nullptr) << "neither a target nor a random pick";

    std::set<engine::Transform*> picked;
    // If both points are equally likely, fifty picks miss one of them with a chance of 2 in 2^50.
    // Comparing whole sets also proves that null was never returned.
    for (int i = 0; i < 50; ++i) picked.insert(AppUtility::getCheckPoint(nullptr, true));
    EXPECT_EQ(picked, (std::set<engine::Transform*>{&points[0]->transform(), &points[1]->transform()}));
}

TEST_F(ControlGroupTest, RandomPlacementAvoidsSavedPositionsAndGivesUpAfter101Tries) {
    build(twoAndOne());
    goToWar();
    frames(1);
    ControlGroup& g = group(0);
    // Positions are local, so the radius is divided by the scale: about 1.617 / 3.617 = 0.447 for
    // the default six characters.
    const float limit = g._radius / g.transform().localScale().x;
    for (int i = 0; i < 20; ++i) {
        const glm::vec3 p = g.getAvailableLocalPosition();
        EXPECT_LE(std::hypot(p.x, p.z), limit + 1e-5f);
        EXPECT_EQ(p.y, 0.0f);
    }
    g.savedPositions().push_back(glm::vec3(0.0f));
    // This spot is about 0.224 from the saved one and is refused, while 0.3 is accepted, so the
    // smallest allowed gap lies between the two.
    EXPECT_FALSE(g.isAvailablePosition({0.1f, 0.0f, 0.2f}));
    EXPECT_TRUE(g.isAvailablePosition({0.3f, 0.0f, 0.0f}));
    // Saved positions 0.2 apart over the whole disc leave no free spot.
    for (float x = -1.0f; x <= 1.0f; x += 0.2f)
        for (float z = -1.0f; z <= 1.0f; z += 0.2f) g.savedPositions().push_back({x, 0.0f, z});
    // No point of the disc is further than about 0.14 from the grid above, which is closer than
    // the 0.224 refused earlier, so every try must fail. Clearing the log limits the count below
    // to this one call.
    log.clear();
    // Giving up yields the centre, although that spot is taken. The caller cannot tell it from a
    // found position; only the log entry shows the difference.
    EXPECT_EQ(g.getAvailableLocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(log.count(engine::LogLevel::Info, "ERRORORORORORORORO!!!"), 1);
}

}  // namespace
}  // namespace battle_test
