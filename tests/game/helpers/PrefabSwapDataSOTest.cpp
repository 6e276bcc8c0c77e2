// The template swap table: an instance's name up to its first space finds its partner.
#include "game/helpers/PrefabSwapDataSO.h"
#include "game/helpers/PrefabSwapper.h"

#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

namespace {

using engine::GameObject;

// Builds four templates and a table that pairs two lists by position, then looks up partners for
// instances made under various names. The lookup cuts the instance's name at the first space,
// finds a live template of that name in the first list and answers with the entry at the same
// index in the second, or null when there is none. The last test reaches the same table through
// the swapper component.
class PrefabSwapDataSOTest : public testing_support::WorldTest {
protected:
    PrefabSwapDataSOTest() {
        for (const char* name : {"Tree", "Rock", "Palm", "Boulder"}) templates.push_back(&GameObject::createTemplate(name));
        // Position makes the pairs: Tree at index 0 goes with Palm, Rock at index 1 with Boulder.
        table->setThingsToSwap({templates[0], templates[1]});
        table->setSwapTo({templates[2], templates[3]});
    }
    std::vector<GameObject*> templates;
    std::shared_ptr<PrefabSwapDataSO> table = std::make_shared<PrefabSwapDataSO>();
};

TEST_F(PrefabSwapDataSOTest, FindsThePartnerOfAnInstancesTemplate) {
    struct Case {
        const char* instance;
        const char* swappedTo;  // null: no match
    };
    const Case cases[] = {
        {"Tree (3)", "Palm"},  // an instance's name with a copy number
        {"Tree", "Palm"},
        {"Rock (12)", "Boulder"},
        {"TreeHouse", nullptr},  // the whole first word must match
        {"Bush (1)", nullptr},
        {"tree (1)", nullptr},
    };
    for (const Case& c : cases) {
        GameObject& instance = GameObject::create(c.instance);
        GameObject* found = table->getSwapPrefab(instance);
        if (c.swappedTo) {
            ASSERT_NE(found, nullptr) << c.instance;
            EXPECT_EQ(found->name(), c.swappedTo) << c.instance;
        } else {
            EXPECT_EQ(found, nullptr) << c.instance;
        }
    }
}

TEST_F(PrefabSwapDataSOTest, AShorterSwapListOrAGoneTemplateMatchesNothing) {
    // Rock is found at index 1, but the swap list now ends at index 0, so the answer is null
    // instead of a read past the end.
    table->setSwapTo({templates[2]});
    EXPECT_EQ(table->getSwapPrefab(GameObject::create("Rock (1)")), nullptr);
    EXPECT_EQ(table->getSwapPrefab(GameObject::create("Tree (1)")), templates[2]);

    // The first template named so wins; a destroyed one is skipped.
    GameObject& secondTree = GameObject::createTemplate("Tree");
    table->setThingsToSwap({templates[0], &secondTree});
    table->setSwapTo({templates[2], templates[3]});
    EXPECT_EQ(table->getSwapPrefab(GameObject::create("Tree (2)")), templates[2]);
    // With the first Tree gone the search goes on to index 1, whose partner is Boulder instead of
    // Palm.
    engine::destroyImmediate(*templates[0]);
    EXPECT_EQ(table->getSwapPrefab(GameObject::create("Tree (2)")), templates[3]);
}

TEST_F(PrefabSwapDataSOTest, TheSwapperHoldsATable) {
    auto& swapper = GameObject::create("Forest").addComponent<PrefabSwapper>();
    EXPECT_FALSE(swapper.swapData);
    swapper.swapData = table;
    EXPECT_EQ(swapper.swapData->getSwapPrefab(GameObject::create("Rock")), templates[3]);
}

}  // namespace
