// The helpers scene as a person sees it: bulbs whose glow and figures follow their flickering lights, a
// cube that turns, a checker projected from above, and a probe whose printed share is the red share of
// the board on screen.
#include "game/gallery/helpers/CoverageProbe.h"

#include "tests/game/gl/GalleryFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <algorithm>

namespace {

using engine::Color;
using engine::GameObject;
using game_shots::colorAt;
using game_shots::colorDistance;
using game_shots::PixelRect;
using game_shots::rgb;
using game_shots::shareNear;

class HelpersScreens : public game_shots::GalleryFrameTest {
protected:
    static GameObject& object(const char* name) {
        GameObject* go = GameObject::find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    static std::string figure(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", value);
        return text;
    }
    // The pixels between two world corners, as the main camera shows them.
    static PixelRect between(const glm::vec3& a, const glm::vec3& b) {
        const glm::vec2 p = toScreen(a), q = toScreen(b);
        return {static_cast<int>(std::lround(std::min(p.x, q.x))), static_cast<int>(std::lround(std::min(p.y, q.y))),
                static_cast<int>(std::lround(std::max(p.x, q.x))), static_cast<int>(std::lround(std::max(p.y, q.y)))};
    }
    // Drawn frames until the probe has finished two more measurements, so the last one saw drawn frames only.
    void measureDrawn(CoverageProbe& probe) {
        const int before = probe.measurements();
        for (int frame = 0; frame < 200 && probe.measurements() < before + 2; ++frame) drawFrame();
        ASSERT_GE(probe.measurements(), before + 2);
    }

    const Color discRed{0.9f, 0.2f, 0.2f, 1.0f};
};

TEST_F(HelpersScreens, BulbsGlowAndReadAsTheirLightsFlicker) {
    bootScene("helpers");
    advance(2);
    float flameBefore = 0.0f;
    for (int round = 0; round < 2; ++round) {
        auto frame = shot(round == 0 ? "flicker-a" : "flicker-b");
        struct Bulb {
            const char* name;
            const char* label;
            const char* caption;
            float lowest, highest;
            float full;  // the intensity at which the bulb glows in its whole colour
        };
        const Bulb bulbs[] = {{"Flame Bulb", "Flame Label", "LightFlicker2  ", 1.0f, 7.0f, 7.0f},  // 4 +- 3
                              {"Noise Bulb", "Noise Label", "LightFlicker  ", 3.0f, 6.0f, 6.0f}};  // half to whole of 6
        for (const Bulb& b : bulbs) {
            GameObject& go = object(b.name);
            const float intensity = go.getComponent<engine::Light>()->intensity();
            EXPECT_GE(intensity, b.lowest) << b.name;
            EXPECT_LE(intensity, b.highest) << b.name;
            const Color seen = colorAt(*frame, toScreen(go.transform().position()));
            // Unlit: the bulb's colour (1, 0.8, 0.35) from 15 % at no light to whole at full light.
            const float k = 0.15f + 0.85f * std::clamp(intensity / b.full, 0.0f, 1.0f);
            const Color meant(1.0f * k, 0.8f * k, 0.35f * k, 1.0f);
            EXPECT_LT(colorDistance(seen, meant), 0.04f) << b.name << " glows " << rgb(seen) << " for " << intensity;
            auto* label = GameObject::find("Canvas")->transform().find(b.label);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->gameObject().getComponent<engine::Text>()->text(), b.caption + figure(intensity));
        }
        const float flame = object("Flame Bulb").getComponent<engine::Light>()->intensity();
        if (round == 1) {
            EXPECT_GT(std::fabs(flame - flameBefore), 0.05f) << "the flame moved on in a third of a second";
        }
        flameBefore = flame;
        advance(20);
    }
}

TEST_F(HelpersScreens, TheCubeTurnsAndTheCheckerLiesOverTheSphere) {
    bootScene("helpers");
    advance(2);
    auto first = shot("turn-a");
    advanceSeconds(1.0);
    auto second = shot("turn-b");

    const PixelRect cube = between({-2.9f, -0.9f, 0.0f}, {-1.1f, 0.9f, 0.0f});
    int changed = 0;
    for (int y = cube.y0; y < cube.y1; ++y)
        for (int x = cube.x0; x < cube.x1; ++x) changed += colorDistance(first->getPixel(x, y), second->getPixel(x, y)) > 0.1f ? 1 : 0;
    EXPECT_GT(changed, cube.width() * cube.height() / 10) << "a second later the cube shows another face";

    // The checker's two colours, lit: both fill a good part of the sphere's middle.
    const glm::vec2 centre = toScreen({2.0f, 0.0f, 0.0f});
    const PixelRect sphere{static_cast<int>(centre.x) - 35, static_cast<int>(centre.y) - 35, static_cast<int>(centre.x) + 35,
                           static_cast<int>(centre.y) + 35};
    int dark = 0, light = 0;
    for (int y = sphere.y0; y < sphere.y1; ++y)
        for (int x = sphere.x0; x < sphere.x1; ++x) {
            const Color c = second->getPixel(x, y);
            if (c.b > c.r + 0.25f) ++dark;            // the blue squares
            else if (c.r > 0.6f && c.g > 0.6f) ++light;  // the pale ones
        }
    const int all = sphere.width() * sphere.height();
    EXPECT_GT(dark, all / 5) << "blue squares";
    EXPECT_GT(light, all / 5) << "pale squares";

    // Projected from above over the sphere's 2.2-wide box, six squares span the whole width: a row across
    // the middle meets square edges at even steps (the sphere's own coordinates would meet at its pole).
    // A row may run along a square's own edge, so three rows a little apart are read and one must show it.
    const float left = toScreen({2.0f - 0.8f * 1.1f, 0.0f, 0.0f}).x, right = toScreen({2.0f + 0.8f * 1.1f, 0.0f, 0.0f}).x;
    bool evenSquares = false;
    std::string rows;
    for (int dy : {-9, 0, 9}) {
        std::vector<int> edges;
        int last = 0;
        for (int x = static_cast<int>(left); x < static_cast<int>(right); ++x) {
            const Color c = second->getPixel(x, static_cast<int>(centre.y) + dy);
            const int kind = c.b > c.r + 0.25f ? 1 : (c.r > 0.6f && c.g > 0.6f ? 2 : 0);
            if (kind != 0 && last != 0 && kind != last) edges.push_back(x);
            if (kind != 0) last = kind;
        }
        int shortest = 1 << 20, longest = 0;
        for (std::size_t i = 1; i < edges.size(); ++i) {
            shortest = std::min(shortest, edges[i] - edges[i - 1]);
            longest = std::max(longest, edges[i] - edges[i - 1]);
        }
        evenSquares = evenSquares || (edges.size() >= 4 && longest * 2 < shortest * 3);
        rows += " [" + std::to_string(edges.size()) + " edges, " + std::to_string(shortest) + " to " + std::to_string(longest) + " px]";
    }
    EXPECT_TRUE(evenSquares) << "squares of one size across the middle:" << rows;
}

TEST_F(HelpersScreens, TheProbesFigureIsTheRedShareOfTheBoard) {
    bootScene("helpers");
    auto& probe = *object("Probe Camera").getComponent<CoverageProbe>();
    const glm::vec3 board = object("Board").transform().position();
    // The inner rectangle the probe samples: the board (its view) less an eighth of each side.
    const PixelRect inner = between(board - glm::vec3(1.05f, 1.05f, 0.0f), board + glm::vec3(1.05f, 1.05f, 0.0f));

    float shares[2] = {0.0f, 0.0f};
    // The disc is smallest at 0 s (and every 8 s) and largest at 4 s: measure around 8 s and 12 s.
    const double around[2] = {7.7, 11.7};
    for (int i = 0; i < 2; ++i) {
        advanceSeconds(around[i] - engine::Time::time());
        measureDrawn(probe);
        auto frame = shot(i == 0 ? "probe-small" : "probe-large");
        shares[i] = probe.lastShare();
        const float onScreen = shareNear(*frame, discRed, 0.12f, inner);
        EXPECT_NEAR(shares[i], onScreen, 0.06f) << "the probe's share against the red pixels counted in " << inner;
        char text[64];
        std::snprintf(text, sizeof text, "red covers %.0f%% of the probe's frame", shares[i] * 100.0f);
        EXPECT_EQ(GameObject::find("Canvas")->transform().find("Coverage Label")->gameObject().getComponent<engine::Text>()->text(), text);
    }
    EXPECT_LT(shares[0], 0.15f);
    EXPECT_GT(shares[1], 0.6f);
}

}  // namespace
