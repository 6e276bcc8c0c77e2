/*
 * Checks two components that adapt the game to the device it runs on. The device manager logs a
 * description of the machine and lowers the target frame rate when the model or name matches an
 * entry in its lists. The safe area component sets a panel's anchors to the usable part of the
 * screen, once at creation and again on a later frame when the orientation, size or area has
 * changed. Both work on process-wide engine state such as the frame rate, screen and build kind,
 * so the tests set the values they depend on, and the safe area fixture puts its own changes back.
 */
#include "framework/scenes/DeviceManager.h"
#include "framework/scenes/SafeArea.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;

class DeviceManagerTest : public testing_support::WorldTest {
protected:
    Tovik::DeviceManager& manager = engine::GameObject::create("Device").addComponent<Tovik::DeviceManager>();
};

TEST_F(DeviceManagerTest, InfoBlockListsTheDeviceWithAHashedIdentifierOnly) {
    manager.debugDeviceInfo();
    // A single message keeps the block together; the checks below compare it as one string with
    // line breaks.
    ASSERT_EQ(log.lines().size(), 1u);  // one message
    const std::string& block = log.lines()[0].text;
    const engine::DeviceInfo& d = engine::SystemInfo::device();
    const std::vector<std::string> expected = {
        "*******************", "*** Device Info ***", "Device Model: " + d.deviceModel, "Device Name: " + d.deviceName,
        "Device Unique Identifier: " + d.deviceUniqueIdentifier, "*** Graphics Info ***",
        "Graphics Device Name: " + d.graphics.deviceName, "Graphics Device Type: " + d.graphics.deviceType,
        "Graphics Memory Size: " + std::to_string(d.graphics.memorySize),
        "Graphics Shader Level: " + std::to_string(d.graphics.shaderLevel),
        "Max Texture Size Model: " + std::to_string(d.graphics.maxTextureSize), "*** Processor Info ***",
        "Processor Frequency: " + std::to_string(d.processorFrequency), "Processor Count: " + std::to_string(d.processorCount),
        "Processor Type: " + d.processorType, "System Memory Size Model: " + std::to_string(d.systemMemorySize),
        "*******************"};
    std::string joined;
    // The line break goes in front of every entry but the first, so the expected block has none at
    // its end.
    for (const auto& line : expected) joined += (joined.empty() ? "" : "\n") + line;
    EXPECT_EQ(block, joined);
    EXPECT_EQ(d.deviceUniqueIdentifier.size(), 40u);
    // The machine's own id never reaches the log.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string raw;
        // Either file may be absent on the machine that runs the test, in which case the read
        // fails and that path is skipped.
        if (in >> raw && !raw.empty()) {
            EXPECT_THAT(block, testing::Not(HasSubstr(raw))) << path;
        }
    }
}

TEST_F(DeviceManagerTest, ListedModelOrNameDropsTheFrameRateOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> half, quarter, eighth;
        const char* model;
        const char* deviceName;
        bool lowered;
    };
    // An entry matches when it occurs anywhere in the model or the name, whatever the case:
    // "sm-A10" is found in "Samsung SM-A105F". One match in any of the three lists is enough.
    const std::vector<Case> cases = {
        {"model, any case", {"sm-A10"}, {}, {}, "Samsung SM-A105F", "Phone", true},
        {"name only", {}, {"pixel"}, {}, "Linux PC", "Ada's Pixel 3a", true},
        {"third list", {}, {}, {"REDMI"}, "Xiaomi Redmi 9", "x", true},
        {"two lists match", {"redmi"}, {"xiaomi"}, {}, "Xiaomi Redmi 9", "x", true},
        {"no match", {"iphone"}, {"galaxy s7"}, {"nokia"}, "Samsung SM-A105F", "Phone", false},
        {"empty lists", {}, {}, {}, "Samsung SM-A105F", "Phone", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The rate is global, so each case starts again from 60; otherwise the 30 left by an
        // earlier case would hide a missing change.
        engine::Time::setTargetFrameRate(60);
        manager.setDeviceLists(c.half, c.quarter, c.eighth);
        manager.setPerformanceAdaptation(c.model, c.deviceName);
        if (c.lowered) {
            // The expected rate is 30 whichever list matched, and a match in two lists still gives
            // one log line.
            EXPECT_EQ(engine::Time::targetFrameRate(), 30);
            std::string model = c.model;
            // The log shows the model in lower case, even when it was the name that matched. The
            // cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF.
            for (char& ch : model) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_THAT(log.texts(), testing::ElementsAre("[DeviceManager::setPerformanceAdaptation] 30 FPS Set. Device Model: " + model));
        } else {
            EXPECT_EQ(engine::Time::targetFrameRate(), 60);
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

TEST_F(DeviceManagerTest, InitializeLogsTheBlockThenAdaptsToThisMachine) {
    // Listing this machine's own model makes the match certain wherever the test runs.
    manager.setDeviceLists({engine::SystemInfo::device().deviceModel}, {}, {});
    manager.initialize();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_THAT(log.lines()[0].text, testing::StartsWith("*******************\n*** Device Info ***"));
    EXPECT_THAT(log.lines()[1].text, testing::StartsWith("[DeviceManager::setPerformanceAdaptation] 30 FPS Set."));
    EXPECT_EQ(engine::Time::targetFrameRate(), 30);
}

class SafeAreaTest : public testing_support::WorldTest {
protected:
    // Debug builds are development runs by default; these tests choose for themselves.
    SafeAreaTest() : _wasDevelopment(engine::Application::isDevelopmentBuild()) {
        engine::Application::setDevelopmentBuild(false);
        engine::Screen::setSize(1000, 2000);
        engine::Screen::setOrientation(engine::ScreenOrientation::Portrait);
        engine::Screen::setSafeArea({0, 100, 1000, 1800});
    }
    ~SafeAreaTest() override {
        // The simulated device is a static member shared by all panels and would otherwise carry
        // over into later tests.
        Tovik::SafeArea::Sim = Tovik::SimDevice::None;
        engine::Application::setDevelopmentBuild(_wasDevelopment);
        engine::Screen::reset();
    }
    const bool _wasDevelopment;
    // Made inactive so that the settings are in place when it wakes.
    Tovik::SafeArea& makePanel(bool conformX = true, bool conformY = true, bool logging = true) {
        // The object is created with a RectTransform because the component needs one to set
        // anchors on; without it the component reports an error.
        engine::GameObject& go = engine::GameObject::create("Panel", std::make_unique<engine::RectTransform>());
        go.setActive(false);
        auto& area = go.addComponent<Tovik::SafeArea>();
        area.ConformX = conformX;
        area.ConformY = conformY;
        area.Logging = logging;
        go.setActive(true);
        return area;
    }
    static glm::vec2 anchorMin(const Tovik::SafeArea& a) { return a.panel()->anchorMin(); }
    static glm::vec2 anchorMax(const Tovik::SafeArea& a) { return a.panel()->anchorMax(); }
    // Counts how often a panel was fitted by counting its log lines. Panels made with logging off
    // do not show up here.
    int fits() const {
        int n = 0;
        for (const auto& t : log.texts()) n += t.rfind("New safe area applied to ", 0) == 0;
        return n;
    }
};

TEST_F(SafeAreaTest, FitsTheAnchorsToTheSafeAreaAtCreation) {
    auto& area = makePanel();
    EXPECT_FLOAT_EQ(anchorMin(area).x, 0.0f);
    // Anchors are fractions of the screen: the area starts at 100 of 2000, which is 0.05, and ends
    // at 100 + 1800 = 1900, which is 0.95.
    EXPECT_FLOAT_EQ(anchorMin(area).y, 0.05f);
    EXPECT_FLOAT_EQ(anchorMax(area).x, 1.0f);
    EXPECT_FLOAT_EQ(anchorMax(area).y, 0.95f);
    EXPECT_EQ(log.count("New safe area applied to Panel: x=0, y=100, w=1000, h=1800 on full extents w=1000, h=2000"), 1);
    frames(3);
    EXPECT_EQ(fits(), 1);  // nothing changed, nothing refitted
}

TEST_F(SafeAreaTest, UnconformedAxisSpansTheScreen) {
    // The area is inset on both axes, so ignoring one axis makes a visible difference: x runs from
    // 50 to 950 of 1000, while the ignored y covers 0 to 1.
    engine::Screen::setSafeArea({50, 100, 900, 1800});
    auto& noY = makePanel(true, false);
    EXPECT_FLOAT_EQ(anchorMin(noY).x, 0.05f);
    EXPECT_FLOAT_EQ(anchorMax(noY).x, 0.95f);
    EXPECT_FLOAT_EQ(anchorMin(noY).y, 0.0f);
    EXPECT_FLOAT_EQ(anchorMax(noY).y, 1.0f);
    EXPECT_EQ(noY.lastSafeArea(), (engine::ScreenRect{50, 100, 900, 1800}));  // the area as read, not as fitted
    auto& noX = makePanel(false, true, false);
    EXPECT_FLOAT_EQ(anchorMin(noX).x, 0.0f);
    EXPECT_FLOAT_EQ(anchorMax(noX).x, 1.0f);
    EXPECT_FLOAT_EQ(anchorMin(noX).y, 0.05f);
}

TEST_F(SafeAreaTest, RefitsOnTheNextFrameAfterRotationResizeOrNewArea) {
    auto& area = makePanel();
    // Only the orientation changes here, which shows that a refit does not depend on the rectangle
    // being different.
    engine::Screen::setOrientation(engine::ScreenOrientation::PortraitUpsideDown);  // same rectangle
    frames(1);
    EXPECT_EQ(fits(), 2);
    EXPECT_EQ(area.lastOrientation(), engine::ScreenOrientation::PortraitUpsideDown);
    // Size and orientation change before the same frame and lead to one refit, not two.
    engine::Screen::setSize(2000, 1000);  // the safe area becomes the full screen
    engine::Screen::setOrientation(engine::ScreenOrientation::LandscapeLeft);
    frames(1);
    EXPECT_EQ(fits(), 3);
    EXPECT_EQ(area.lastScreenSize(), glm::ivec2(2000, 1000));
    EXPECT_FLOAT_EQ(anchorMin(area).y, 0.0f);
    engine::Screen::setSafeArea({100, 0, 1800, 1000});
    frames(1);
    EXPECT_EQ(fits(), 4);
    // The inset is now measured against the new width: 100 of 2000 is 0.05.
    EXPECT_FLOAT_EQ(anchorMin(area).x, 0.05f);
}

TEST_F(SafeAreaTest, SimulatedPhoneOnlyInDevelopmentRuns) {
    engine::Screen::setSize(1125, 2436);
    Tovik::SafeArea::Sim = Tovik::SimDevice::iPhoneX;
    // The simulated phone is set, but the build is not a development one, so the setting has no
    // effect on this panel.
    auto& release = makePanel();
    EXPECT_FLOAT_EQ(anchorMin(release).y, 0.0f);  // the real (full) safe area

    engine::Application::setDevelopmentBuild(true);
    auto& portrait = makePanel();
    EXPECT_NEAR(anchorMin(portrait).y, 0.04187192f, 1e-6);
    // The stored areas hold an offset and a size, so the upper anchor is their sum, about 0.9458.
    EXPECT_NEAR(anchorMax(portrait).y, 0.04187192f + 0.9039409f, 1e-6);
    EXPECT_NEAR(anchorMax(portrait).x, 1.0f, 1e-6);

    struct Case {
        Tovik::SimDevice device;
        Tovik::SafeArea::NormalizedAreas areas;
    };
    // Wider than tall, so the panels below use the second entry of each device's areas, the one
    // for landscape.
    engine::Screen::setSize(2436, 1125);
    for (const Case& c : {Case{Tovik::SimDevice::iPhoneXsMax, Tovik::SafeArea::NSA_iPhoneXsMax},
                          Case{Tovik::SimDevice::Pixel3XL_LSL, Tovik::SafeArea::NSA_Pixel3XL_LSL},
                          Case{Tovik::SimDevice::Pixel3XL_LSR, Tovik::SafeArea::NSA_Pixel3XL_LSR}}) {
        Tovik::SafeArea::Sim = c.device;
        // A new panel is made for each device because fitting happens at creation; no frame runs
        // in this loop.
        auto& landscape = makePanel();
        const engine::ScreenRect& n = c.areas[1];
        EXPECT_NEAR(anchorMin(landscape).x, n.x, 1e-6);
        EXPECT_NEAR(anchorMin(landscape).y, n.y, 1e-6);
        EXPECT_NEAR(anchorMax(landscape).x, n.x + n.width, 1e-6);
        EXPECT_NEAR(anchorMax(landscape).y, n.y + n.height, 1e-6);
    }
}

TEST_F(SafeAreaTest, WithoutARectTransformItSaysSoAndRemovesItsObject) {
    engine::GameObject& plain = engine::GameObject::create("PlainObject");
    plain.addComponent<Tovik::SafeArea>();
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Cannot apply safe area - no RectTransform found on PlainObject"), 1);
    // The error is logged while the component is being added, but the object is looked for only
    // after a frame has passed.
    frames(1);
    EXPECT_EQ(engine::GameObject::find("PlainObject"), nullptr);
}

}  // namespace
