// The game's menu manager: the scene's one instance, found through the framework base, naming the
// game's menu types in its errors.
#include "game/map/hud/UIManager.h"

#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

namespace {

class UIManagerTest : public testing_support::WorldTest {};

TEST_F(UIManagerTest, IsTheSceneSingletonOfTheMenuBaseAndNamesMenuTypesInErrors) {
    engine::GameObject& holder = engine::GameObject::create("UIManager");
    UIManager& manager = holder.addComponent<UIManager>();
    EXPECT_EQ(Tovik::UI::BaseUIManager<UIMenuType>::instance(), &manager);
    EXPECT_TRUE(manager.uiList().empty());
    EXPECT_EQ(manager.uiContainer(), nullptr);  // no object tagged UIParentTag in this scene

    // A second one is a duplicate and goes.
    UIManager& duplicate = engine::GameObject::create("Other").addComponent<UIManager>();
    EXPECT_TRUE(duplicate.isDestroyed());
    EXPECT_EQ(Tovik::UI::BaseUIManager<UIMenuType>::instance(), &manager);

    try {
        manager.show(UIMenuType::Shop);
        FAIL() << "expected an error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "[UIManager::show] Type: 'Shop' could no be found in dictionary!");
    }
}

}  // namespace
