// The world map as a player sees it: the continent's and the next country's names over the map, a
// pulsing ring on the land to play, a banner with confetti when a continent is conquered, and the
// go-to-war button clear of every land on an upright phone and on one lying on its side.
#include "tests/game/gl/GameFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "game/battle/GameManager.h"
#include "game/map/CameraManager.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/MapPart.h"
#include "game/map/look/ContinentCelebration.h"
#include "game/map/look/LandMarker.h"
#include "game/map/look/MapTitle.h"

#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using engine::Color;
using game_shots::colorAt;
using game_shots::colorDistance;
using game_shots::PixelRect;
using game_shots::rgb;
using game_shots::screenRectOf;
using game_shots::shareNear;

using MapScreens = game_shots::GameFrameTest;

engine::GameObject& objectNamed(const std::string& name) {
    for (engine::Transform* t : engine::findObjectsOfType<engine::Transform>(true))
        if (t->gameObject().name() == name) return t->gameObject();
    throw std::logic_error("[MapScreens::objectNamed] No object '" + name + "' in the scene.");
}

engine::Text& textNamed(const std::string& name) { return *objectNamed(name).getComponent<engine::Text>(); }

// Share of the text's box drawn in the text's colour: a name that shows.
float inkOf(const engine::Texture& image, const engine::Text& text) {
    return shareNear(image, text.color(), 0.12f, screenRectOf(*engine::rectTransformOf(text.gameObject())));
}

// Points on the marker's ring (midway between its radii), on the screen.
std::vector<glm::vec2> ringPoints(const LandMarker& marker) {
    const float scale = marker.transform().lossyScale().x;
    const float radius = 3.9f * scale;
    std::vector<glm::vec2> points;
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 12.0f;
        points.push_back(MapScreens::toScreen(marker.transform().position() + glm::vec3(std::cos(a), 0, std::sin(a)) * radius));
    }
    return points;
}

int ringPointsShown(const engine::Texture& image, const LandMarker& marker, const Color& ring) {
    int shown = 0;
    for (glm::vec2 p : ringPoints(marker)) shown += colorDistance(colorAt(image, p, 1), ring) < 0.3f ? 1 : 0;
    return shown;
}

// Every point of a land's two halves (their outlines' vertices), in the world.
std::vector<glm::vec3> landPoints(const LevelItem& land) {
    std::vector<glm::vec3> points;
    for (const MapPart* half : {land.myPart(), land.enemyPart()}) {
        const auto* filter = half->getComponent<engine::MeshFilter>();
        for (const glm::vec3& v : filter->mesh()->vertices()) points.push_back(half->transform().transformPoint(v));
    }
    return points;
}

// Lands of every continent whose points fall inside the button's rectangle, with the map camera on
// each continent's marker in turn; empty when every land is clear.
std::string landsUnderTheButton(const PixelRect& button) {
    std::string found;
    LevelManager* levels = LevelManager::instance();
    CameraManager* camera = CameraManager::instance();
    int checked = 0;
    for (const engine::Ref<LevelHandler>& continent : levels->createdLevelHandlers()) {
        camera->setDataAndInit(*continent);
        for (const engine::Ref<LevelItem>& land : continent->levelItems())
            for (const glm::vec3& p : landPoints(*land)) {
                const glm::vec2 s = MapScreens::toScreen(p);
                ++checked;
                if (s.x >= static_cast<float>(button.x0) && s.x <= static_cast<float>(button.x1) && s.y >= static_cast<float>(button.y0) &&
                    s.y <= static_cast<float>(button.y1))
                    found += continent->gameObject().name() + "/" + land->gameObject().name() + " at (" + std::to_string(s.x) + ", " +
                             std::to_string(s.y) + "); ";
            }
    }
    if (checked < 100) found += "only " + std::to_string(checked) + " points were checked";
    levels->currentLevelHandler() ? camera->setDataAndInit(*levels->currentLevelHandler()) : void();
    return found;
}

TEST_F(MapScreens, TheMapNamesTheContinentAndTheNextCountryAndRingsTheLandToPlay) {
    bootGame();
    advanceSeconds(2.5);
    ASSERT_EQ(GameManager::gameState(), GameState::MAP_VIEW);
    auto map = shot("map");

    engine::Text& continent = textNamed("Continent");
    engine::Text& land = textNamed("Land");
    EXPECT_EQ(continent.text(), "Europe");
    EXPECT_EQ(land.text(), "France");  // the first land's opponent
    EXPECT_GT(inkOf(*map, continent), 0.04f) << "the continent's name is drawn";
    EXPECT_GT(inkOf(*map, land), 0.04f) << "the country's name is drawn";
    EXPECT_GE(screenRectOf(*engine::rectTransformOf(land.gameObject())).height(), 30) << "readable on a phone";

    LandMarker* marker = engine::findObjectOfType<LandMarker>();
    ASSERT_NE(marker, nullptr);
    LevelItem* first = LevelManager::instance()->currentLevelHandler()->levelItems().front().get();
    EXPECT_EQ(marker->target(), first);
    ASSERT_TRUE(marker->shown());
    const glm::vec3 flag = first->enemyPart()->flagObject()->transform().position();
    EXPECT_LT(glm::length(glm::vec2(marker->transform().position().x - flag.x, marker->transform().position().z - flag.z)), 0.01f)
        << "on the half to conquer";
    const Color ring = marker->getComponent<engine::MeshRenderer>()->sharedMaterial()->color();
    EXPECT_GE(ringPointsShown(*map, *marker, ring), 8) << "the ring is drawn on the land";

    // It breathes: size and opacity change over a pulse.
    float smallest = 1e9f, largest = 0.0f, faintest = 1.0f, boldest = 0.0f;
    for (int i = 0; i < 12; ++i) {
        advanceSeconds(LandMarker::PULSE_SECONDS / 12.0);
        const float scale = marker->transform().localScale().x;
        const float alpha = marker->getComponent<engine::MeshRenderer>()->material()->color().a;
        smallest = std::min(smallest, scale), largest = std::max(largest, scale);
        faintest = std::min(faintest, alpha), boldest = std::max(boldest, alpha);
    }
    EXPECT_GT(largest - smallest, 0.15f);
    EXPECT_GT(boldest - faintest, 0.3f);

    // In a battle neither the ring nor the names show.
    GameManager::setGameState(GameState::BATTLE_ARENA);
    advanceSeconds(1.0);
    EXPECT_FALSE(marker->shown());
    // The battle's score header takes the same place at the top, so the title's own fade is what tells.
    auto* title = objectNamed("Map Title").getComponent<engine::CanvasGroup>();
    ASSERT_NE(title, nullptr);
    EXPECT_LT(title->alpha(), 0.05f) << "the names faded out";
}

TEST_F(MapScreens, AConqueredContinentIsCheeredWithABannerAndConfettiUntilTheMapMovesOn) {
    bootGame();
    advanceSeconds(2.5);
    LevelHandler* europe = LevelManager::instance()->currentLevelHandler();
    europe->init(europe->landCount() - 1);
    europe->setNextLevelItem();  // the last land won
    advanceSeconds(0.6);
    auto cheer = shot("celebration");

    ContinentCelebration* celebration = engine::findObjectOfType<ContinentCelebration>();
    ASSERT_NE(celebration, nullptr);
    EXPECT_TRUE(celebration->celebrating());
    engine::GameObject& banner = objectNamed("Banner");
    engine::Text& caption = *banner.getComponentInChildren<engine::Text>();
    EXPECT_EQ(caption.text(), "Europe conquered!");
    const PixelRect bannerRect = screenRectOf(*engine::rectTransformOf(banner));
    const Color bannerColour = banner.getComponent<engine::Image>()->color();
    EXPECT_GT(shareNear(*cheer, bannerColour, 0.12f, bannerRect.inset(8)), 0.4f) << "the banner in " << bannerRect;
    EXPECT_GT(shareNear(*cheer, caption.color(), 0.15f, bannerRect.inset(8)), 0.03f) << "its caption";
    LandMarker* marker = engine::findObjectOfType<LandMarker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->shown()) << "nothing is left to play on a conquered continent";

    int particles = 0, confettiOnScreen = 0;
    for (engine::ParticleSystem* confetti : engine::findObjectsOfType<engine::ParticleSystem>()) {
        if (confetti->gameObject().name().rfind("Confetti", 0) != 0) continue;
        particles += confetti->particleCount();
        for (const engine::Particle& p : confetti->particles()) {
            const glm::vec2 s = MapScreens::toScreen(confetti->worldPosition(p));
            if (s.x < 0 || s.y < 0 || s.x >= WIDTH || s.y >= HEIGHT) continue;
            confettiOnScreen += colorDistance(colorAt(*cheer, s, 0), p.color) < 0.3f ? 1 : 0;
        }
    }
    EXPECT_GT(particles, 30);
    EXPECT_LE(particles, 120) << "modest for a software rasteriser";
    EXPECT_GT(confettiOnScreen, 10) << "confetti drawn in its colours";

    // Gone by the time the next continent slides in.
    advanceSeconds(ContinentCelebration::SHOW_SECONDS);
    EXPECT_FALSE(celebration->celebrating());
    EXPECT_EQ(textNamed("Continent").text(), "Asia");
    advanceSeconds(1.5);  // the camera and the sea have arrived
    shot("next-continent");
}

TEST_F(MapScreens, TheGoToWarButtonCoversNoLandUprightOrOnItsSide) {
    bootGame();
    advanceSeconds(2.5);
    engine::GameObject& button = objectNamed("GoToWarButton");
    ASSERT_TRUE(button.activeInHierarchy());
    auto portrait = shot("portrait");
    const PixelRect upright = screenRectOf(*engine::rectTransformOf(button));
    EXPECT_GT(upright.width(), 200);
    EXPECT_EQ(landsUnderTheButton(upright), "");

    engine::Screen::setSize(HEIGHT, WIDTH);
    advance(2);  // the placement follows the screen, then the layout follows the placement
    const PixelRect onItsSide = screenRectOf(*engine::rectTransformOf(button));
    EXPECT_GT(onItsSide.width(), 200);
    EXPECT_LE(onItsSide.y1, WIDTH / 4) << "low on a screen on its side";
    EXPECT_EQ(landsUnderTheButton(onItsSide), "");
    // The same check sees a land where the button stood before it moved.
    EXPECT_NE(landsUnderTheButton(PixelRect{upright.x0 + 210, upright.y0, upright.x1 + 210, upright.y1}), "");
    engine::Screen::setSize(WIDTH, HEIGHT);
}

}  // namespace
