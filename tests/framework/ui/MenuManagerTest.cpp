// The menu manager on canvases built in code: registration, the initial menu, push/pop/present/dismiss
// with their hooks and timelines, and the errors for unknown types.
#include "framework/ui/BaseUIManager.h"
#include "framework/ui/UIBaseMenuCanvas.h"

#include "tests/support/WorldFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <boost/describe/enum.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// None doubles as "no type" in the navigation steps further down. Credits is left unregistered in
// some tests to serve as the unknown type.
enum class TestMenu { None = 0, Home = 1, Shop = 2, Settings = 3, Credits = 4 };
// Lists the enumerators so that their names can be looked up at run time. A value added to the
// enum has to be added here too.
BOOST_DESCRIBE_ENUM(TestMenu, None, Home, Shop, Settings, Credits)

std::vector<std::string>* hookLog = nullptr;

// Turns each hook call into a line such as "Home:willAppear", so that one list shows the order
// across several menus.
class TestMenuCanvas : public Tovik::UI::UIBaseMenuCanvas<TestMenu> {
    BL_COMPONENT(TestMenuCanvas)
public:
    explicit TestMenuCanvas(TestMenu type = TestMenu::None) : UIBaseMenuCanvas(type) {}
    void menuWillAppear() override { note("willAppear"); }
    void menuDidAppear() override { note("didAppear"); }
    void menuWillDisappear() override { note("willDisappear"); }
    void menuDidDisappear() override { note("didDisappear"); }

private:
    void note(const char* hook) {
        // The pointer is null outside a fixture's life, and hook calls are then dropped.
        if (hookLog) hookLog->push_back(gameObject().name() + ":" + hook);
    }
};

// Gives the template a concrete component type that addComponent can create.
class TestUIManager : public Tovik::UI::BaseUIManager<TestMenu> {
    BL_COMPONENT(TestUIManager)
};

using Manager = Tovik::UI::BaseUIManager<TestMenu>;
using Presentation = Manager::PresentationType;
using Transition = Manager::TransitionType;
using ::testing::ElementsAre;

// A pushed panel starts this far to the right and a presented one PANEL_HEIGHT up, so the position
// checks compare against these sizes.
constexpr float PANEL_WIDTH = 800.0f;
constexpr float PANEL_HEIGHT = 600.0f;

class MenuManagerTest : public testing_support::WorldTest {
protected:
    // Prepares an empty interface: a tagged container and a manager, with no menus. Each test adds
    // the menus it needs, and the order in which it adds them matters.
    MenuManagerTest() {
        hookLog = &hooks;
        container = &engine::GameObject::create("UI", std::make_unique<engine::RectTransform>());
        container->setTag("UIParentTag");
        manager = &engine::GameObject::create("UIManager").addComponent<TestUIManager>();
    }
    // The hooks vector is destroyed before the base fixture, so the pointer is cleared first; a
    // hook that ran during the rest of the teardown would otherwise write to a dead vector.
    ~MenuManagerTest() override { hookLog = nullptr; }

    // A menu canvas with its panel (first child, with a CanvasGroup), registered on creation.
    TestMenuCanvas& addMenu(const std::string& name, TestMenu type) {
        engine::GameObject& root = engine::GameObject::create(name, std::make_unique<engine::RectTransform>());
        root.addComponent<engine::Canvas>();
        engine::GameObject& panel = engine::GameObject::create(name + "Panel", std::make_unique<engine::RectTransform>());
        panel.transform().setParent(&root.transform(), false);
        auto* rect = engine::rectTransformOf(panel);
        rect->setSizeDelta({PANEL_WIDTH, PANEL_HEIGHT});
        panel.addComponent<engine::CanvasGroup>();
        // Added last because adding it registers the menu. By then the Canvas, the panel and the
        // panel's CanvasGroup are in place.
        return root.addComponent<TestMenuCanvas>(type);
    }
    static engine::RectTransform& panelOf(TestMenuCanvas& canvas) { return *canvas.menu(); }
    static bool active(TestMenuCanvas& canvas) { return canvas.gameObject().activeSelf(); }
    // Lists the stack from the bottom up. It dereferences each canvas, so it suits stacks whose
    // canvases are all alive.
    std::vector<TestMenu> stackTypes() const {
        std::vector<TestMenu> out;
        for (const auto& p : manager->activeMenuStack()) out.push_back(p.canvas->type());
        return out;
    }
    // The extra 0.05 s carries the clock past the end of a default transition, so its final
    // values, hooks and callback are in before the checks.
    void afterTransition() { seconds(Manager::kDefaultTransitionTime + 0.05); }

    std::vector<std::string> hooks;
    engine::GameObject* container = nullptr;
    TestUIManager* manager = nullptr;
};

// Three canvases share two types. The list keeps all three, while the lookup by type gives the one
// registered last, here Shop2.
TEST_F(MenuManagerTest, RegistrationParentsUnderContainerOrdersAndReplacesByType) {
    TestMenuCanvas& home = addMenu("Home", TestMenu::Home);
    TestMenuCanvas& shop = addMenu("Shop", TestMenu::Shop);
    TestMenuCanvas& shop2 = addMenu("Shop2", TestMenu::Shop);

    EXPECT_EQ(manager->uiContainer(), &container->transform());
    for (auto* c : {&home, &shop, &shop2}) {
        EXPECT_EQ(c->transform().parent(), &container->transform());
        EXPECT_FALSE(active(*c));  // registered hidden
    }
    // Sorting orders follow registration: 0, 1, 2. The replaced Shop keeps its number.
    EXPECT_EQ(home.getComponent<engine::Canvas>()->sortingOrder(), 0);
    EXPECT_EQ(shop.getComponent<engine::Canvas>()->sortingOrder(), 1);
    EXPECT_EQ(shop2.getComponent<engine::Canvas>()->sortingOrder(), 2);
    ASSERT_EQ(manager->uiList().size(), 3u);
    EXPECT_EQ(manager->canvasOf(TestMenu::Shop), &shop2);
    // Hiding a canvas as part of its registration is not a disappearance, so no hook runs.
    EXPECT_TRUE(hooks.empty());
}

TEST_F(MenuManagerTest, InitializeShowsFirstMenuAndAnnouncesDidAppearOnALaterFrame) {
    TestMenuCanvas& home = addMenu("Home", TestMenu::Home);
    addMenu("Shop", TestMenu::Shop);
    // The canvas registered first becomes the initial menu, so Home has to be added before Shop.
    manager->initalize();

    EXPECT_TRUE(active(home));
    EXPECT_THAT(stackTypes(), ElementsAre(TestMenu::Home));
    ASSERT_TRUE(manager->currentPresentation());
    EXPECT_EQ(manager->currentPresentation()->presentationType, Presentation::Pushed);
    // The first half of the pair comes within the call, the second half on the next frame.
    EXPECT_THAT(hooks, ElementsAre("Home:willAppear"));
    frames(1);
    EXPECT_THAT(hooks, ElementsAre("Home:willAppear", "Home:didAppear"));
}

TEST_F(MenuManagerTest, InitializeWithoutAnyCanvasRaises) {
    try {
        // No menu has been added, so the message carries 'none registered' where a canvas name
        // would stand.
        manager->initalize();
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "[UIManager::Start] Canvas 'none registered' does NOT HAVE UIBaseMenuCanvas component! Add "
                     "UIBaseMenuCanvas component to the Canvas.");
    }
}

// show and hide act on a canvas directly and leave the navigation stack alone, which is why it is
// still empty afterwards.
TEST_F(MenuManagerTest, ShowAndHideRunHooksAndRejectUnknownTypes) {
    TestMenuCanvas& shop = addMenu("Shop", TestMenu::Shop);
    manager->show(TestMenu::Shop);
    EXPECT_TRUE(active(shop));
    // Gives didAppear its frame before hide starts the opposite pair.
    frames(1);
    manager->hide(TestMenu::Shop);
    EXPECT_FALSE(active(shop));
    frames(1);
    EXPECT_THAT(hooks, ElementsAre("Shop:willAppear", "Shop:didAppear", "Shop:willDisappear", "Shop:didDisappear"));
    EXPECT_TRUE(manager->activeMenuStack().empty());

    // Expects exactly std::out_of_range with the whole message. An exception of an unrelated type
    // is not caught here and fails the test.
    auto expectError = [](const std::function<void()>& op, const char* message) {
        try {
            op();
            ADD_FAILURE() << "expected an error: " << message;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), message);
        }
    };
    expectError([&] { manager->show(TestMenu::Credits); },
                "[UIManager::show] Type: 'Credits' could no be found in dictionary!");
    expectError([&] { manager->hide(TestMenu::Credits); },
                "[UIManager::hide] Type: 'Credits' could no be found in dictionary!");
    EXPECT_THROW(manager->push(TestMenu::Credits), std::out_of_range);
    EXPECT_THROW(manager->present(TestMenu::Credits), std::out_of_range);
}

TEST_F(MenuManagerTest, PushSlidesInThenPopReturnsWithHooksInOrder) {
    TestMenuCanvas& home = addMenu("Home", TestMenu::Home);
    TestMenuCanvas& shop = addMenu("Shop", TestMenu::Shop);
    manager->initalize();
    // Lets Home's didAppear arrive before the list is cleared; otherwise it would turn up among
    // the hooks of the push.
    frames(1);
    hooks.clear();

    manager->push(TestMenu::Shop);
    // The stack changes within the call, while the screen follows over the length of the
    // transition.
    EXPECT_THAT(stackTypes(), ElementsAre(TestMenu::Home, TestMenu::Shop));
    EXPECT_EQ(shop.getComponent<engine::Canvas>()->sortingOrder(), 1);  // the stack size before the push
    EXPECT_TRUE(active(shop));
    EXPECT_FLOAT_EQ(panelOf(shop).localPosition().x, PANEL_WIDTH);  // starts one panel width to the right
    // Three frames are enough to leave the start and too few to arrive, so the position lies
    // strictly between the two ends.
    frames(3);
    const float midway = panelOf(shop).localPosition().x;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, PANEL_WIDTH);
    EXPECT_TRUE(active(home));  // covered, not yet hidden
    afterTransition();
    EXPECT_FLOAT_EQ(panelOf(shop).localPosition().x, 0.0f);
    EXPECT_FALSE(active(home));
    // The arriving menu is told first in both halves: both "will" hooks come before both "did"
    // hooks.
    EXPECT_THAT(hooks, ElementsAre("Shop:willAppear", "Home:willDisappear", "Shop:didAppear", "Home:didDisappear"));
    hooks.clear();

    bool completed = false;
    // The callback belongs to the end of the transition. After 0.2 s Shop is still active and
    // completed is still false.
    manager->pop(Manager::kDefaultTransitionTime, Transition::Slide, [&] { completed = true; });
    EXPECT_THAT(stackTypes(), ElementsAre(TestMenu::Home));
    EXPECT_TRUE(active(home));
    EXPECT_TRUE(active(shop));  // stays on top until its transition ends
    seconds(0.2);
    EXPECT_TRUE(active(shop));
    EXPECT_FALSE(completed);
    afterTransition();
    EXPECT_FALSE(active(shop));
    EXPECT_TRUE(completed);
    EXPECT_THAT(hooks, ElementsAre("Home:willAppear", "Shop:willDisappear", "Home:didAppear", "Shop:didDisappear"));

    // Only the initial menu is left: pop does nothing, and its callback never runs.
    hooks.clear();
    bool again = false;
    manager->pop(Manager::kDefaultTransitionTime, Transition::Slide, [&] { again = true; });
    afterTransition();
    EXPECT_THAT(stackTypes(), ElementsAre(TestMenu::Home));
    EXPECT_TRUE(hooks.empty());
    EXPECT_FALSE(again);
}

TEST_F(MenuManagerTest, FadeTransitionFadesArrivingInAndLeavingOut) {
    TestMenuCanvas& home = addMenu("Home", TestMenu::Home);
    TestMenuCanvas& shop = addMenu("Shop", TestMenu::Shop);
    manager->initalize();
    // The fade works on the CanvasGroup of the panel, not on the root that carries the Canvas, so
    // the groups are fetched through menu().
    auto& homeGroup = *home.menu()->gameObject().getComponent<engine::CanvasGroup>();
    auto& shopGroup = *shop.menu()->gameObject().getComponent<engine::CanvasGroup>();

    manager->push(TestMenu::Shop, 0.5f, Transition::FadeIn);
    EXPECT_FLOAT_EQ(shopGroup.alpha(), 0.0f);
    EXPECT_FLOAT_EQ(homeGroup.alpha(), 1.0f);
    EXPECT_FLOAT_EQ(panelOf(shop).localPosition().x, 0.0f);  // a fade does not move the panel
    // Half of the 0.5 s, so both alphas lie strictly between 0 and 1. The 0.3 s that follow bring
    // the total to 0.55 s, past the end.
    seconds(0.25);
    EXPECT_GT(shopGroup.alpha(), 0.0f);
    EXPECT_LT(shopGroup.alpha(), 1.0f);
    EXPECT_GT(homeGroup.alpha(), 0.0f);
    EXPECT_LT(homeGroup.alpha(), 1.0f);
    seconds(0.3);
    EXPECT_FLOAT_EQ(shopGroup.alpha(), 1.0f);
    EXPECT_FLOAT_EQ(homeGroup.alpha(), 0.0f);
    // The covered menu ends both transparent and inactive, so bringing it back has to undo both.
    EXPECT_FALSE(active(home));

    // Fading back: the arriving menu (Home) fades in, the leaving one (Shop) out and is hidden.
    manager->pop(0.5f, Transition::FadeIn);
    EXPECT_FLOAT_EQ(homeGroup.alpha(), 0.0f);
    EXPECT_FLOAT_EQ(shopGroup.alpha(), 1.0f);
    seconds(0.6);
    EXPECT_FLOAT_EQ(homeGroup.alpha(), 1.0f);
    EXPECT_FLOAT_EQ(shopGroup.alpha(), 0.0f);
    EXPECT_FALSE(active(shop));
    EXPECT_TRUE(active(home));
}

// Overlays take part in the stack but run no hooks, neither when they are presented nor when a pop
// removes them.
TEST_F(MenuManagerTest, PresentOverlaysAndPopDismissesWithoutHooks) {
    TestMenuCanvas& home = addMenu("Home", TestMenu::Home);
    TestMenuCanvas& shop = addMenu("Shop", TestMenu::Shop);
    TestMenuCanvas& settings = addMenu("Settings", TestMenu::Settings);
    manager->initalize();
    manager->push(TestMenu::Shop);
    afterTransition();
    // Drops the hooks of the push, so that the empty list at the end speaks for the overlay alone.
    hooks.clear();

    manager->present(TestMenu::Settings);
    // Two entries, Home and Shop, were on the stack before the call, so the overlay gets order 2
    // and is drawn above both.
    EXPECT_EQ(settings.getComponent<engine::Canvas>()->sortingOrder(), 2);
    EXPECT_FLOAT_EQ(panelOf(settings).anchoredPosition().y, PANEL_HEIGHT);  // just above the screen
    afterTransition();
    EXPECT_NEAR(panelOf(settings).localPosition().y, 0.0f, 1e-4f);
    EXPECT_TRUE(active(shop));  // the menu below stays visible
    ASSERT_TRUE(manager->currentPresentation());
    EXPECT_EQ(manager->currentPresentation()->presentationType, Presentation::Presented);

    bool dismissed = false;
    // With an overlay on top, pop takes the way of a dismissal: the panel moves up instead of
    // sideways, and the callback runs at the end.
    manager->pop(Manager::kDefaultTransitionTime, Transition::Slide, [&] { dismissed = true; });
    EXPECT_THAT(stackTypes(), ElementsAre(TestMenu::Home, TestMenu::Shop));
    EXPECT_EQ(manager->currentPresentation()->canvas.get(), &shop);
    seconds(0.2);
    EXPECT_TRUE(active(settings));
    EXPECT_FALSE(dismissed);
    afterTransition();
    EXPECT_NEAR(panelOf(settings).localPosition().y, PANEL_HEIGHT, 1e-3f);  // slid back up
    EXPECT_FALSE(active(settings));
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(active(shop));
    // Home stays hidden, because Shop was pushed over it and is still on the stack.
    EXPECT_FALSE(active(home));
    EXPECT_TRUE(hooks.empty());
}

TEST_F(MenuManagerTest, DismissWithZeroTimeIsImmediate) {
    addMenu("Home", TestMenu::Home);
    TestMenuCanvas& settings = addMenu("Settings", TestMenu::Settings);
    manager->initalize();
    manager->present(TestMenu::Settings);
    afterTransition();

    bool called = false;
    // With a duration of zero the callback, the hiding and the final position are all done when
    // the call returns, so no frame is run before the checks.
    manager->dismiss(0.0f, [&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(active(settings));
    EXPECT_FLOAT_EQ(panelOf(settings).anchoredPosition().y, PANEL_HEIGHT);
    EXPECT_THAT(stackTypes(), ElementsAre(TestMenu::Home));

    // The initial menu is never dismissed.
    bool again = false;
    // With Home alone on the stack the call leaves the stack as it is, skips the callback and
    // writes a log line.
    manager->dismiss(0.0f, [&] { again = true; });
    EXPECT_FALSE(again);
    EXPECT_THAT(stackTypes(), ElementsAre(TestMenu::Home));
    EXPECT_TRUE(log.contains("[UIManager::dismiss] Nothing to dismiss: only the initial menu is on the stack."));
}

TEST_F(MenuManagerTest, PopToTypeUnwindsTheEntriesAbove) {
    TestMenuCanvas& home = addMenu("Home", TestMenu::Home);
    TestMenuCanvas& shop = addMenu("Shop", TestMenu::Shop);
    TestMenuCanvas& settings = addMenu("Settings", TestMenu::Settings);
    TestMenuCanvas& credits = addMenu("Credits", TestMenu::Credits);
    manager->initalize();
    // Each push is allowed to finish, so that the next starts from menus at rest and no late hook
    // is left over.
    for (TestMenu t : {TestMenu::Shop, TestMenu::Settings, TestMenu::Credits}) {
        manager->push(t);
        afterTransition();
    }
    hooks.clear();

    // The stack goes from Home, Shop, Settings, Credits to Home, Shop in one call, and the current
    // presentation is Shop at once.
    manager->pop(TestMenu::Shop);
    EXPECT_THAT(stackTypes(), ElementsAre(TestMenu::Home, TestMenu::Shop));
    EXPECT_EQ(manager->currentPresentation()->canvas.get(), &shop);
    EXPECT_TRUE(active(shop));
    afterTransition();
    EXPECT_FALSE(active(credits));
    // Credits appears twice: first with Settings, while the entries above the target are unwound
    // from the top, and then as the menu that leaves in the transition to Shop.
    EXPECT_THAT(hooks, ElementsAre("Credits:willDisappear", "Credits:didDisappear", "Settings:willDisappear",
                                   "Settings:didDisappear", "Shop:willAppear", "Credits:willDisappear", "Shop:didAppear",
                                   "Credits:didDisappear"));
    (void)settings;

    // The overload without a type goes back by one entry, which here leads from Shop to Home.
    manager->pop();
    afterTransition();
    EXPECT_THAT(stackTypes(), ElementsAre(TestMenu::Home));
    EXPECT_TRUE(active(home));
    EXPECT_FALSE(active(shop));
}

// Sequences of navigation; after each step has finished moving, the screen must show what the stack
// says: the current menu on top and at rest, the menus under an overlay down to the nearest pushed
// one, and no other menu.
TEST_F(MenuManagerTest, AfterEveryStepTheScreenShowsWhatTheStackSays) {
    // Each value stands for one call on the manager. The two fade variants differ from their
    // partners in the transition type alone.
    enum class Op { Push, PushFade, Pop, PopFade, PopTo, Present, Dismiss };
    // One call and the state expected once it has settled. With the stack "Home Shop +Settings"
    // the screen shows "Shop Settings": the overlay, the nearest pushed menu below it, and not
    // Home, which Shop covers.
    struct Step {
        Op op;
        TestMenu type;
        const char* stack;     // bottom first; "+" marks an overlay
        const char* onScreen;  // the active menus, in the order they registered
        // Set where the call has to be ignored; the step must then run no hooks. The reverse does
        // not hold: presenting an overlay runs none either, yet such a step is not marked.
        bool changesNothing = false;
    };
    struct Sequence {
        const char* what;
        std::vector<Step> steps;
    };
    constexpr TestMenu none = TestMenu::None;
    // Each sequence starts with Home alone, and each step starts from what the one before it left.
    // Names on screen follow registration, not the stack: "Home Settings +Shop" shows as "Shop
    // Settings". A menu can be on the stack twice, as in "Home +Settings Home", and popping to a
    // type that is not stacked goes back to Home.
    const std::vector<Sequence> sequences = {
        {"pushing the current menu again",
         {{Op::Push, TestMenu::Shop, "Home Shop", "Shop"},
          {Op::Push, TestMenu::Shop, "Home Shop", "Shop", true},
          {Op::PushFade, TestMenu::Shop, "Home Shop", "Shop", true},
          {Op::Pop, none, "Home", "Home"},
          {Op::Push, TestMenu::Home, "Home", "Home", true}}},
        {"popping to the current menu's type, or with nothing to unwind",
         {{Op::Push, TestMenu::Shop, "Home Shop", "Shop"},
          {Op::PopTo, TestMenu::Shop, "Home Shop", "Shop", true},
          {Op::PopTo, TestMenu::Home, "Home", "Home"},
          {Op::PopTo, TestMenu::Home, "Home", "Home", true},
          {Op::PopTo, TestMenu::Credits, "Home", "Home", true}}},
        {"popping to a type below, or to one that is not stacked",
         {{Op::Push, TestMenu::Shop, "Home Shop", "Shop"},
          {Op::Push, TestMenu::Settings, "Home Shop Settings", "Settings"},
          {Op::PopTo, TestMenu::Shop, "Home Shop", "Shop"},
          {Op::Push, TestMenu::Settings, "Home Shop Settings", "Settings"},
          {Op::PopTo, TestMenu::Credits, "Home", "Home"}}},
        {"an overlay keeps the menu below it on screen",
         {{Op::Push, TestMenu::Shop, "Home Shop", "Shop"},
          {Op::Present, TestMenu::Settings, "Home Shop +Settings", "Shop Settings"},
          {Op::Present, TestMenu::Settings, "Home Shop +Settings", "Shop Settings", true},
          {Op::Present, TestMenu::Shop, "Home Shop +Settings", "Shop Settings", true},
          {Op::Dismiss, none, "Home Shop", "Shop"},
          {Op::Dismiss, none, "Home", "Home"}}},
        {"a push over an overlay covers both, and a pop brings both back",
         {{Op::Push, TestMenu::Shop, "Home Shop", "Shop"},
          {Op::Present, TestMenu::Settings, "Home Shop +Settings", "Shop Settings"},
          {Op::Push, TestMenu::Credits, "Home Shop +Settings Credits", "Credits"},
          {Op::Pop, none, "Home Shop +Settings", "Shop Settings"},
          {Op::Pop, none, "Home Shop", "Shop"},
          {Op::Present, TestMenu::Settings, "Home Shop +Settings", "Shop Settings"},
          {Op::Push, TestMenu::Credits, "Home Shop +Settings Credits", "Credits"},
          {Op::PopTo, TestMenu::Home, "Home", "Home"}}},
        {"the menu under an overlay pushed above it, then popped back under it",
         {{Op::Present, TestMenu::Settings, "Home +Settings", "Home Settings"},
          {Op::Push, TestMenu::Home, "Home +Settings Home", "Home"},
          {Op::Pop, none, "Home +Settings", "Home Settings"},
          {Op::Dismiss, none, "Home", "Home"}}},
        {"a menu faded out comes back visible",
         {{Op::PushFade, TestMenu::Shop, "Home Shop", "Shop"},
          {Op::Pop, none, "Home", "Home"},
          {Op::Push, TestMenu::Shop, "Home Shop", "Shop"},
          {Op::PopFade, none, "Home", "Home"},
          {Op::Push, TestMenu::Shop, "Home Shop", "Shop"},
          {Op::PushFade, TestMenu::Settings, "Home Shop Settings", "Settings"},
          {Op::Present, TestMenu::Shop, "Home Shop Settings +Shop", "Shop Settings"}}},
        {"a menu dismissed from an overlay comes back at rest",
         {{Op::Push, TestMenu::Shop, "Home Shop", "Shop"},
          {Op::Present, TestMenu::Home, "Home Shop +Home", "Home Shop"},
          {Op::Dismiss, none, "Home Shop", "Shop"},
          {Op::Pop, none, "Home", "Home"},
          {Op::Push, TestMenu::Settings, "Home Settings", "Settings"},
          {Op::Present, TestMenu::Shop, "Home Settings +Shop", "Shop Settings"},
          {Op::Dismiss, none, "Home Settings", "Settings"},
          {Op::PushFade, TestMenu::Shop, "Home Settings Shop", "Shop"}}},
    };

    constexpr float time = Manager::kDefaultTransitionTime;
    // Makes the call and returns its label for the failure trace. Labels of calls that take a type
    // end in a space, because the type's name is appended to them.
    auto run = [&](const Step& step) {
        switch (step.op) {
            case Op::Push: manager->push(step.type, time, Transition::Slide); return "push ";
            case Op::PushFade: manager->push(step.type, time, Transition::FadeIn); return "push (fade) ";
            case Op::Pop: manager->pop(time, Transition::Slide); return "pop";
            case Op::PopFade: manager->pop(time, Transition::FadeIn); return "pop (fade)";
            case Op::PopTo: manager->pop(step.type, time, Transition::Slide); return "pop to ";
            case Op::Present: manager->present(step.type, Manager::kDefaultPresentTransitionTime); return "present ";
            case Op::Dismiss: manager->dismiss(Manager::kDefaultPresentTransitionTime); return "dismiss";
        }
        // None of the Op values reaches this; it gives the lambda a result after the switch.
        return "?";
    };
    // Writes the live stack in the notation of Step::stack, so the two can be compared as text. A
    // canvas that is gone is named as such instead of being dereferenced.
    auto stackText = [&] {
        std::string out;
        for (const auto& p : manager->activeMenuStack()) {
            if (!out.empty()) out += ' ';
            if (p.presentationType == Presentation::Presented) out += '+';
            out += p.canvas ? p.canvas->gameObject().name() : std::string("(destroyed)");
        }
        return out;
    };

    // The current menu: the last name of the stack, without its overlay mark.
    auto topOf = [](const std::string& stack) {
        // For a single name rfind gives npos, and npos + 1 wraps to 0, so the whole text is taken.
        // "Home" stays "Home", while "Home Shop +Settings" gives "+Settings" and then "Settings".
        // The text must not be empty, which holds because every expected stack contains Home.
        std::string last = stack.substr(stack.rfind(' ') + 1);
        return last.front() == '+' ? last.substr(1) : last;
    };

    // Kept in registration order, which is also the order of the names in Step::onScreen.
    std::vector<TestMenuCanvas*> menus;
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        // A fresh manager and fresh menus for each sequence.
        engine::destroyImmediate(manager->gameObject());
        // The container from the fixture stays and serves each new set of menus. In the first
        // round the list is still empty and nothing is destroyed here.
        for (TestMenuCanvas* m : menus) engine::destroyImmediate(m->gameObject());
        menus.clear();
        // The new manager has to exist before the menus, since they register as they are created.
        // Storing it in the member also points the lambdas above at it.
        manager = &engine::GameObject::create("UIManager").addComponent<TestUIManager>();
        // Home comes first so that initalize picks it, which the first step of each sequence takes
        // for granted.
        for (auto [name, type] : {std::pair{"Home", TestMenu::Home}, std::pair{"Shop", TestMenu::Shop},
                                  std::pair{"Settings", TestMenu::Settings}, std::pair{"Credits", TestMenu::Credits}})
            menus.push_back(&addMenu(name, type));
        manager->initalize();
        afterTransition();

        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            // Leaves only this step's hooks in the list for the changesNothing check.
            hooks.clear();
            std::string what = run(step);
            if (step.type != none) what += Tovik::UI::menuTypeName(step.type);
            SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + what);
            // Checks are made on a settled screen; halfway through a transition the leaving menu
            // would still be active.
            afterTransition();

            EXPECT_EQ(stackText(), step.stack);
            std::string shown;
            for (TestMenuCanvas* m : menus)
                if (active(*m)) shown += (shown.empty() ? "" : " ") + m->gameObject().name();
            EXPECT_EQ(shown, step.onScreen);
            if (step.changesNothing) {
                EXPECT_THAT(hooks, ::testing::IsEmpty());
            }

            ASSERT_TRUE(manager->currentPresentation());
            // The presentation holds a canvas of a more general type, so it is cast back. The
            // assertion below stops the test before a failed cast is dereferenced.
            auto* current = dynamic_cast<TestMenuCanvas*>(manager->currentPresentation()->canvas.get());
            ASSERT_NE(current, nullptr);
            EXPECT_EQ(current->gameObject().name(), topOf(step.stack));
            EXPECT_TRUE(active(*current));
            const int currentOrder = current->getComponent<engine::Canvas>()->sortingOrder();
            for (TestMenuCanvas* m : menus) {
                // Hidden menus are skipped: a menu may rest off screen or transparent while
                // hidden, as long as it is put right when it is shown again.
                if (!active(*m)) continue;
                SCOPED_TRACE(m->gameObject().name());
                // Where the transitions leave a shown panel, and opaque.
                EXPECT_NEAR(panelOf(*m).localPosition().x, 0.0f, 1e-3f);
                EXPECT_NEAR(panelOf(*m).localPosition().y, 0.0f, 1e-3f);
                // A fade leaves the covered menu at alpha 0. When a later slide brings it back, as
                // in a faded push followed by a plain pop, it must be opaque again.
                EXPECT_FLOAT_EQ(m->menu()->gameObject().getComponent<engine::CanvasGroup>()->alpha(), 1.0f);
                if (m != current) {
                    // The order has to be strictly lower; with equal orders nothing here would say
                    // which of the two is on top.
                    EXPECT_LT(m->getComponent<engine::Canvas>()->sortingOrder(), currentOrder) << "drawn over the current menu";
                }
            }
        }
    }
}

// The type stays registered after its canvas is destroyed, so these calls do not raise the
// unknown-type error that Credits gets above. They find no live canvas and run no hooks.
TEST_F(MenuManagerTest, ADestroyedCanvasIsSkippedByShowAndHide) {
    TestMenuCanvas& shop = addMenu("Shop", TestMenu::Shop);
    engine::destroyImmediate(shop.gameObject());
    EXPECT_NO_THROW(manager->show(TestMenu::Shop));
    EXPECT_NO_THROW(manager->hide(TestMenu::Shop));
    EXPECT_TRUE(hooks.empty());
}

}  // namespace
