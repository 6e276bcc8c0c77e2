// The floating stick: its sizes from the reference resolution, where it appears, what a drag reports,
// the base following a far finger, a second finger taking it over, and release.
#include "tests/game/input/InputTestScene.h"

#include "game/input/VirtualJoystick.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventTrigger.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

namespace {

using input_tests::near2;
using State = VirtualJoystickState;

// Fixture for the stick and the images it drives. Tests either send input through the event system
// or call the handlers directly with an event made by at().
class Joystick : public input_tests::InputScene {
protected:
    // The stick over the whole screen, started (its first frame has run).
    VirtualJoystick& build(const std::function<void(VirtualJoystick&)>& configure = {}) {
        engine::RectTransform& area = stretched("TouchArea", canvas->transform());
        // A fully transparent image: it is there to give the area something for raycasts to hit,
        // not to be seen.
        area.gameObject().addComponent<engine::Image>().setColor(engine::Color(0, 0, 0, 0));
        trigger = &area.gameObject().addComponent<engine::EventTrigger>();
        engine::RectTransform& baseRect = rect("Joystick", area);
        base = &baseRect.gameObject().addComponent<engine::Image>();
        // The base and the knob appear right under the finger. As raycast targets they could take
        // presses meant for the touch area, which holds the trigger.
        base->setRaycastTarget(false);
        knob = &rect("Inside", baseRect).gameObject().addComponent<engine::Image>();
        knob->setRaycastTarget(false);
        engine::GameObject& holder = engine::GameObject::create("VirtualJoystick");
        VirtualJoystick& stick = holder.addComponent<VirtualJoystick>();
        stick.parent = trigger;
        stick.canvasScaler = scaler;
        stick.joystick = base;
        stick.joystickInside = knob;
        // Must run before the first frame, because start reads the settings then: it checks the
        // references, works out the sizes and registers on the trigger. A later change would miss
        // all of that.
        if (configure) configure(stick);
        frames(1);
        return stick;
    }
    // What a drag of the owning pointer to `at` sends.
    static engine::PointerEventData at(glm::vec2 position, int pointerId = -1) {
        engine::PointerEventData e;
        e.pointerId = pointerId;
        e.position = position;
        return e;
    }
    glm::vec2 basePosition() const { return glm::vec2(base->transform().position()); }
    // Local to the base, so it is the knob's shift from the base's centre wherever the base has
    // moved.
    glm::vec2 knobOffset() const { return glm::vec2(knob->transform().localPosition()); }

    engine::EventTrigger* trigger = nullptr;
    engine::Image* base = nullptr;
    engine::Image* knob = nullptr;
};

// Settings first, then the sizes expected from them, in canvas units.
struct SizeCase {
    const char* label;
    glm::vec2 reference;
    float screenRatio, insideRatio, deadZoneRatio, follow;
    float joystickSize, insideSize, deadZoneSize, insideMaxDistance, maxDistance;
};

class JoystickSizes : public Joystick, public testing::WithParamInterface<SizeCase> {};

// For the defaults the shorter side is 1080: base 1080 * 0.2 = 216, knob 216 * 0.5 = 108, dead
// zone 216 * 0.1 = 21.6, follow distance 1080 * 100 = 108000. The knob's travel is half the
// difference between base and knob, (216 - 108) / 2 = 54.
TEST_P(JoystickSizes, ComeFromTheShorterReferenceSide) {
    const SizeCase& c = GetParam();
    // Set before build, since the sizes are worked out once the stick starts.
    scaler->setReferenceResolution(c.reference);
    VirtualJoystick& stick = build([&](VirtualJoystick& s) {
        s.screenRatio = c.screenRatio;
        s.insideRatio = c.insideRatio;
        s.deadZoneRatio = c.deadZoneRatio;
        s.followDistanceScreenRatio = c.follow;
    });
    EXPECT_FLOAT_EQ(stick.joystickSize, c.joystickSize);
    EXPECT_FLOAT_EQ(stick.insideSize, c.insideSize);
    EXPECT_FLOAT_EQ(stick.deadZoneSize, c.deadZoneSize);
    EXPECT_FLOAT_EQ(stick.insideMaxDistance, c.insideMaxDistance);
    EXPECT_FLOAT_EQ(stick.maxDistance, c.maxDistance);
    for (engine::Image* image : {base, knob}) {
        const auto& r = static_cast<const engine::RectTransform&>(image->transform());
        const float side = image == base ? c.joystickSize : c.insideSize;
        EXPECT_TRUE(near2(r.sizeDelta(), {side, side})) << image->gameObject().name();
        // Anchors in the lower-left corner and a central pivot make sizeDelta the true size and
        // let the images be centred on a point.
        EXPECT_TRUE(near2(r.anchorMin(), {0, 0}));
        EXPECT_TRUE(near2(r.anchorMax(), {0, 0}));
        EXPECT_TRUE(near2(r.pivot(), {0.5f, 0.5f}));
        EXPECT_FALSE(image->enabled()) << "hidden until a press";
    }
}

// The first two cases swap the sides and must give equal sizes. OwnRatios tells the formulas
// apart: its travel is (240 - 96) / 2 = 72, whereas half the knob would be 48; with the defaults
// both come to 54.
INSTANTIATE_TEST_SUITE_P(
    VirtualJoystick, JoystickSizes,
    testing::Values(SizeCase{"PortraitDefaults", {1080, 1920}, 0.2f, 0.5f, 0.1f, 100.0f, 216, 108, 21.6f, 54, 108000},
                    SizeCase{"LandscapeTakesTheHeight", {1920, 1080}, 0.2f, 0.5f, 0.1f, 100.0f, 216, 108, 21.6f, 54, 108000},
                    SizeCase{"OwnRatios", {1000, 800}, 0.3f, 0.4f, 0.25f, 0.5f, 240, 96, 60, 72, 400}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.label); });

// ElementsAre checks the order and the number too, so a handler registered twice would fail here.
TEST_F(Joystick, StartRegistersPressReleaseAndDragOnTheArea) {
    build();
    std::vector<engine::PointerEventType> types;
    for (const auto& entry : trigger->triggers()) types.push_back(entry.eventID);
    EXPECT_THAT(types, testing::ElementsAre(engine::PointerEventType::PointerDown, engine::PointerEventType::PointerUp,
                                            engine::PointerEventType::Drag));
}

// The press goes through the event system, so this also covers the path from raycast to trigger to
// stick.
TEST_F(Joystick, APressShowsTheStickCentredOnTheFinger) {
    VirtualJoystick& stick = build();
    input->pointerDown(input->nextFrame(), {300, 400});
    frames(1);
    EXPECT_TRUE(base->enabled());
    EXPECT_TRUE(knob->enabled());
    EXPECT_EQ(stick.startId, -1) << "the mouse's pointer";
    EXPECT_TRUE(near2(stick.startPosition, {300, 400}));
    EXPECT_TRUE(near2(basePosition(), {300, 400}));
    EXPECT_TRUE(near2(knobOffset(), {0, 0}));
    EXPECT_EQ(stick.state, State::DEAD_ZONE);
}

// The angle is in degrees, anticlockwise from the right, and negative below the horizontal. The
// knob's place is relative to the base.
struct DragCase {
    const char* label;
    glm::vec2 offset;  // from the press
    State state;
    glm::vec2 direction;
    float angle;
    glm::vec2 knob;
};

class JoystickDrags : public Joystick, public testing::WithParamInterface<DragCase> {};

// The press arrives through the event system, but the drag is handed to the stick directly, so the
// event system's drag threshold cannot hold back the small offsets.
TEST_P(JoystickDrags, ReportDirectionAngleStateAndMoveTheKnob) {
    const DragCase& c = GetParam();
    VirtualJoystick& stick = build();  // defaults at 1080 x 1920: dead zone 21.6, knob travel 54
    const glm::vec2 press(500, 900);
    input->pointerDown(input->nextFrame(), press);
    frames(1);
    auto e = at(press + c.offset);
    stick.onPointerMove(e);
    EXPECT_EQ(stick.state, c.state);
    EXPECT_TRUE(near2(stick.direction, c.direction));
    EXPECT_NEAR(stick.angle, c.angle, 1e-3f);
    EXPECT_TRUE(near2(knobOffset(), c.knob));
    EXPECT_TRUE(near2(basePosition(), press)) << "the default follow distance is never reached";
}

// Direction is reported inside the dead zone as well, so state alone tells whether the stick is in
// use. (30, -40) is 50 long, within the travel of 54, and moves the knob in full; longer drags are
// cut to 54 along their direction, as 54 * 0.7071 = 38.18 on each axis. A zero offset has no
// direction to normalise and gives (0, 0) and angle 0.
INSTANTIATE_TEST_SUITE_P(
    VirtualJoystick, JoystickDrags,
    testing::Values(DragCase{"InsideTheDeadZone", {10, 0}, State::DEAD_ZONE, {1, 0}, 0, {10, 0}},
                    DragCase{"JustPastTheDeadZone", {0, 30}, State::ACTIVE, {0, 1}, 90, {0, 30}},
                    DragCase{"DownAndRight", {30, -40}, State::ACTIVE, {0.6f, -0.8f}, -53.1301f, {30, -40}},
                    DragCase{"BeyondTheKnobsTravel", {-100, 0}, State::ACTIVE, {-1, 0}, 180, {-54, 0}},
                    DragCase{"FarUpLeft", {-3000, 3000}, State::ACTIVE, {-0.70710678f, 0.70710678f}, 135, {-38.1838f, 38.1838f}},
                    DragCase{"BackOnTheCentreHasNoDirection", {0, 0}, State::DEAD_ZONE, {0, 0}, 0, {0, 0}}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.label); });

TEST_F(Joystick, AFarFingerDrawsTheBaseAfterItAtTheFollowDistance) {
    VirtualJoystick& stick = build([](VirtualJoystick& s) { s.followDistanceScreenRatio = 0.1f; });  // 108
    input->pointerDown(input->nextFrame(), {300, 400});
    frames(1);
    auto near = at({400, 400});
    stick.onPointerMove(near);
    EXPECT_TRUE(near2(stick.startPosition, {300, 400})) << "100 is within 108";
    auto far = at({500, 400});
    stick.onPointerMove(far);
    // The finger is 200 from the base, 92 more than the allowed 108, so the base moves 92 towards
    // it: 300 + 92 = 392.
    EXPECT_TRUE(near2(stick.startPosition, {392, 400}));
    EXPECT_TRUE(near2(basePosition(), {392, 400}));
    EXPECT_FLOAT_EQ(glm::length(glm::vec2(500, 400) - stick.startPosition), 108.0f);
    EXPECT_TRUE(near2(stick.direction, {1, 0}));
    EXPECT_EQ(stick.state, State::ACTIVE);
    EXPECT_TRUE(near2(knobOffset(), {54, 0})) << "the offset is not recomputed after the base moved";
}

// The drag covers 100 pixels in five steps. Six frames take in the press and all the moves,
// leaving the finger 100 above the base with the knob stopped at 54; the seventh brings the lift.
TEST_F(Joystick, DragsAndReleaseThroughTheEventSystem) {
    VirtualJoystick& stick = build();
    input->drag(input->nextFrame(), {200, 300}, {200, 400}, 5);  // up on the sixth frame after the press
    frames(6);
    EXPECT_EQ(stick.state, State::ACTIVE);
    EXPECT_TRUE(near2(stick.direction, {0, 1}));
    EXPECT_NEAR(stick.angle, 90.0f, 1e-3f);
    EXPECT_TRUE(near2(knobOffset(), {0, 54}));
    frames(1);
    EXPECT_EQ(stick.state, State::INACTIVE);
    EXPECT_TRUE(near2(stick.direction, {0, 0}));
    EXPECT_EQ(stick.startId, -1);
    EXPECT_FALSE(base->enabled());
    EXPECT_FALSE(knob->enabled());
}

TEST_F(Joystick, ASecondFingerTakesTheStickOverAndEitherLiftReleasesIt) {
    VirtualJoystick& stick = build();
    std::uint64_t f = input->nextFrame();
    input->touchDown(f, 0, {200, 300});
    input->touchMove(f + 2, 0, {200, 340});  // past the drag threshold: drags begin
    input->touchDown(f + 3, 1, {700, 900});
    // Runs frames f to f + 3: the first finger's press, its move and the second finger's press,
    // which takes ownership and restarts the stick at its own point.
    frames(4);
    EXPECT_EQ(stick.startId, 1);
    EXPECT_TRUE(near2(stick.startPosition, {700, 900}));
    EXPECT_EQ(stick.state, State::DEAD_ZONE);
    f = input->nextFrame();
    input->touchMove(f, 0, {100, 340});
    frames(1);
    EXPECT_TRUE(near2(stick.startPosition, {700, 900}));
    EXPECT_EQ(stick.state, State::DEAD_ZONE) << "the first finger's drag is ignored";
    // 60 to the right is well past the dead zone of 21.6, and this finger owns the stick, so its
    // drag counts.
    input->touchMove(input->nextFrame(), 1, {760, 900});
    frames(1);
    EXPECT_EQ(stick.state, State::ACTIVE);
    EXPECT_TRUE(near2(stick.direction, {1, 0}));
    // Unlike a drag, a lift is not checked against the owner, so the stick is released although
    // the second finger is still down.
    input->touchUp(input->nextFrame(), 0);  // the first finger, which no longer owns it
    frames(1);
    EXPECT_EQ(stick.state, State::INACTIVE);
    EXPECT_EQ(stick.startId, -1);
    EXPECT_FALSE(base->enabled());
}

// An idle stick's startId is -1, the same as the mouse's id, so comparing ids would let this drag
// through. The inactive state is what has to stop it.
TEST_F(Joystick, ADragBeforeAnyPressIsIgnored) {
    VirtualJoystick& stick = build();
    // Remembered rather than assumed to be zero: no press has centred the knob yet.
    const glm::vec2 knobBefore = knobOffset();
    auto e = at({600, 600}, -1);  // the pointer id an idle stick holds
    stick.onPointerMove(e);
    EXPECT_EQ(stick.state, State::INACTIVE);
    EXPECT_TRUE(near2(stick.direction, {0, 0}));
    EXPECT_FLOAT_EQ(stick.angle, 0.0f);
    EXPECT_TRUE(near2(knobOffset(), knobBefore));
}

// No pointer-up is scripted, so the stick must reset itself, with the pointer still down as far as
// the input goes.
TEST_F(Joystick, ForcePointerUpReleasesAsALiftDoes) {
    VirtualJoystick& stick = build();
    input->pointerDown(input->nextFrame(), {300, 400});
    frames(1);
    auto e = at({300, 500});
    stick.onPointerMove(e);
    ASSERT_EQ(stick.state, State::ACTIVE);
    stick.forcePointerUp();
    EXPECT_EQ(stick.state, State::INACTIVE);
    EXPECT_TRUE(near2(stick.direction, {0, 0}));
    EXPECT_EQ(stick.startId, -1);
    EXPECT_FALSE(base->enabled());
    EXPECT_FALSE(knob->enabled());
}

// The camera stands away from the origin so that its world point differs from the raw screen
// point; a base placed at the screen coordinates would fail.
TEST_F(Joystick, WithAUiCameraTheBaseGoesToTheCamerasWorldPoint) {
    engine::GameObject& cameraObject = engine::GameObject::create("UiCamera");
    cameraObject.transform().setPosition({5, 0, -10});
    engine::Camera& camera = cameraObject.addComponent<engine::Camera>();
    VirtualJoystick& stick = build([&](VirtualJoystick& s) { s.uiCamera = &camera; });
    stick.setStartPosition({300, 400});
    const glm::vec3 expected = camera.screenToWorldPoint({300, 400, 0});
    // Measured in three dimensions, since near2 would ignore the depth.
    EXPECT_LT(glm::length(base->transform().position() - expected), 1e-3f);
    EXPECT_TRUE(near2(stick.startPosition, {300, 400})) << "kept as the screen point";
}

// The knob is removed in configure, before start runs. build() still returns normally, because the
// engine catches the exception.
TEST_F(Joystick, AMissingSettingStopsItsStartWithWhatToDo) {
    build([](VirtualJoystick& s) { s.joystickInside = nullptr; });
    EXPECT_EQ(log.count(engine::LogLevel::Error,
                        "[VirtualJoystick::start] joystickInside is not set: give the joystick its touch area (parent), canvas "
                        "scaler, base (joystick) and knob (joystickInside)."),
              1)
        << "the exception ends the callback and is logged";
    // Start must check all its settings before it registers anything, or a half-set stick would go
    // on receiving presses.
    EXPECT_TRUE(trigger->triggers().empty()) << "nothing registered";
}

}  // namespace
