/*
 * Plays scripted input through the engine and checks what game code reads from Input in each
 * frame. A ScriptedInputDriver holds events by frame number, built from text, from a file or by
 * calls; the InputModule reads it as the world advances, and Input answers for the current frame.
 * Events can be scheduled for the next unread frame or later, and frames already read are refused.
 * The later tests call poll() on the driver directly, without a world, to check its raw state, its
 * memory use and the parser's messages.
 */
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"

#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
using testing::HasSubstr;

namespace {

// A frame of the primary pointer as game code sees it.
struct PointerFrame {
    // `down` and `up` are the edges seen in this frame, `held` is the state at its end, so both
    // edges can be true together with either value of `held`.
    bool down, held, up;
    bool operator==(const PointerFrame&) const = default;
};

// Lets a failed comparison print readable frames. It sits in the same namespace as PointerFrame so
// that GoogleTest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const PointerFrame& f) {
    return os << "{down " << f.down << ", held " << f.held << ", up " << f.up << "}";
}

class InputTest : public testing_support::WorldTest {
protected:
    // Adds the module if the world has none yet. The driver is shared and handed back, so a test
    // can go on scheduling gestures while the world runs.
    std::shared_ptr<ScriptedInputDriver> install(std::shared_ptr<ScriptedInputDriver> driver) {
        world->moduleOrAdd<InputModule>().setDriver(driver);
        return driver;
    }
    std::shared_ptr<ScriptedInputDriver> install(const std::string& script) { return install(ScriptedInputDriver::fromText(script)); }

    // Runs `count` frames and returns what the primary pointer read in each.
    std::vector<PointerFrame> pointerFrames(int count) {
        // Steps a single frame at a time, because edges vanish with the next frame; advancing
        // `count` frames at once would leave just the last one to read.
        std::vector<PointerFrame> out;
        for (int i = 0; i < count; ++i) {
            frames(1);
            out.push_back({Input::getMouseButtonDown(0), Input::getMouseButton(0), Input::getMouseButtonUp(0)});
        }
        return out;
    }
};

constexpr PointerFrame NONE{false, false, false};
constexpr PointerFrame PRESS{true, true, false};
constexpr PointerFrame HOLD{false, true, false};
constexpr PointerFrame RELEASE{false, false, true};
// Pressed and released within one frame: both edges show although the button ends up not held.
constexpr PointerFrame TAP{true, false, true};

TEST_F(InputTest, PointerEdgesLastExactlyOneFrame) {
    // Frames count from 0, so the first entry read is an empty frame before the press on frame 1.
    install("1 pointer down 10 20\n"
            "4 pointer up\n");
    EXPECT_EQ(pointerFrames(6), (std::vector<PointerFrame>{NONE, PRESS, HOLD, HOLD, RELEASE, NONE}));
}

TEST_F(InputTest, PressAndReleaseOnOneFrameGiveBothEdges) {
    // A click quicker than a frame, and a release followed by a new press on one frame.
    auto driver = install(std::make_shared<ScriptedInputDriver>());
    // Events on one frame play in the order they were scheduled. Frame 0 ends released and reads
    // as TAP; frame 3 lifts and presses again, so it has both edges and still ends held.
    driver->pointerDown(0, {5, 5});
    driver->pointerUp(0);
    driver->pointerDown(2, {5, 5});
    driver->pointerUp(3);
    driver->pointerDown(3, {6, 6});
    EXPECT_EQ(pointerFrames(5), (std::vector<PointerFrame>{TAP, NONE, PRESS, {true, true, true}, HOLD}));
}

TEST_F(InputTest, ClickIsDownThenUpOnTheNextFrame) {
    // The click line names just the press; the release is scheduled by itself for frame 1.
    install("0 pointer click 30 40\n");
    EXPECT_EQ(pointerFrames(3), (std::vector<PointerFrame>{PRESS, RELEASE, NONE}));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(30, 40));
}

TEST_F(InputTest, DragPressesMovesInEvenStepsAndReleasesAfterwards) {
    // Pressed on frame 2 at the start point, then 4 steps of (25, -12.5) on frames 3 to 6, then
    // released on frame 7. The release has its own frame, so the end point is seen while the
    // button is still held.
    auto driver = install("2 pointer drag 100 100 200 50 4\n");
    std::vector<PointerFrame> seen;
    std::vector<glm::vec2> at;
    for (int i = 0; i < 9; ++i) {
        frames(1);
        seen.push_back({Input::getMouseButtonDown(0), Input::getMouseButton(0), Input::getMouseButtonUp(0)});
        at.push_back(Input::mousePosition());
    }
    EXPECT_EQ(seen, (std::vector<PointerFrame>{NONE, NONE, PRESS, HOLD, HOLD, HOLD, HOLD, RELEASE, NONE}));
    EXPECT_EQ(at, (std::vector<glm::vec2>{{0, 0}, {0, 0}, {100, 100}, {125, 87.5f}, {150, 75}, {175, 62.5f}, {200, 50}, {200, 50}, {200, 50}}));

    // The bot appends the next gesture while the run goes on; a touch drag drives the pointer the same way.
    const std::uint64_t start = driver->nextFrame();
    // Frames 0 to 8 have been read, so 9 is the earliest that can still be scheduled.
    EXPECT_EQ(start, 9u);
    // The return value is the release frame: press on 9, two steps on 10 and 11, lift on 12.
    EXPECT_EQ(driver->touchDrag(start, 3, {10, 10}, {10, 30}, 2), start + 3);
    EXPECT_EQ(pointerFrames(4), (std::vector<PointerFrame>{PRESS, HOLD, HOLD, RELEASE}));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 30));  // where the finger lifted
    // A finger that lifted is still listed on the frame of its lift, with phase Ended.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    // Frame 12 has been read by now, so `start` lies in the past.
    EXPECT_THAT([&] { driver->drag(start, {0, 0}, {1, 1}, 1); },
                testing::ThrowsMessage<std::invalid_argument>(HasSubstr("[ScriptedInputDriver::drag] Frame 9 has already been read")));
    EXPECT_THAT([&] { driver->drag(driver->nextFrame(), {0, 0}, {1, 1}, -2); },
                testing::ThrowsMessage<std::invalid_argument>(HasSubstr("[ScriptedInputDriver::drag] The drag needs 0 to 36000 frames")));
}

TEST_F(InputTest, PointerPositionFollowsMovesAndStays) {
    install("0 pointer down 100 200\n"
            "2 pointer move 300 260\n"
            "3 pointer up 310 270\n");
    std::vector<glm::vec2> seen;
    // Frame 1 has no event and repeats the last position. The release on frame 3 carries a
    // position of its own, which remains after the button is up.
    for (int i = 0; i < 5; ++i) {
        frames(1);
        seen.push_back(Input::mousePosition());
    }
    EXPECT_EQ(seen, (std::vector<glm::vec2>{{100, 200}, {100, 200}, {300, 260}, {310, 270}, {310, 270}}));
}

TEST_F(InputTest, OtherMouseButtonsAreIndependentOfThePointer) {
    // The `pointer` lines drive button 0, and `button 1` has its own state: each is pressed and
    // released while the other keeps its state.
    install("0 button 1 down\n"
            "1 pointer down 1 1\n"
            "2 button 1 up\n");
    frames(1);
    EXPECT_TRUE(Input::getMouseButtonDown(1));
    EXPECT_FALSE(Input::getMouseButton(0));
    frames(1);
    EXPECT_TRUE(Input::getMouseButton(1));
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    frames(1);
    EXPECT_TRUE(Input::getMouseButtonUp(1));
    EXPECT_TRUE(Input::getMouseButton(0));
    EXPECT_FALSE(Input::getMouseButton(2));
}

TEST_F(InputTest, TouchPhasesAndDeltas) {
    install("0 touch 7 down 10 10\n"
            "1 touch 7 move 15 12\n"
            "3 touch 7 up\n");
    struct Expected {
        TouchPhase phase;
        glm::vec2 position, delta;
    };
    // One entry per frame. The delta is the movement since the previous frame, (15, 12) - (10, 10)
    // = (5, 2), and falls back to zero on frame 2, where no event moves the finger.
    const std::vector<Expected> expected = {
        {TouchPhase::Began, {10, 10}, {0, 0}},
        {TouchPhase::Moved, {15, 12}, {5, 2}},
        {TouchPhase::Stationary, {15, 12}, {0, 0}},
        {TouchPhase::Ended, {15, 12}, {0, 0}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        frames(1);
        SCOPED_TRACE("frame " + std::to_string(i));
        ASSERT_EQ(Input::touchCount(), 1);
        const Touch t = Input::getTouch(0);
        EXPECT_EQ(t.fingerId, 7);
        EXPECT_EQ(t.phase, expected[i].phase);
        EXPECT_EQ(t.position, expected[i].position);
        EXPECT_EQ(t.deltaPosition, expected[i].delta);
    }
    // The ended touch was reported for one frame and is now gone from the list.
    frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, CanceledTouchIsReportedOnceAndReleasesThePointer) {
    install("0 touch 1 down 10 10\n"
            "2 touch 1 cancel\n");
    // Reads frames 0 and 1, so the next step is the one with the cancel.
    frames(2);
    EXPECT_TRUE(Input::getMouseButton(0));
    frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
    // To the primary pointer a cancel looks like an ordinary release; the touch phase is what
    // tells them apart.
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FirstTouchDrivesThePrimaryPointerUntilItLifts) {
    // Finger 1 lands first and owns the pointer. Finger 2 stays down beyond its lift and moves on
    // frame 4, the moment a wrong handover would show as a new press or a jump to (60, 60).
    install("0 touch 1 down 10 10\n"
            "1 touch 2 down 50 50\n"
            "2 touch 1 move 20 20\n"
            "3 touch 1 up\n"
            "4 touch 2 move 60 60\n");
    frames(1);
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 10));
    frames(1);  // a second finger changes nothing about the pointer
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 10));
    frames(1);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(20, 20));
    frames(1);
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(20, 20));
    frames(1);  // the remaining finger does not take over mid-gesture
    EXPECT_FALSE(Input::getMouseButton(0));
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    // Finger 2 is still a touch in its own right, and it has moved to index 0. Indices are
    // therefore no stable identity; fingerId is.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 2);
}

TEST_F(InputTest, KeyEdgesAndPress) {
    install("0 key down F1\n"
            "2 key up F1\n"
            "3 key press space\n");
    // Holds F1 in all three readings, but for space just the two edges.
    struct KeyFrame {
        bool f1Down, f1, f1Up, spaceDown, spaceUp;
        bool operator==(const KeyFrame&) const = default;
    };
    std::vector<KeyFrame> seen;
    for (int i = 0; i < 5; ++i) {
        frames(1);
        seen.push_back({Input::getKeyDown(KeyCode::F1), Input::getKey(KeyCode::F1), Input::getKeyUp(KeyCode::F1),
                        Input::getKeyDown(KeyCode::Space), Input::getKeyUp(KeyCode::Space)});
    }
    // `key press` on frame 3 puts the key down there and schedules its release for frame 4, as a
    // click does for the pointer.
    const std::vector<KeyFrame> expected = {
        {true, true, false, false, false},
        {false, true, false, false, false},
        {false, false, true, false, false},
        {false, false, false, true, false},
        {false, false, false, false, true},
    };
    // Compared as a plain bool, so a failure says that the lists differ but not where.
    EXPECT_TRUE(seen == expected);
    EXPECT_FALSE(Input::getKey(KeyCode::None));
}

TEST_F(InputTest, ScrollCountsOnItsFrameOnly) {
    // Scrolls on the same frame add up, 2 + 1 = 3, and the sum is not carried into the next frame.
    install("1 scroll 0 2\n"
            "1 scroll 0 1\n");
    frames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 0));
    frames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 3));
    frames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 0));
}

TEST_F(InputTest, WithoutModuleOrDriverNothingIsPressed) {
    // Queries must work before any InputModule exists, and again below with a module that has no
    // driver: both answer with nothing pressed instead of throwing.
    EXPECT_FALSE(Input::getMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    world->moduleOrAdd<InputModule>();
    frames(2);
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::mousePosition(), glm::vec2(0, 0));
}

TEST_F(InputTest, BadQueriesThrowWithTheMethodName) {
    // An empty script still counts as a driver. Mouse buttons are 0 to 2, so 3 is the first bad
    // one, and touch 0 is out of range while no finger is down.
    install(std::make_shared<ScriptedInputDriver>());
    frames(1);
    EXPECT_THAT([] { Input::getMouseButton(3); }, testing::ThrowsMessage<std::out_of_range>(HasSubstr("[Input::getMouseButton]")));
    EXPECT_THAT([] { Input::getTouch(0); }, testing::ThrowsMessage<std::out_of_range>(HasSubstr("[Input::getTouch]")));
}

TEST_F(InputTest, SchedulingAFrameAlreadyReadThrows) {
    auto driver = install(std::make_shared<ScriptedInputDriver>());
    frames(3);
    EXPECT_EQ(driver->nextFrame(), 3u);
    // Frames 0 to 2 have been read. An event for frame 2 could no longer be played, so it is
    // refused rather than dropped silently.
    EXPECT_THAT([&] { driver->pointerDown(2, {0, 0}); },
                testing::ThrowsMessage<std::invalid_argument>(HasSubstr("[ScriptedInputDriver::pointerDown] Frame 2 has already been read")));
    // The bot player's way: one frame ahead.
    driver->click(driver->nextFrame(), {4, 4});
    frames(1);
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    // The press on frame 3 has been played, but the click's release on frame 4 is still ahead.
    EXPECT_FALSE(driver->finished());
    frames(1);
    EXPECT_TRUE(driver->finished());
}

// The simulator's bot schedules one gesture after another for as long as it runs: the driver must hold
// what lies ahead, not everything it has played, and still play every gesture whole.
TEST(ScriptedInputDriverRun, HoldsOnlyTheEventsAheadOverALongRun) {
    // Polled directly, without a world, which makes one poll() one frame.
    ScriptedInputDriver driver;
    constexpr int GESTURES = 5000;
    constexpr int DRAG_FRAMES = 12;
    // A drag (a move and a press, the steps, a release), a click (a move, a press, a release), a key press.
    constexpr std::size_t EVENTS_PER_GESTURE = 2 + DRAG_FRAMES + 1 + 3 + 2;
    // The peak is sampled right after a gesture is scheduled, when the list is longest. It must
    // equal one gesture, 2 + 12 + 1 + 3 + 2 = 20 events; a driver that kept what it had played
    // would reach 5000 * 20 = 100000.
    std::size_t mostHeld = 0;
    int pointerReleases = 0, keyTaps = 0;
    // Lives outside the loop so that a release is recognised across gesture boundaries too.
    bool wasDown = false;
    for (int g = 0; g < GESTURES; ++g) {
        // For the first gesture the drag presses on frame 0 and releases on 13. The click and the
        // key press start on 15 and end on 16, so the pointer reads as up in between and the two
        // releases can be counted apart.
        const std::uint64_t release = driver.drag(driver.nextFrame(), {10, 10}, {200, 300}, DRAG_FRAMES);
        driver.click(release + 2, {50, 60});
        driver.keyPress(release + 2, KeyCode::F1);
        mostHeld = std::max(mostHeld, driver.heldEvents());
        while (!driver.finished()) {
            const RawInputState state = driver.poll();
            if (wasDown && !state.mouseButtons[0]) ++pointerReleases;
            wasDown = state.mouseButtons[0];
            // F1 is down for one polled frame per press, so counting the frames in which it is
            // held counts the presses.
            if (state.keys.test(static_cast<std::size_t>(KeyCode::F1))) ++keyTaps;
        }
    }
    EXPECT_EQ(mostHeld, EVENTS_PER_GESTURE);
    EXPECT_EQ(driver.heldEvents(), 0u);
    EXPECT_EQ(pointerReleases, 2 * GESTURES) << "every drag and every click is played to its release";
    EXPECT_EQ(keyTaps, GESTURES);
    EXPECT_EQ(driver.lastEventFrame(), driver.nextFrame() - 1) << "the last event's frame outlives the event";
}

TEST(ScriptedInputText, CommentsBlankLinesAndCaseAreAccepted) {
    auto driver = ScriptedInputDriver::fromText("# a drag\n"
                                                "\n"
                                                "  10 POINTER Down 100 200   # press\n"
                                                "20 pointer move 300.5 260\n"
                                                "30 pointer up\n"
                                                "40 key press escape\n");
    EXPECT_EQ(driver->lastEventFrame(), 41u);
    RawInputState at20;
    // 21 polls, for frames 0 to 20; the state kept is the one after the move.
    for (int f = 0; f <= 20; ++f) at20 = driver->poll();
    EXPECT_TRUE(at20.mouseButtons[0]);
    EXPECT_EQ(at20.mousePosition, glm::vec2(300.5f, 260));
}

TEST(ScriptedInputText, MistakesNameTheLine) {
    // `message` is the start of the error text after the method name, so it has to fit from its
    // first character, including the source name and the line number.
    struct Case {
        const char* script;
        const char* message;
    };
    // Blank lines count towards the line number, as the `Hyper` case shows. A drag of 5 steps from
    // frame 0 releases on frame 6, so a press on 6 is accepted and a second on 7 is not. In the
    // row with the huge frame number the step count is over its limit as well, yet the frame is
    // what gets reported: it is checked first. Adding 70958 to that frame would wrap round 64 bits
    // to 34957.
    const Case cases[] = {
        {"0 pointer down 1\n", "test:1: expected \"<frame> pointer down <x> <y>\""},
        {"x pointer down 1 2\n", "test:1: the frame \"x\" is not a number"},
        {"0 pointer down 1 2\n0 pointer down 3 4\n", "test:2: the pointer is already down"},
        {"0 pointer up\n", "test:1: the pointer is not down"},
        {"5 pointer move 1 2\n3 pointer move 1 2\n", "test:2: frame 3 comes after frame 5"},
        {"0 pointer wiggle\n", "test:1: pointer takes down, move, up, click or drag"},
        {"0 pointer drag 1 2 3 4\n", "test:1: expected \"<frame> pointer drag <x0> <y0> <x1> <y1> <frames>\""},
        {"0 pointer drag 1 2 3 4 -1\n", "test:1: the frame count must be 0 to 36000"},
        // Bounds the fuzzer found missing: a drag's steps are all scheduled at once, and frame + steps wrapped.
        {"0 pointer drag 0 0 1 1 100000000\n", "test:1: the frame count must be 0 to 36000"},
        {"0 touch 2 drag 0 0 1 1 36001\n", "test:1: the frame count must be 0 to 36000"},
        {"18446744073709515615 touch 2 drag 3 4 3 2 70958\n", "test:1: frame 18446744073709515615 is beyond the last frame a timeline may use (1099511627776)"},
        {"0 pointer drag 1 2 3 4 5\n2 pointer up\n", "test:2: the pointer is released by the click or drag on frame 6"},
        {"0 pointer drag 1 2 3 4 5\n6 pointer down 1 1\n7 pointer down 1 1\n", "test:3: the pointer is already down"},
        {"0 touch 2 drag 1 2 3 4 3\n1 touch 2 up\n", "test:2: finger 2 is lifted by its drag on frame 4"},
        {"0 joystick left\n", "test:1: unknown device \"joystick\""},
        {"0 touch 1 move 2 2\n", "test:1: finger 1 is not down"},
        {"0 touch 1 down 2 2\n0 touch 1 up\n", "test:2: finger 1 went down on this frame"},
        {"0 touch -1 down 2 2\n", "test:1: finger ids are 0 or more"},
        {"\n\n0 key down Hyper\n", "test:3: unknown key \"Hyper\""},
        {"0 key press A\n0 key down A\n", "test:2: key A is already down"},
        {"0 key up A\n", "test:1: key A is not down"},
        {"0 button 3 down\n", "test:1: button 3 does not exist"},
        {"0 scroll 1 y\n", "test:1: y \"y\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The second argument is the name that errors put before the line number, in place of a
        // file path.
        EXPECT_THAT([&] { ScriptedInputDriver::fromText(c.script, "test"); },
                    testing::ThrowsMessage<std::invalid_argument>(testing::StartsWith(std::string("[ScriptedInputDriver::fromText] ") + c.message)));
    }
}

TEST(ScriptedInputText, ClickReleasesBeforeTheNextFramesOwnLines) {
    // The release a click schedules for frame 1 comes before frame 1's own lines, so pressing again fits.
    auto driver = ScriptedInputDriver::fromText("0 pointer click 1 1\n1 pointer down 2 2\n");
    const RawInputState first = driver->poll();
    EXPECT_TRUE(first.mouseButtons[0]);
    EXPECT_FALSE(first.mouseButtonTaps[0]);
    const RawInputState second = driver->poll();
    // Both polls see the button held, so the state alone would hide the second press. The tap flag
    // carries what happened between them.
    EXPECT_TRUE(second.mouseButtons[0]);
    EXPECT_TRUE(second.mouseButtonTaps[0]);  // released and pressed again within the frame
    EXPECT_EQ(second.mousePosition, glm::vec2(2, 2));
}

TEST(ScriptedInputText, ReadsFromFileAndNamesIt) {
    const std::string path = testing::TempDir() + "input_script_test.txt";
    {
        std::ofstream out(path);
        out << "0 key down F12\n1 key up F11\n";
    }
    EXPECT_THAT([&] { ScriptedInputDriver::fromFile(path); },
                testing::ThrowsMessage<std::invalid_argument>(HasSubstr(path + ":2: key F11 is not down")));
    std::remove(path.c_str());
    EXPECT_THAT([&] { ScriptedInputDriver::fromFile(path); }, testing::ThrowsMessage<std::runtime_error>(HasSubstr("Cannot open")));
}

TEST(KeyCodeNames, NamesAndAliasesResolve) {
    // Case does not matter, a digit stands for its Alpha key, and short forms such as `Esc` and
    // `up` resolve to the same key as the full name.
    const std::pair<const char*, KeyCode> cases[] = {
        {"a", KeyCode::A},          {"Z", KeyCode::Z},          {"7", KeyCode::Alpha7},     {"Alpha0", KeyCode::Alpha0},
        {"space", KeyCode::Space},  {"Esc", KeyCode::Escape},   {"enter", KeyCode::Return}, {"Return", KeyCode::Return},
        {"up", KeyCode::UpArrow},   {"LeftArrow", KeyCode::LeftArrow}, {"f1", KeyCode::F1}, {"F12", KeyCode::F12},
    };
    for (const auto& [name, key] : cases) {
        SCOPED_TRACE(name);
        // Stops here for an unknown name, because the next line dereferences the optional.
        ASSERT_TRUE(keyCodeFromName(name).has_value());
        EXPECT_EQ(*keyCodeFromName(name), key);
    }
    EXPECT_FALSE(keyCodeFromName("F13").has_value());
    // KeyCode::None exists as a value, but its name is not accepted as a key.
    EXPECT_FALSE(keyCodeFromName("None").has_value());
    // Every key's own name leads back to it.
    for (int k = 1; k < KEY_CODE_COUNT; ++k) {
        const auto key = static_cast<KeyCode>(k);
        // An empty optional compares unequal to a key, so a key whose name does not resolve fails
        // here with that name printed.
        EXPECT_EQ(keyCodeFromName(keyCodeName(key)), key) << keyCodeName(key);
    }
}

}  // namespace
