// The event system: which object the pointer reaches, and the order and targets of the events it
// sends for hovers, presses, clicks and drags, from process() and from engine::Input.
#include "engine/core/Objects.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiFixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

using engine::Button;
using engine::Canvas;
using engine::CanvasGroup;
using engine::EventSystem;
using engine::EventTrigger;
using engine::GameObject;
using engine::Image;
using engine::PointerEventData;
using engine::PointerEventType;
using engine::PointerSample;
using engine::RectTransform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Gives the second half of the "Name:Type" strings the tests compare. The switch has no default
// label, so a compiler that checks enum switches can point out an enumerator without a case; a
// value outside the list falls through to "?".
const char* typeName(PointerEventType t) {
    switch (t) {
        case PointerEventType::PointerEnter: return "Enter";
        case PointerEventType::PointerExit: return "Exit";
        case PointerEventType::PointerDown: return "Down";
        case PointerEventType::PointerUp: return "Up";
        case PointerEventType::PointerClick: return "Click";
        case PointerEventType::BeginDrag: return "BeginDrag";
        case PointerEventType::Drag: return "Drag";
        case PointerEventType::EndDrag: return "EndDrag";
    }
    return "?";
}

// record() adds one listener for each entry, so an event type left out here would not show up in
// events and the exact lists in the tests could not notice it.
constexpr PointerEventType kAllTypes[] = {PointerEventType::PointerEnter, PointerEventType::PointerExit, PointerEventType::PointerDown,
                                          PointerEventType::PointerUp,    PointerEventType::PointerClick, PointerEventType::BeginDrag,
                                          PointerEventType::Drag,         PointerEventType::EndDrag};

// Reports the raw levels a test sets, the way a window would.
class FakeDriver : public engine::InputDriver {
public:
    engine::RawInputState state;
    // Levels such as mouseButtons stay as the test set them until it changes them, while taps are
    // handed out once: the copy is taken first, then the taps are cleared so that the next frame
    // does not see them again.
    engine::RawInputState poll() override {
        engine::RawInputState s = state;
        state.mouseButtonTaps = {};
        return s;
    }
};

// Records what the event system sends. target() makes an image and hangs a recorder on it, the
// pointer helpers feed single samples to process(), and the tests compare the resulting strings;
// events and data grow together, one entry each per event.
class EventSystems : public testing_support::UiTest {
public:
    // Public, so that the table cases' builders can use them.
    using UiTest::makeCanvas;
    using UiTest::makePixelRect;

    EventSystems() : canvas(makeCanvas("Canvas")), system(GameObject::create("EventSystem").addComponent<EventSystem>()) {}

    // An image covering a screen rectangle (pixels) whose events are recorded as "Name:Type".
    Image& target(const std::string& name, engine::Transform& parent, glm::vec2 position, glm::vec2 size = {100, 100}) {
        RectTransform& rt = makePixelRect(name, parent, position, size);
        Image& image = rt.gameObject().addComponent<Image>();
        record(rt.gameObject());
        return image;
    }

    void record(GameObject& go) {
        auto& trigger = go.addComponent<EventTrigger>();
        // The name and type are copied into each listener, so a recorded string does not depend on
        // the object still being there. Entries in events and data match by index only as long as
        // neither is cleared on its own.
        for (PointerEventType t : kAllTypes)
            trigger.addListener(t, [this, name = go.name(), t](PointerEventData& e) {
                events.push_back(name + ":" + typeName(t));
                data.push_back(e);
            });
    }

    // Recorded events without the hover ones.
    std::vector<std::string> pressEvents() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.find(":Enter") == std::string::npos && e.find(":Exit") == std::string::npos) out.push_back(e);
        return out;
    }

    // The data of the n-th recorded event of that name.
    const PointerEventData& recorded(const std::string& event, int n = 0) const {
        // n counts down only on a matching name, because && stops before n-- otherwise. With n = 1
        // the first match lowers it to 0 and the second is returned. The reference points into
        // data and may dangle once another event is recorded.
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i] == event && n-- == 0) return data[i];
        throw std::logic_error("no such event recorded: " + event);
    }

    // down and up mark the moment of change, not a held level: after press() a plain mouse() call
    // is a move with the button still held, which is how the drag tests work.
    void mouse(glm::vec2 at, bool down = false, bool up = false) {
        const PointerSample s{-1, at, down, up, engine::PointerButton::Left};
        system.process(std::span(&s, 1));
    }
    void press(glm::vec2 at) { mouse(at, true); }
    void release(glm::vec2 at) { mouse(at, false, true); }
    void click(glm::vec2 at) {
        press(at);
        release(at);
    }

    Canvas& canvas;
    EventSystem& system;
    std::vector<std::string> events;
    std::vector<PointerEventData> data;
};

// ---------------------------------------------------------------- who is hit

TEST_F(EventSystems, TheTopmostTargetTakesTheClick) {
    struct Case {
        const char* name;
        std::function<std::pair<std::string, std::string>(EventSystems&)> build;  // returns (winner, loser)
    };
    const Case cases[] = {
        {"LaterSiblingIsAbove",
         [](EventSystems& f) {
             // Early spans 100 to 200 on both axes and Late 150 to 250, so the click at (200, 200)
             // is on Early's far corner, which has to count as inside for two hits to be found.
             f.target("Early", f.canvas.transform(), {100, 100});
             f.target("Late", f.canvas.transform(), {150, 150});
             return std::make_pair(std::string("Late"), std::string("Early"));
         }},
        {"ChildIsAboveParent",
         [](EventSystems& f) {
             Image& parent = f.target("Parent", f.canvas.transform(), {120, 120}, {200, 200});
             f.target("Child", parent.transform(), {60, 60});
             return std::make_pair(std::string("Child"), std::string("Parent"));
         }},
        {"HigherSortingOrderIsAboveALaterCanvas",
         [](EventSystems& f) {
             Canvas& high = f.makeCanvas("High", 1);
             f.target("OnHigh", high.transform(), {150, 150});
             Canvas& later = f.makeCanvas("Later", 0);
             f.target("OnLater", later.transform(), {150, 150});
             return std::make_pair(std::string("OnHigh"), std::string("OnLater"));
         }},
        {"OnATieTheCanvasEnabledLaterIsAbove",
         [](EventSystems& f) {
             f.target("OnFirst", f.canvas.transform(), {150, 150});
             Canvas& later = f.makeCanvas("Later", 0);
             f.target("OnLater", later.transform(), {150, 150});
             return std::make_pair(std::string("OnLater"), std::string("OnFirst"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // The winner comes first, and the clean-up below destroys in that order. In the child case
        // Child goes before Parent, so that each name is still found when it is looked up.
        const auto [winner, loser] = c.build(*this);
        click({200, 200});
        EXPECT_THAT(pressEvents(), ElementsAre(winner + ":Down", winner + ":Up", winner + ":Click"));
        EXPECT_EQ(system.raycastAll({200, 200}).front().gameObject->name(), winner);
        ASSERT_EQ(system.raycastAll({200, 200}).size(), 2u) << "both lie under the point";
        // Clear the stage for the next case.
        for (const auto& name : {winner, loser}) engine::destroyImmediate(*GameObject::find(name));
        // Canvases a case added would lie over or under those of the next one and change its
        // result; the fixture's own canvas stays, because the canvas member refers to it for the
        // whole test.
        for (Canvas* extra : Canvas::rootCanvasesInDrawOrder())
            if (extra != &canvas) engine::destroyImmediate(extra->gameObject());
    }
}

TEST_F(EventSystems, WhatIsNotATargetLetsTheClickThrough) {
    struct Case {
        const char* name;
        std::function<void(Image& upper, Canvas& overlay)> change;
        bool upperTakesIt;
    };
    // The first row changes nothing and proves that Upper wins by default; without it a false row
    // would not show that the change made the difference. Of the group settings tried, only
    // blocksRaycasts lets the click through, not alpha or interactable.
    const Case cases[] = {
        {"NothingChanged", [](Image&, Canvas&) {}, true},
        {"NotARaycastTarget", [](Image& u, Canvas&) { u.setRaycastTarget(false); }, false},
        {"GroupDoesNotBlockRaycasts", [](Image& u, Canvas&) { u.gameObject().addComponent<CanvasGroup>().setBlocksRaycasts(false); }, false},
        {"InvisibleGroupStillBlocks", [](Image& u, Canvas&) { u.gameObject().addComponent<CanvasGroup>().setAlpha(0); }, true},
        {"NonInteractableGroupStillBlocks", [](Image& u, Canvas&) { u.gameObject().addComponent<CanvasGroup>().setInteractable(false); }, true},
        {"InactiveObject", [](Image& u, Canvas&) { u.gameObject().setActive(false); }, false},
        {"DisabledImage", [](Image& u, Canvas&) { u.setEnabled(false); }, false},
        {"DisabledCanvas", [](Image&, Canvas& overlay) { overlay.setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        Image& lower = target("Lower", canvas.transform(), {100, 100});
        Canvas& overlay = makeCanvas("Overlay", 1);
        Image& upper = target("Upper", overlay.transform(), {100, 100});
        c.change(upper, overlay);
        click({150, 150});
        const std::string winner = c.upperTakesIt ? "Upper" : "Lower";
        EXPECT_THAT(pressEvents(), ElementsAre(winner + ":Down", winner + ":Up", winner + ":Click"));
        engine::destroyImmediate(lower.gameObject());
        engine::destroyImmediate(overlay.gameObject());
    }
}

TEST_F(EventSystems, PointerOverGameObjectFollowsTheRaycastTargets) {
    Image& image = target("Image", canvas.transform(), {100, 100});
    mouse({150, 150});
    EXPECT_TRUE(system.isPointerOverGameObject());
    EXPECT_TRUE(system.isPointerOverGameObject(-1));
    mouse({500, 500});
    EXPECT_FALSE(system.isPointerOverGameObject());
    image.setRaycastTarget(false);
    // The pointer was last seen at (500, 500); it has to go back over the image before the next
    // answer says anything about the changed flag.
    mouse({150, 150});
    EXPECT_FALSE(system.isPointerOverGameObject());
    EXPECT_FALSE(system.isPointerOverGameObject(4)) << "a touch that was never seen";
}

// ---------------------------------------------------------------- presses and clicks

TEST_F(EventSystems, AClickNeedsDownAndUpOnTheSameTarget) {
    target("A", canvas.transform(), {100, 100});
    target("B", canvas.transform(), {300, 100});
    struct Case {
        const char* name;
        glm::vec2 pressAt, releaseAt;
        std::vector<std::string> expected;
    };
    // A spans 100 to 200 and B 300 to 400 across, and (700, 500) is on neither. Up goes to the
    // object that took the press, even when released over another one, while Click also needs the
    // release to be on it.
    const Case cases[] = {
        {"SameTarget", {150, 150}, {160, 140}, {"A:Down", "A:Up", "A:Click"}},
        {"ReleasedOnAnother", {150, 150}, {350, 150}, {"A:Down", "A:Up"}},
        {"PressedOnNothing", {700, 500}, {150, 150}, {}},
        {"ReleasedOnNothing", {350, 150}, {700, 500}, {"B:Down", "B:Up"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        press(c.pressAt);
        release(c.releaseAt);
        EXPECT_EQ(pressEvents(), c.expected);
    }
}

TEST_F(EventSystems, HoverEntersAndExitsOnlyWhereTheBranchChanges) {
    Image& panel = target("Panel", canvas.transform(), {100, 100}, {400, 200});
    // Panel starts at (100, 100), so A spans x 100 to 200 and B 300 to 400. Panel is the parent of
    // both: moving from A to B stays inside its branch and it hears nothing.
    target("A", panel.transform(), {0, 0});
    target("B", panel.transform(), {200, 0});
    mouse({150, 150});
    EXPECT_THAT(events, ElementsAre("A:Enter", "Panel:Enter"));
    events.clear();
    mouse({350, 150});
    EXPECT_THAT(events, ElementsAre("A:Exit", "B:Enter"));
    events.clear();
    mouse({350, 160});
    EXPECT_THAT(events, IsEmpty());
    // events was just found empty, so it needs no clearing before this step. Leaving reports the
    // child first, then the parent.
    mouse({800, 600});
    EXPECT_THAT(events, ElementsAre("B:Exit", "Panel:Exit"));
}

TEST_F(EventSystems, DragsBeginPastTheThresholdAndEndOnRelease) {
    target("Area", canvas.transform(), {100, 100}, {200, 200});
    press({150, 150});
    mouse({155, 150});  // inside the 10 pixel threshold
    EXPECT_THAT(pressEvents(), ElementsAre("Area:Down"));
    // 20 pixels from the press: this one sample sends both BeginDrag and the first Drag. The next
    // one, from (170, 150) to (180, 160), gives the second Drag its delta of (10, 10).
    mouse({170, 150});
    mouse({180, 160});
    release({180, 160});
    // The same object takes the press and the drag, so the click survives; it comes after Up and
    // before EndDrag.
    EXPECT_THAT(pressEvents(), ElementsAre("Area:Down", "Area:BeginDrag", "Area:Drag", "Area:Drag", "Area:Up", "Area:Click", "Area:EndDrag"));

    const PointerEventData& begin = recorded("Area:BeginDrag");
    EXPECT_TRUE(testing_support::nearVec(begin.pressPosition, {150, 150}));
    EXPECT_TRUE(testing_support::nearVec(begin.position, {170, 150}));
    const PointerEventData& lastDrag = recorded("Area:Drag", 1);
    EXPECT_TRUE(testing_support::nearVec(lastDrag.delta, {10, 10}));
    EXPECT_TRUE(lastDrag.dragging);
}

TEST_F(EventSystems, ADragTakenByAParentCancelsTheChildsClick) {
    Image& list = target("List", canvas.transform(), {100, 100}, {300, 300});
    // Item has no recorder and spans (150, 150) to (250, 200). Its button takes the press but not
    // the drag, so the drag goes up to List, which in turn hears neither Down nor Up.
    RectTransform& item = makePixelRect("Item", list.transform(), {50, 50}, {100, 50});
    item.gameObject().addComponent<Image>();
    Button& button = item.gameObject().addComponent<Button>();
    int clicks = 0;
    button.onClick().connect([&] { ++clicks; });

    press({200, 170});
    EXPECT_EQ(button.selectionState(), engine::Selectable::SelectionState::Pressed);
    // This is 30 pixels from the press, past the threshold, yet still on Item's edge, so the
    // button falls back to Highlighted.
    mouse({200, 200});
    EXPECT_EQ(button.selectionState(), engine::Selectable::SelectionState::Highlighted) << "the drag released the press";
    release({200, 170});
    EXPECT_EQ(clicks, 0);
    EXPECT_THAT(pressEvents(), ElementsAre("List:BeginDrag", "List:Drag", "List:EndDrag"));

    click({200, 170});
    EXPECT_EQ(clicks, 1);
}

// Two switches can stop the button: its own interactable flag and that of a group on its parent.
// Each is turned off alone, and press() from code is held to the button's own flag just like a
// click.
TEST_F(EventSystems, ButtonsClickOnlyWhileInteractable) {
    Image& panel = target("Panel", canvas.transform(), {0, 0}, {600, 600});
    RectTransform& rt = makePixelRect("Button", panel.transform(), {100, 100}, {100, 100});
    rt.gameObject().addComponent<Image>();
    Button& button = rt.gameObject().addComponent<Button>();
    CanvasGroup& group = panel.gameObject().addComponent<CanvasGroup>();
    int clicks = 0;
    button.onClick().connect([&] { ++clicks; });

    click({150, 150});
    EXPECT_EQ(clicks, 1);
    button.setInteractable(false);
    click({150, 150});
    EXPECT_EQ(clicks, 1);
    button.press();
    EXPECT_EQ(clicks, 1);
    button.setInteractable(true);
    group.setInteractable(false);
    click({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.selectionState(), engine::Selectable::SelectionState::Disabled);
    // A button that does not respond still takes the press: nothing reaches the panel behind it.
    EXPECT_THAT(pressEvents(), IsEmpty());
    group.setInteractable(true);
    button.press();
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystems, HandlersMayDestroyWhatTheyAreCalledOn) {
    Image& doomed = target("Doomed", canvas.transform(), {100, 100});
    // This listener joins the recorder that target() added, so Down is recorded although the
    // object is destroyed inside its own event; the release and move that follow must then send
    // nothing.
    doomed.getComponent<EventTrigger>()->addListener(PointerEventType::PointerDown,
                                                     [&](PointerEventData&) { engine::destroyImmediate(doomed.gameObject()); });
    Image& other = target("Other", canvas.transform(), {300, 100});
    other.getComponent<EventTrigger>()->addListener(PointerEventType::PointerClick,
                                                    [&](PointerEventData&) { engine::destroyImmediate(other.gameObject()); });
    press({150, 150});
    release({150, 150});
    mouse({160, 150});
    EXPECT_THAT(pressEvents(), ElementsAre("Doomed:Down"));
    events.clear();
    click({350, 150});
    // Sampled again at the same point, the pointer must no longer find Other, which went in its
    // Click handler.
    mouse({350, 150});
    EXPECT_THAT(pressEvents(), ElementsAre("Other:Down", "Other:Up", "Other:Click"));
    EXPECT_FALSE(system.isPointerOverGameObject());
    frames(1);
}

TEST_F(EventSystems, AHandlerMayTurnTheEventSystemOff) {
    Image& area = target("Area", canvas.transform(), {100, 100});
    Button& button = area.gameObject().addComponent<Button>();
    button.onClick().connect([&] { system.gameObject().setActive(false); });
    press({150, 150});
    // Both samples go in one process() call. The first completes the click whose handler switches
    // the system off, so the system must notice that before it sends the right button's press.
    const PointerSample both[] = {{-1, {150, 150}, false, true, engine::PointerButton::Left},
                                  {-2, {150, 150}, true, false, engine::PointerButton::Right}};
    system.process(both);
    EXPECT_THAT(pressEvents(), ElementsAre("Area:Down", "Area:Up", "Area:Click")) << "the second pointer is not sent";
    EXPECT_EQ(system.pointerData(-1), nullptr) << "a disabled system forgets its pointers";
    EXPECT_EQ(EventSystem::current(), nullptr);
}

// ---------------------------------------------------------------- driven by engine::Input

class EventSystemsWithInput : public EventSystems {
protected:
    EventSystemsWithInput() : driver(std::make_shared<FakeDriver>()) {
        world->moduleOrAdd<engine::InputModule>().setDriver(driver);
        frames(1);  // the event system starts
    }
    std::shared_ptr<FakeDriver> driver;
};

TEST_F(EventSystemsWithInput, TheMouseClicksThroughInput) {
    target("Area", canvas.transform(), {100, 100});
    driver->state.mousePosition = {150, 150};
    // Buttons are levels here: the frame that first sees it held sends Down, and the one that sees
    // it let go sends Up and Click.
    driver->state.mouseButtons[0] = true;
    frames(1);
    driver->state.mouseButtons[0] = false;
    frames(1);
    // A press and release too quick to be seen as held is a click too; so is one of the right button.
    driver->state.mouseButtonTaps[0] = true;
    frames(1);
    // Index 1 is the right button, which comes through as pointer -2; the left tap is not repeated
    // in this frame because the driver has cleared it.
    driver->state.mouseButtonTaps[1] = true;
    frames(1);
    EXPECT_THAT(pressEvents(), ElementsAre("Area:Down", "Area:Up", "Area:Click", "Area:Down", "Area:Up", "Area:Click", "Area:Down",
                                           "Area:Up", "Area:Click"));
    EXPECT_EQ(data.back().button, engine::PointerButton::Right);
    EXPECT_EQ(data.back().pointerId, -2);
    EXPECT_EQ(data.front().pointerId, -1);
}

TEST_F(EventSystemsWithInput, OnlyTheCurrentEventSystemDelivers) {
    EventSystem& second = GameObject::create("Second").addComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), &system);
    target("Area", canvas.transform(), {100, 100});
    // Gives the second system a frame to start, so that it stays silent because it is not the
    // current one and not because it has not begun.
    frames(1);
    driver->state.mousePosition = {150, 150};
    driver->state.mouseButtonTaps[0] = true;
    frames(1);
    EXPECT_THAT(pressEvents(), ElementsAre("Area:Down", "Area:Up", "Area:Click"));
    system.setEnabled(false);
    EXPECT_EQ(EventSystem::current(), &second);
}

TEST_F(EventSystemsWithInput, EachTouchIsAPointerOfItsOwn) {
    target("Stick", canvas.transform(), {100, 100}, {400, 400});
    driver->state.touches = {{3, {150, 150}}};
    frames(1);
    // Touch 3 is held without moving, so this frame only brings Enter and Down for touch 5. A
    // touch missing from the next list has ended and gets Up, Click and Exit.
    driver->state.touches = {{3, {150, 150}}, {5, {300, 300}}};
    frames(1);
    EXPECT_TRUE(system.isPointerOverGameObject(5));
    driver->state.touches = {{5, {300, 300}}};
    frames(1);
    driver->state.touches = {};
    frames(1);
    std::vector<std::pair<std::string, int>> seen;
    // Pairs each string with its pointer id by index, which works because neither list has been
    // cleared in this test.
    for (std::size_t i = 0; i < events.size(); ++i) seen.emplace_back(events[i], data[i].pointerId);
    EXPECT_THAT(seen, ElementsAre(std::pair("Stick:Enter", 3), std::pair("Stick:Down", 3), std::pair("Stick:Enter", 5),
                                  std::pair("Stick:Down", 5), std::pair("Stick:Up", 3), std::pair("Stick:Click", 3),
                                  std::pair("Stick:Exit", 3), std::pair("Stick:Up", 5), std::pair("Stick:Click", 5),
                                  std::pair("Stick:Exit", 5)));
    EXPECT_EQ(system.pointerData(5), nullptr) << "an ended touch is forgotten";
}

}  // namespace
