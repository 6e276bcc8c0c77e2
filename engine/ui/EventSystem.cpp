/*
 * Turns mouse and touch state into pointer events on UI objects. Each frame the current system
 * gathers one sample per pointer, finds the topmost graphic under it, and then runs hover, press,
 * release and drag in that order against the data it keeps for that pointer id. An event goes to
 * the nearest object at or above the hit that handles it, except enter and exit, which go to each
 * object along the changed branch. Handlers run in the middle of this and may destroy objects or
 * turn the system off, so targets are held in Refs and clearing the pointers waits until the pass
 * ends.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiModule.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {

// The longest gap between two presses on one object that still counts as a multiple click.
constexpr double MULTI_CLICK_SECONDS = 0.3;

// Gives the component as a handler only if it is active, enabled and wants this type of event;
// otherwise null.
PointerHandler* handlerFor(Component* c, PointerEventType type) {
    auto* h = dynamic_cast<PointerHandler*>(c);
    return h && c->isActiveAndEnabled() && h->handlesPointerEvent(type) ? h : nullptr;
}

bool canHandle(const GameObject& go, PointerEventType type) {
    for (Component* c : go.components())
        if (handlerFor(c, type)) return true;
    return false;
}

// The nearest object at or above `go` with a handler for the event.
GameObject* findHandler(GameObject* go, PointerEventType type) {
    for (; go; go = go->parentObject())
        if (canHandle(*go, type)) return go;
    return nullptr;
}

// Sends the event to every handler on `go`.
void execute(GameObject* go, PointerEventType type, PointerEventData& e) {
    if (!go) return;
    // Collected before the first call because a handler may change the component list while it is
    // being walked.
    std::vector<Ref<Component>> handlers;
    for (Component* c : go->components())
        if (handlerFor(c, type)) handlers.emplace_back(c);
    // Handlers may destroy or disable each other; check each one again just before its turn.
    for (const auto& r : handlers)
        if (Component* c = r.get())
            if (PointerHandler* h = handlerFor(c, type)) World::current().guarded([&] { h->onPointerEvent(type, e); });
}

// Returns the object that took the event, or null if nothing up the parents handles it. Objects
// above the taker don't hear it.
GameObject* executeHierarchy(GameObject* go, PointerEventType type, PointerEventData& e) {
    GameObject* target = findHandler(go, type);
    execute(target, type, e);
    return target;
}

// An object counts as its own ancestor, so for a parent and its child the answer is the parent.
// Null when the two share no root or either is null.
GameObject* commonAncestor(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = x->parentObject())
        for (GameObject* y = b; y; y = y->parentObject())
            if (x == y) return x;
    return nullptr;
}

}  // namespace

// Only the drag threshold is carried over; the pointers held by the other system stay with it.
EventSystem::EventSystem(const EventSystem& other) : Component(other), _pixelDragThreshold(other._pixelDragThreshold) {}

EventSystem* EventSystem::current() {
    UiModule* ui = UiModule::findInCurrentWorld();
    return ui ? ui->currentEventSystem() : nullptr;
}

void EventSystem::onEnable() { UiModule::ofCurrentWorld().addEventSystem(*this); }

void EventSystem::onDisable() {
    if (UiModule* ui = UiModule::findInCurrentWorld()) ui->removeEventSystem(*this);
    // A handler may turn this system off while it sends events about a pointer it holds: forget the
    // pointers once that pointer is done.
    if (_processing) _forgetPointers = true;
    else _pointers.clear();
}

void EventSystem::update() {
    // Only the current system reads the pointers, so two in a scene never deliver a click twice.
    if (current() != this) return;
    // The sample list is a member, so its storage is reused from frame to frame.
    samplesFromInput(_samples);
    process(_samples);
}

std::vector<PointerSample> EventSystem::samplesFromInput() {
    std::vector<PointerSample> out;
    samplesFromInput(out);
    return out;
}

// Touches replace the mouse: while there is one, no mouse samples are made. Mouse buttons 0, 1 and
// 2 get the ids -1, -2 and -3, and processPointer tells a touch by its id being 0 or above.
void EventSystem::samplesFromInput(std::vector<PointerSample>& out) {
    out.clear();
    const int touches = Input::touchCount();
    if (touches > 0) {
        for (int i = 0; i < touches; ++i) {
            const Touch t = Input::getTouch(i);
            out.push_back({t.fingerId, t.position, t.phase == TouchPhase::Began,
                           t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled, PointerButton::Left});
        }
        return;
    }
    const glm::vec2 position = Input::mousePosition();
    for (int b = 0; b < 3; ++b)
        out.push_back({-1 - b, position, Input::getMouseButtonDown(b), Input::getMouseButtonUp(b), static_cast<PointerButton>(b)});
}

namespace {

// Visits the graphics under the point, topmost first, until visit returns false. Nothing is copied:
// the pointer passes run every frame.
template <class F> void forEachHit(const glm::vec2& screenPosition, F&& visit) {
    UiModule* ui = UiModule::findInCurrentWorld();
    if (!ui) return;
    const std::vector<Canvas*>& canvases = ui->rootCanvasesInDrawOrder();
    // Both lists run back to front, so they are read backwards to meet the topmost graphic first.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        const std::vector<Graphic*>& graphics = (*c)->graphicsInDrawOrder();
        // The index is unsigned; testing before the decrement ends the loop at 0 without wrapping
        // round.
        for (std::size_t i = graphics.size(); i-- > 0;) {
            Graphic* g = graphics[i];
            if (!g->raycastHit(screenPosition)) continue;
            if (!visit(RaycastResult{Ref<GameObject>(g->gameObject()), Ref<Graphic>(g), Ref<Canvas>(*c), (*c)->sortingOrder(),
                                     static_cast<int>(i), screenPosition}))
                return;
        }
    }
}

}  // namespace

std::vector<RaycastResult> EventSystem::raycastAll(const glm::vec2& screenPosition) const {
    std::vector<RaycastResult> hits;
    forEachHit(screenPosition, [&](RaycastResult&& hit) {
        hits.push_back(std::move(hit));
        return true;
    });
    return hits;
}

bool EventSystem::isPointerOverGameObject() const {
    return std::any_of(_pointers.begin(), _pointers.end(), [](const auto& p) { return !p.second.data.pointerEnter.empty(); });
}

bool EventSystem::isPointerOverGameObject(int pointerId) const {
    const PointerEventData* e = pointerData(pointerId);
    return e && !e->pointerEnter.empty();
}

// Null for an id not being tracked. The data goes away when a touch is released or the pointers
// are cleared, so it should not be kept across frames.
const PointerEventData* EventSystem::pointerData(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second.data;
}

void EventSystem::process(std::span<const PointerSample> pointers) {
    if (_processing) throw std::logic_error("[EventSystem::process] Called from inside an event it sends; send pointers from update instead.");
    // Being a destructor's work, the flag is reset and the postponed clearing done even if an
    // exception leaves the loop.
    struct Pass {
        EventSystem& system;
        explicit Pass(EventSystem& s) : system(s) { system._processing = true; }
        ~Pass() {
            system._processing = false;
            if (!system._forgetPointers) return;
            system._forgetPointers = false;
            system._pointers.clear();
        }
    } pass(*this);
    for (const PointerSample& s : pointers) {
        processPointer(s);
        // The system was turned off by a handler, so the remaining samples are dropped.
        if (_forgetPointers) break;
    }
}

// The references into the map stay good while handlers run: onDisable puts off its clearing during
// a pass, and process refuses to be entered again.
void EventSystem::processPointer(const PointerSample& s) {
    Tracked& t = _pointers[s.pointerId];
    PointerEventData& e = t.data;
    e.pointerId = s.pointerId;
    e.button = s.button;
    // A pointer's first sample has no earlier position, so its delta is 0 instead of a jump from
    // the default one.
    e.delta = t.seen ? s.position - e.position : glm::vec2(0.0f);
    e.position = s.position;
    t.seen = true;

    const bool isTouch = s.pointerId >= 0;
    const bool isMouseLeft = s.pointerId == -1;
    GameObject* over = nullptr;
    // The other mouse buttons don't hover, so they skip the search for a hit until they are
    // pressed, released or held.
    if (isMouseLeft || isTouch || s.pressedThisFrame || s.releasedThisFrame || t.held) {
        // The topmost of raycastAll's hits.
        e.pointerCurrentRaycast = RaycastResult{};
        forEachHit(s.position, [&](RaycastResult&& hit) {
            e.pointerCurrentRaycast = std::move(hit);
            return false;
        });
        over = e.pointerCurrentRaycast.gameObject.get();
    }

    // Only the left button's pointer hovers for the mouse; a touch hovers while it is down.
    if (isMouseLeft || (isTouch && (t.held || s.pressedThisFrame))) hover(e, over);
    // Press is handled before release, so a sample carrying both still makes a complete click
    // within one frame.
    if (s.pressedThisFrame) {
        press(e, over);
        t.held = true;
    }
    // A release whose press this system never handled is ignored.
    if (s.releasedThisFrame && t.held) {
        // The target is read from the Ref again, since hover and press handlers may have destroyed
        // it.
        release(e, e.pointerCurrentRaycast.gameObject.get());
        t.held = false;
        if (isTouch) {
            // A lifted finger points at nothing: it leaves what it hovered and its entry is
            // removed. After the erase neither t nor e may be touched, hence the return below.
            // Mouse entries stay.
            hover(e, nullptr);
            _pointers.erase(s.pointerId);
        }
        return;
    }
    // In the frame of the press this does nothing, because press has set the delta to 0.
    if (t.held) drag(e);
}

// Moves the pointer's hover to "over", or to nothing when it is null, and keeps e.hovered as the
// list of objects that were sent an enter and not yet an exit.
void EventSystem::hover(PointerEventData& e, GameObject* over) {
    GameObject* previous = e.pointerEnter.get();
    if (!over || !previous) {
        // Leaving everything (or the previous object is gone): every hovered object gets its exit,
        // the hovered one first and then up its parents, as a move to empty space should read.
        const auto hovered = e.hovered;
        // Emptied before the exits go out, so the loop works from the copy and handlers see an
        // empty list.
        e.hovered.clear();
        auto wasHovered = [&](const GameObject* g) {
            return std::any_of(hovered.begin(), hovered.end(), [&](const Ref<GameObject>& r) { return r.get() == g; });
        };
        std::vector<Ref<GameObject>> order;
        for (GameObject* g = previous; g; g = g->parentObject())
            if (wasHovered(g)) order.emplace_back(g);
        // Adds hovered objects the parent walk didn't reach, as when the hovered object was
        // destroyed or moved to another parent.
        for (const auto& h : hovered)
            if (h && std::none_of(order.begin(), order.end(), [&](const Ref<GameObject>& r) { return r == h; })) order.push_back(h);
        for (const auto& g : order) execute(g.get(), PointerEventType::PointerExit, e);
        e.pointerEnter = {};
        // With no previous object there is no common ancestor, so the enters below run all the way
        // up to the root.
        previous = nullptr;
        if (!over) return;
    }
    if (previous == over) return;
    // Objects above both keep their hover: only the branches that changed get exit and enter.
    GameObject* common = commonAncestor(previous, over);
    // Moving from A/B/C to A/D sends exits to C and B and an enter to D, while A hears nothing.
    // Moving onto a child of the hovered object sends no exit at all.
    for (GameObject* g = previous; g && g != common; g = g->parentObject()) {
        std::erase_if(e.hovered, [&](const Ref<GameObject>& r) { return r.get() == g || r.empty(); });
        execute(g, PointerEventType::PointerExit, e);
    }
    // Set between the two loops: exit handlers still see the old object here, enter handlers the
    // new one.
    e.pointerEnter = over;
    for (GameObject* g = over; g && g != common; g = g->parentObject()) {
        e.hovered.emplace_back(g);
        execute(g, PointerEventType::PointerEnter, e);
    }
}

// Starts a click and a possible drag. The position and raycast of the press are stored because the
// current ones move on with the pointer.
void EventSystem::press(PointerEventData& e, GameObject* over) {
    e.eligibleForClick = true;
    e.delta = glm::vec2(0.0f);
    e.dragging = false;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;

    GameObject* target = executeHierarchy(over, PointerEventType::PointerDown, e);
    // Without a taker for the press itself, the click handler is remembered instead, so that
    // release has an object to compare with.
    if (!target) target = findHandler(over, PointerEventType::PointerClick);

    const double now = Time::unscaledTime();
    // Each gap is measured from the press before, so presses on one object at 0.0, 0.2 and 0.4
    // seconds count 1, 2 and 3, and one at 1.0 starts again at 1.
    if (target && e.lastPress.get() == target && now - e.clickTime < MULTI_CLICK_SECONDS) ++e.clickCount;
    else e.clickCount = 1;
    e.clickTime = static_cast<float>(now);

    e.pointerPress = target;
    e.rawPointerPress = over;
    e.lastPress = target;
    // Searched for separately, as the dragged object may differ from the pressed one, for example
    // a draggable panel around a button.
    e.pointerDrag = findHandler(over, PointerEventType::Drag);
}

// Sends the release, then the click, then the end of the drag, and clears the press. lastPress and
// clickTime are left in place for counting the next press.
void EventSystem::release(PointerEventData& e, GameObject* over) {
    execute(e.pointerPress.get(), PointerEventType::PointerUp, e);
    // A click needs the nearest click handler under the pointer to be the object that was pressed,
    // so sliding off before letting go gives none.
    GameObject* clickHandler = findHandler(over, PointerEventType::PointerClick);
    // Read only now, because the release handler may have destroyed the object.
    GameObject* pressed = e.pointerPress.get();
    if (pressed && pressed == clickHandler && e.eligibleForClick) execute(pressed, PointerEventType::PointerClick, e);
    if (e.dragging) execute(e.pointerDrag.get(), PointerEventType::EndDrag, e);
    e.eligibleForClick = false;
    e.dragging = false;
    e.pointerPress = {};
    e.rawPointerPress = {};
    e.pointerDrag = {};
}

// Runs while the pointer is held and sends nothing in a frame without movement.
void EventSystem::drag(PointerEventData& e) {
    GameObject* target = e.pointerDrag.get();
    if (!target || e.delta == glm::vec2(0.0f)) return;
    // Measured from where the press began, not per frame: with a threshold of 10, a total move of
    // (6, 8) is just enough.
    if (!e.dragging && glm::length(e.position - e.pressPosition) >= static_cast<float>(_pixelDragThreshold)) {
        execute(target, PointerEventType::BeginDrag, e);
        // Set after BeginDrag has gone out; the first Drag follows in the same call.
        e.dragging = true;
    }
    if (!e.dragging) return;
    // Skipped when one object is both pressed and dragged, so it keeps its press and can still be
    // clicked. On later frames the pressed object is already empty, and execute ignores null.
    if (e.pointerPress.get() != e.pointerDrag.get()) {
        // The drag wins over the press: the pressed object hears its release now and gets no click.
        execute(e.pointerPress.get(), PointerEventType::PointerUp, e);
        e.eligibleForClick = false;
        e.pointerPress = {};
        e.rawPointerPress = {};
    }
    // Looked up again, since the handlers above may have destroyed the target.
    if (GameObject* still = e.pointerDrag.get()) execute(still, PointerEventType::Drag, e);
}

}  // namespace engine
