// Popups on objects built in code: the manager's open list, data in and out, the close callback's
// moment, the scale animations, and the back action from the keyboard and from a phone's back button.
#include "framework/ui/Popup.h"
#include "framework/ui/PopupManager.h"

#include "tests/support/WorldFixture.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/ui/RectTransform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Tovik::UI::Popup;
using Tovik::UI::PopupData;
using Tovik::UI::PopupManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records what it was shown with.
class TestPopup : public Popup {
    BL_COMPONENT(TestPopup)
public:
    // Values pile up here over repeated showings, as nothing clears the list; a test that shows
    // the same popup twice with data sees both sets.
    std::vector<int> shownWith;

protected:
    void OnShowing(const PopupData& inData) override {
        // Each value must be an int, because any_cast throws std::bad_any_cast on another type.
        // Showing with {4, 7} appends 4 and then 7.
        for (const std::any& value : inData) shownWith.push_back(std::any_cast<int>(value));
    }
};

// One run of a close callback, stored by value so that a test can check it after the popup has
// moved on.
struct Closed {
    std::string popup;
    bool cancelled = false;
    std::vector<std::string> outData;
};

// Three popups under one canvas and one manager that knows them by id. Tests drive the manager or
// a popup directly, then read the open list, the scale of the panel and the entries in `closed`.
class PopupManagerTest : public testing_support::WorldTest {
protected:
    PopupManagerTest() {
        canvas = &engine::GameObject::create("Canvas", std::make_unique<engine::RectTransform>());
        first = &addPopup("First");
        second = &addPopup("Second");
        third = &addPopup("Third");
        // Settings first, creation after, as a scene builds it.
        engine::GameObject& holder = engine::GameObject::create("Popups");
        // The manager is added while its object is inactive, so the activation at the end finds
        // popupInfos already filled. Nothing in this constructor hides the popups, so their hidden
        // start comes from the code under test.
        holder.setActive(false);
        manager = &holder.addComponent<PopupManager>();
        // The id "first" appears twice, the second time for the third popup, so a lookup that took
        // the last match would return a different object.
        manager->popupInfos = {{"first", first}, {"second", second}, {"third", third}, {"first", third}};
        holder.setActive(true);
    }

    // The popup component sits on the root, while the panel below it is the rectangle that gets
    // scaled. Roots join the canvas in creation order, which gives First, Second and Third the
    // sibling indexes 0, 1 and 2.
    TestPopup& addPopup(const std::string& name) {
        engine::GameObject& root = engine::GameObject::create(name, std::make_unique<engine::RectTransform>());
        root.transform().setParent(&canvas->transform(), false);
        engine::GameObject& panel = engine::GameObject::create(name + "Panel", std::make_unique<engine::RectTransform>());
        panel.transform().setParent(&root.transform(), false);
        auto& popup = root.addComponent<TestPopup>();
        popup.animContainer = engine::rectTransformOf(panel);
        // The waits in the tests follow from these two durations: 0.4 s outlasts the opening of
        // 0.3 s, and 0.3 s outlasts the closing of 0.2 s. Raise a duration and the waits must grow
        // with it.
        popup.animDuration = 0.3f;
        popup.animClosedDuration = 0.2f;
        return popup;
    }
    // Reads the panel's scale, not the root's, so animContainer must be set.
    static float scaleOf(const Popup& popup) { return popup.animContainer->localScale().x; }
    static bool shown(const Popup& popup) { return popup.gameObject().activeSelf(); }
    std::vector<std::string> openNames() const {
        std::vector<std::string> out;
        // A destroyed popup tests false and is given a fixed word, so its game object isn't
        // touched. The order is that of the list, with the top popup last.
        for (const auto& p : manager->activePopups()) out.push_back(p ? p->gameObject().name() : "destroyed");
        return out;
    }
    // A close callback that records into `closed`, reading the string out data.
    Tovik::UI::PopupClosed recorder(std::string name) {
        // The name is copied into the lambda, which outlives this call inside the popup, while
        // `this` ties it to the fixture. Out data must hold std::string: a bare literal would be
        // stored as const char* and make any_cast throw.
        return [this, name](bool cancelled, const PopupData& outData) {
            Closed c{name, cancelled, {}};
            for (const std::any& v : outData) c.outData.push_back(std::any_cast<std::string>(v));
            closed.push_back(c);
        };
    }

    engine::GameObject* canvas = nullptr;
    TestPopup* first = nullptr;
    TestPopup* second = nullptr;
    TestPopup* third = nullptr;
    PopupManager* manager = nullptr;
    // Callback runs in the order they happened, across all popups of a test.
    std::vector<Closed> closed;
};

TEST_F(PopupManagerTest, EveryPopupStartsHiddenAndTheManagerIsFoundBySearch) {
    EXPECT_FALSE(shown(*first));
    EXPECT_FALSE(shown(*second));
    EXPECT_FALSE(shown(*third));
    EXPECT_THAT(manager->activePopups(), IsEmpty());
    EXPECT_EQ(PopupManager::instance(), manager);
    // Its own creation step never announced a singleton.
    EXPECT_EQ(log.count("[PopupManager::Awake] BaseSingleton object initialized."), 0);
}

TEST_F(PopupManagerTest, ShowOpensOnTopWithItsDataAndScalesUpFromAFifth) {
    manager->Show("second");
    // Opened in the reverse of their creation order, so the list can't match by accident, and
    // First has to move from sibling index 0 to 2, the last of three.
    manager->Show("first", {4, 7});
    EXPECT_THAT(openNames(), ElementsAre("Second", "First"));
    EXPECT_TRUE(shown(*first));
    EXPECT_THAT(first->shownWith, ElementsAre(4, 7));
    EXPECT_EQ(first->transform().siblingIndex(), 2);  // drawn over its siblings
    // No frame has run yet: the starting scale is set within Show itself, so the popup isn't drawn
    // at full size first.
    EXPECT_FLOAT_EQ(scaleOf(*first), 0.2f);
    frames(1);
    EXPECT_GT(scaleOf(*first), 0.2f);
    seconds(0.4);
    EXPECT_FLOAT_EQ(scaleOf(*first), 1.0f);
    EXPECT_FLOAT_EQ(first->animContainer->localScale().z, 1.0f);
}

TEST_F(PopupManagerTest, UnknownIdIsLoggedAndOpensNothing) {
    manager->Show("shop", {1}, recorder("shop"));
    EXPECT_EQ(log.count("[PopupController] Popup with id shop does not exist"), 1);
    EXPECT_THAT(manager->activePopups(), IsEmpty());
    EXPECT_EQ(manager->GetPopupById("shop"), nullptr);
}

TEST_F(PopupManagerTest, FirstEntryOfAnIdWins) {
    EXPECT_EQ(manager->GetPopupById("first"), first);
    manager->Show("first");
    EXPECT_TRUE(shown(*first));
    EXPECT_FALSE(shown(*third));
}

TEST_F(PopupManagerTest, CallbackRunsAtOnceWhileThePopupIsStillOpenAndListed) {
    bool wasListed = false, wasShown = false;
    float scaleThen = 0.0f;
    // The state is sampled inside the callback because the list entry is already gone when Hide
    // returns. Capturing by reference works as the locals live until the test ends, after the last
    // Hide.
    manager->Show("first", {}, [&](bool cancelled, const PopupData& out) {
        wasListed = !manager->activePopups().empty();
        wasShown = shown(*first);
        scaleThen = scaleOf(*first);
        closed.push_back({"first", cancelled, {std::any_cast<std::string>(out.at(0))}});
    });
    seconds(0.4);
    first->Hide(false, {std::string("gold")});
    // An ASSERT, since the lines below index closed[0] and must not run on an empty vector.
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_FALSE(closed[0].cancelled);
    EXPECT_THAT(closed[0].outData, ElementsAre("gold"));
    EXPECT_TRUE(wasListed);
    EXPECT_TRUE(wasShown);
    EXPECT_FLOAT_EQ(scaleThen, 1.0f);
    // Out of the list at once, on screen until the closing animation ends.
    EXPECT_THAT(manager->activePopups(), IsEmpty());
    // Three frames at 60 Hz are 0.05 s of the 0.2 s closing, so the popup must still be active.
    frames(3);
    EXPECT_TRUE(shown(*first));
    EXPECT_NE(scaleOf(*first), 1.0f);  // under way (the back ease swells a little first)
    EXPECT_GT(scaleOf(*first), 0.1f);
    seconds(0.3);
    EXPECT_FALSE(shown(*first));
    // Closing ends at 0.1, below the 0.2 from which an opening starts.
    EXPECT_FLOAT_EQ(scaleOf(*first), 0.1f);
}

TEST_F(PopupManagerTest, CloseActivePopupCancelsTheTopOneOnly) {
    manager->Show("first", {}, recorder("first"));
    manager->Show("second", {}, recorder("second"));
    manager->CloseActivePopup();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].popup, "second");
    EXPECT_TRUE(closed[0].cancelled);
    EXPECT_THAT(closed[0].outData, IsEmpty());
    EXPECT_THAT(openNames(), ElementsAre("First"));
    manager->CloseActivePopup();
    manager->CloseActivePopup();  // nothing open: nothing happens
    EXPECT_EQ(closed.size(), 2u);
    EXPECT_THAT(manager->activePopups(), IsEmpty());
}

TEST_F(PopupManagerTest, TopPopupThatRefusesTheBackActionKeepsEveryPopupOpen) {
    // The refusal stops the action at the top of the list: First would accept it but isn't tried.
    second->canAndroidBackClose = false;
    manager->Show("first", {}, recorder("first"));
    manager->Show("second", {}, recorder("second"));
    manager->CloseActivePopup();
    EXPECT_THAT(closed, IsEmpty());
    EXPECT_THAT(openNames(), ElementsAre("First", "Second"));
}

TEST_F(PopupManagerTest, BackKeyClosesTheTopPopupOnTheDesktopAndOnAPhone) {
    for (engine::RuntimePlatform platform : {engine::RuntimePlatform::LinuxPlayer, engine::RuntimePlatform::Android}) {
        engine::Application::setPlatform(platform);
        closed.clear();
        manager->Show("first", {}, recorder("first"));
        manager->Show("second", {}, recorder("second"));
        auto input = std::make_shared<engine::ScriptedInputDriver>();
        // Counting from zero, frame 5 is the sixth, so five frames pass with nothing closed and
        // the next one closes Second. Each pass installs a new driver and so gets its own press.
        input->keyPress(5, engine::KeyCode::Escape);
        world->moduleOrAdd<engine::InputModule>().setDriver(input);
        frames(5);
        EXPECT_THAT(closed, IsEmpty());
        frames(1);
        ASSERT_EQ(closed.size(), 1u) << static_cast<int>(platform);
        EXPECT_EQ(closed[0].popup, "second");
        EXPECT_TRUE(closed[0].cancelled);
        frames(5);  // held down and released: one press, one popup
        EXPECT_THAT(openNames(), ElementsAre("First"));
        // Closes the popup that is left and waits out its animation, so the second platform starts
        // with an empty list. The entry this adds to `closed` is cleared at the top of the loop.
        first->Hide(false);
        seconds(0.3);
    }
    engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
}

TEST_F(PopupManagerTest, PopupShownAgainWhileClosingStaysOpen) {
    manager->Show("first");
    seconds(0.4);
    first->Hide(true);
    // About 0.03 s into the 0.2 s closing. Were that animation to run on after the new Show, it
    // would end by hiding the popup at scale 0.1.
    frames(2);
    manager->Show("first");
    seconds(0.5);  // past the end of the closing animation that was cut short
    EXPECT_TRUE(shown(*first));
    EXPECT_FLOAT_EQ(scaleOf(*first), 1.0f);
    EXPECT_THAT(openNames(), ElementsAre("First"));
}

TEST_F(PopupManagerTest, HidingRemovesTheLastEntryOfThatPopupOnly) {
    manager->Show("first");
    manager->Show("second");
    // A popup can be listed more than once, one entry for each Show: the list is now First,
    // Second, First. Each Hide takes out one entry, so First needs two to leave it.
    manager->Show("first");
    second->Hide(false);
    EXPECT_THAT(openNames(), ElementsAre("First", "First"));
    first->Hide(false);
    EXPECT_THAT(openNames(), ElementsAre("First"));
}

TEST_F(PopupManagerTest, PopupShownDirectlyIsNotListedAndItsHidingFindsNothing) {
    manager->Show("first");
    // Calling the popup itself goes round the manager's list, yet data and callback work as usual.
    // Hiding it must not take First's entry in its place.
    EXPECT_TRUE(second->Show({5}, recorder("second")));
    EXPECT_THAT(second->shownWith, ElementsAre(5));
    EXPECT_THAT(openNames(), ElementsAre("First"));
    second->Hide(false);
    EXPECT_EQ(closed.size(), 1u);
    EXPECT_THAT(openNames(), ElementsAre("First"));
}

TEST_F(PopupManagerTest, RememberedCallbackIsReplacedByTheNextOpening) {
    manager->Show("first", {}, recorder("one"));
    first->Hide(false);
    // The second Hide runs "one" again, which is why three entries are expected after "two" has
    // had its turn.
    first->Hide(false);  // not cleared after use
    manager->Show("first", {}, recorder("two"));
    first->Hide(true);
    ASSERT_EQ(closed.size(), 3u);
    EXPECT_EQ(closed[0].popup, "one");
    EXPECT_EQ(closed[1].popup, "one");
    EXPECT_EQ(closed[2].popup, "two");
    manager->Show("first");
    // Showing without a callback also replaces the remembered one, leaving an empty function that
    // converts to false.
    EXPECT_FALSE(first->callback());
}

TEST_F(PopupManagerTest, PopupWithoutAContainerSaysWhatToSet) {
    second->animContainer = nullptr;
    try {
        manager->Show("second");
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        // The message names the game object, 'Second', and not the id "second" that was asked for.
        EXPECT_STREQ(e.what(), "[Popup::Show] Popup 'Second' has no animContainer; set it to the rectangle its animations scale.");
    }
    // The failed Show leaves no entry behind, so a later back action won't meet a popup that
    // didn't open.
    EXPECT_THAT(manager->activePopups(), IsEmpty());
}

TEST_F(PopupManagerTest, DestroyedPopupLeavesTheBackActionToTheOneBelow) {
    manager->Show("first", {}, recorder("first"));
    manager->Show("second", {}, recorder("second"));
    // The `second` pointer is dead from here on. Its callback doesn't run on destruction, so the
    // one entry expected below belongs to First.
    engine::destroyImmediate(second->gameObject());
    manager->CloseActivePopup();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].popup, "first");
}

}  // namespace
