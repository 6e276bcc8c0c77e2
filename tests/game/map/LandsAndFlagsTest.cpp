/*
 * Checks how a map half shows its owner through land material, floor and flag, how flags are made
 * for a country, and how a land switches between its arena and its map look. Changes of owner act
 * in two stages: country, tint and flag reference switch inside the call, while blends, fades and
 * the swap to a fixed flag need the simulated clock. The tests therefore look right after the call
 * and again just before and after each delay. The remaining cases pin the errors raised when a
 * country entry, the flag creator or a land's parts are absent.
 */
#include "tests/game/map/MapFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace map_test {
namespace {

using testing::HasSubstr;

// A map half standing in the scene, with its flag and floor, for a given country.
class HalfTest : public MapTest {
protected:
    HalfTest() {
        // The flag creator has to exist before the halves start, as they take on their country's
        // materials at start-up.
        flagCreator();
        GameObject& land = GameObject::create("Land");
        land.transform().setPosition({30.0f, 0.0f, 0.0f});
        mine = &half(land, "MyPart", CountryType::FR, -5.0f);
        theirs = &half(land, "EnemyPart", CountryType::JP, 5.0f);
        floor = land.transform().find("MyPartFloor")->getComponent<engine::MeshRenderer>();
        frames(1);  // the halves start
    }

    // Reads the material the renderer draws with, which is this floor's own; the fade of one half
    // must not show on the other.
    float floorValue() const { return floor->drawnMaterial()->getFloat("_NoseAlphaThreshold"); }

    MapPart* mine = nullptr;
    MapPart* theirs = nullptr;
    engine::MeshRenderer* floor = nullptr;
};

TEST_F(HalfTest, StartUpDressesTheHalfInItsCountry) {
    EXPECT_EQ(mine->getComponent<engine::MeshRenderer>()->sharedMaterial(), countries[2].landMaterial);
    EXPECT_EQ(mine->flagObject()->getComponent<FlagObject>()->meshRenderer->sharedMaterial(), countries[2].flagMaterial);
    EXPECT_EQ(floor->drawnMaterial()->getColor("_TargetTint"), countryColor(CountryType::FR));
    EXPECT_EQ(theirs->getComponent<engine::MeshRenderer>()->sharedMaterial(), countries[3].landMaterial);
}

// The threshold is 0 for a floor fully shown and 1.1 for one fully hidden. The fade sets its own
// starting value: showing begins at 1.1 even though an untouched floor, like the other half's,
// reads 0.
struct FloorCase {
    bool status;
    float from;
    float to;
};

class FloorFade : public HalfTest, public testing::WithParamInterface<FloorCase> {};

TEST_P(FloorFade, RunsOverOneSecondOnTheEaseOutCurve) {
    const FloorCase c = GetParam();
    mine->setFloorStatus(c.status);
    frames(1);
    // After one frame of sixty the curve stands at 1 - (59/60)^2, about 0.033, so the value has
    // moved by some 0.04, inside the 0.05 allowed.
    EXPECT_NEAR(floorValue(), c.from, 0.05f);
    frames(29);  // 0.5 s in
    // Showing gives 1.1 - 1.1 * 0.75 = 0.275 here, hiding gives 0.825.
    EXPECT_NEAR(floorValue(), c.from + (c.to - c.from) * 0.75f, 0.01f);
    seconds(0.55);
    EXPECT_EQ(floorValue(), c.to);
    EXPECT_EQ(theirs->transform().parent()->find("EnemyPartFloor")->getComponent<engine::MeshRenderer>()
                  ->drawnMaterial()->getFloat("_NoseAlphaThreshold"),
              0.0f)
        << "each half's floor has its own material";
}

INSTANTIATE_TEST_SUITE_P(HalfTest, FloorFade,
                         testing::Values(FloorCase{true, 1.1f, 0.0f},    // the battle shows the floor
                                         FloorCase{false, 0.0f, 1.1f}));  // the map hides it

TEST_F(HalfTest, AChangeOfOwnerTintsAtOnceAndBlendsOverTwoSeconds) {
    mine->setLandMaterial(CountryType::JP);
    EXPECT_EQ(mine->country(), CountryType::JP);
    EXPECT_EQ(landTint(*mine), countryColor(CountryType::JP));
    EXPECT_EQ(floor->drawnMaterial()->getColor("_TargetTint"), countryColor(CountryType::JP));

    // Sixty frames are one second, half of the blend, so the ease-out curve gives 0.75. Another
    // 1.05 s goes past the end, where the value must be exactly 1.
    frames(60);
    EXPECT_NEAR(landBlend(*mine), 0.75f, 0.01f);
    seconds(1.05);
    EXPECT_EQ(landBlend(*mine), 1.0f);
    EXPECT_EQ(landBlend(*theirs), 0.0f);
    EXPECT_EQ(countries[2].landMaterial->getFloat("_NoseThreshold"), 0.0f) << "written on the renderer's own copy";
    EXPECT_FALSE(countries[2].landMaterial->hasProperty("_TargetTint"));
}

TEST_F(HalfTest, ANewFlagReplacesTheOldAtOnceAndAFixedOneFollowsAfterOneAndAHalfSeconds) {
    GameObject* old = mine->flagObject();
    // The old flag is destroyed after the change, so from then on only this Ref may be asked about
    // it. Its parent is fetched beforehand for the same reason.
    engine::Ref<GameObject> oldRef(old);
    Transform& parent = *old->transform().parent();
    const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    GameObject& planted = FlagCreator::createAnimatedFlag(CountryType::JP, old->transform(), &parent);
    planted.transform().setRotation(turn);
    planted.transform().setLocalScale({2.0f, 2.0f, 2.0f});
    mine->changeFlag(planted, CountryType::JP);
    engine::Ref<GameObject> plantedRef(planted);

    EXPECT_EQ(mine->flagObject(), &planted);
    EXPECT_EQ(mine->country(), CountryType::JP);
    planted.transform().setLocalScale({4.0f, 4.0f, 4.0f});  // what counts is the scale at the change
    frames(1);
    EXPECT_TRUE(oldRef.empty());

    // 1.4 s plus the frame above stays just under the 1.5 s delay; the next 0.15 s carries the
    // clock over it.
    seconds(1.4);
    EXPECT_EQ(mine->flagObject(), &planted);
    seconds(0.15);
    GameObject* fixedFlag = mine->flagObject();
    ASSERT_NE(fixedFlag, nullptr);
    EXPECT_NE(fixedFlag, &planted);
    EXPECT_EQ(fixedFlag->name(), "FixedFlag");
    EXPECT_EQ(fixedFlag->transform().parent(), &parent);
    EXPECT_LT(glm::length(fixedFlag->transform().position() - parent.transform().position() - glm::vec3(0, 1, 0)), 1e-5f);
    // Comparing quaternions by their difference also asks for the same sign: q and -q turn alike
    // but lie 2 apart.
    EXPECT_LT(glm::length(fixedFlag->transform().rotation() - turn), 1e-5f);
    EXPECT_EQ(fixedFlag->transform().localScale(), glm::vec3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(fixedFlag->getComponent<FlagObject>()->meshRenderer->sharedMaterial(), countries[3].flagMaterial);
    frames(1);
    EXPECT_TRUE(plantedRef.empty());
}

TEST_F(MapTest, AFlagIsMadeAtTheSampleUnderTheParentWithTheTemplatesScale) {
    flagCreator();
    GameObject& parent = GameObject::create("Half");
    parent.transform().setPosition({1.0f, 2.0f, 3.0f});
    GameObject& sample = GameObject::create("Sample");
    sample.transform().setPosition({4.0f, 5.0f, 6.0f});
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    sample.transform().setRotation(turn);
    // A scale unlike the template's, to show that the sample gives only position and rotation.
    sample.transform().setLocalScale({9.0f, 9.0f, 9.0f});

    GameObject& flag = FlagCreator::createAnimatedFlag(CountryType::SW, sample.transform(), &parent.transform());
    EXPECT_EQ(flag.name(), "AnimatedFlag");
    EXPECT_EQ(flag.transform().parent(), &parent.transform());
    // This is the world position: under a parent at (1, 2, 3) the flag's local offset is (3, 3,
    // 3).
    EXPECT_LT(glm::length(flag.transform().position() - glm::vec3(4.0f, 5.0f, 6.0f)), 1e-5f);
    EXPECT_LT(glm::length(flag.transform().rotation() - turn), 1e-5f);
    EXPECT_EQ(flag.transform().localScale(), ANIMATED_FLAG_SCALE);
    EXPECT_EQ(flag.getComponent<FlagObject>()->meshRenderer->sharedMaterial(), countries[15].flagMaterial);
    EXPECT_EQ(FlagCreator::getColor(CountryType::SW), countryColor(CountryType::SW));
    EXPECT_EQ(FlagCreator::getMaterial(CountryType::SW), countries[15].landMaterial);
    EXPECT_EQ(FlagCreator::getFlagMat(CountryType::SW), countries[15].flagMaterial);
}

TEST_F(MapTest, ACountryWithoutAnEntryIsAConfigurationError) {
    FlagCreator& creator = flagCreator();
    // Leaves entries 0 to 2, so FR at index 2 is the last country that resolves, while SW at 15
    // fails.
    creator.mapLandItems.resize(3);
    try {
        FlagCreator::getColor(CountryType::SW);
        FAIL() << "expected an out-of-range error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "[FlagCreator::getColor] No mapLandItems entry for country 15 (the list has 3); give "
                               "FlagCreator one LandItem per country, in CountryType order.");
    }
    GameObject& sample = GameObject::create("Sample");
    const std::size_t before = engine::findObjectsOfType<FlagObject>().size();
    // The country has to be looked up before the flag object is created; the other way round, the
    // throw would leave an undressed flag in the scene.
    EXPECT_THROW(FlagCreator::createFixedFlag(CountryType::PAK, sample.transform(), nullptr), std::out_of_range);
    EXPECT_EQ(engine::findObjectsOfType<FlagObject>().size(), before) << "no half-made flag is left behind";
    EXPECT_NO_THROW(FlagCreator::getColor(CountryType::FR));

    // Destroyed at once, with no frame in between, so that the very next lookup finds no creator.
    engine::destroyImmediate(creator.gameObject());
    try {
        FlagCreator::getFlagSprite(CountryType::TR);
        FAIL() << "expected an error without a FlagCreator";
    } catch (const std::logic_error& e) {
        // std::out_of_range is a std::logic_error too, so only the text tells this error from the
        // one above.
        EXPECT_THAT(e.what(), HasSubstr("[FlagCreator::getFlagSprite] There is no FlagCreator in the loaded scenes"));
    }
}

TEST_F(MapTest, ALandInBattleShowsItsArenaAndHidesBothFlags) {
    makeWorld({2});
    // The save has to be in place before startGame(), which restores the map from it.
    savedProgress(0, 0);
    startGame();
    LevelItem& item = landOf(0, 0);
    EXPECT_FALSE(part(item, "Tutorial").activeSelf()) << "hints are hidden from the land's start";

    item.active();
    for (const char* name : {"Groups", "Obstacles", "BorderA", "BorderB", "Tutorial"})
        EXPECT_TRUE(part(item, name).activeSelf()) << name;
    EXPECT_FALSE(item.myPart()->flagObject()->activeSelf());
    EXPECT_FALSE(item.enemyPart()->flagObject()->activeSelf());

    item.takenOver(true);
    for (const char* name : {"Groups", "Obstacles", "BorderA", "BorderB", "Tutorial"})
        EXPECT_FALSE(part(item, name).activeSelf()) << name;
    EXPECT_TRUE(item.myPart()->flagObject()->activeSelf());
    EXPECT_TRUE(item.enemyPart()->flagObject()->activeSelf());
    // The half destroys this flag when it swaps in the fixed one; the Ref turns empty then, and so
    // does the land's createdFlag().
    engine::Ref<GameObject> planted(item.createdFlag());
    ASSERT_FALSE(planted.empty());

    seconds(1.6);  // the half has swapped the planted flag for a fixed one
    EXPECT_TRUE(planted.empty());
    EXPECT_EQ(item.createdFlag(), nullptr);
    EXPECT_EQ(item.enemyCountryType(), PLAYER_COUNTRY) << "the player holds both halves";
    item.active();
    EXPECT_FALSE(item.enemyPart()->flagObject()->activeSelf());
    EXPECT_EQ(item.enemyCountryType(), enemyCountry(0, 0)) << "played again, the land's battle is between its own two countries";
    item.deActive();
    for (const char* name : {"Groups", "Obstacles", "BorderA", "BorderB"}) EXPECT_FALSE(part(item, name).activeSelf()) << name;
    EXPECT_FALSE(item.enemyPart()->flagObject()->activeSelf()) << "deActive leaves the flags as they are";
}

TEST_F(MapTest, ALandWithoutItsRequiredPartsSaysWhatToSet) {
    LevelItem& lone = GameObject::create("Lone").addComponent<LevelItem>();
    try {
        lone.active();
        FAIL() << "expected a configuration error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[LevelItem::active] Land 'Lone' has no _groupParent; set it in the land's template.");
    }
    try {
        lone.loss();
        FAIL() << "expected a configuration error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[LevelItem::loss] Land 'Lone' has no _myPart; set both map halves of the land.");
    }
    lone.setTutorialObject(true);  // optional: nothing to do
    lone.loadGroupPosition();      // never started: nothing saved, nothing moved
}

}  // namespace
}  // namespace map_test
