// The shipped game as a player sees it, from real pixels: the map, a held pull in a battle, the victory
// band, and a won land turning to the player's colour. Each check is also run on a frame where the thing
// must not show (before it happens, or after it has gone), so that none of them can pass by accident.
#include "tests/game/gl/GameFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "game/battle/AIController.h"
#include "game/battle/ControlGroup.h"
#include "game/battle/GameManager.h"
#include "game/battle/GroupController.h"
#include "game/map/FlagCreator.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/MapPart.h"
#include "game/map/hud/EndGamePanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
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

using GameScreens = game_shots::GameFrameTest;

const Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);

LevelHandler& continent() {
    LevelManager* levels = LevelManager::instance();
    LevelHandler* handler = levels ? levels->currentLevelHandler() : nullptr;
    if (!handler) throw std::logic_error("[GameScreens::continent] No continent is in play: boot the game scene first.");
    return *handler;
}

LevelItem& landAt(int index) { return *continent().levelItems().at(static_cast<std::size_t>(index)).get(); }

bool onScreen(glm::vec2 p, int margin = 3) {
    return p.x >= margin && p.y >= margin && p.x < GameScreens::WIDTH - margin && p.y < GameScreens::HEIGHT - margin;
}

bool inside(const PixelRect& r, glm::vec2 p) { return p.x >= r.x0 && p.x < r.x1 && p.y >= r.y0 && p.y < r.y1; }

// Points on the top of a map half, clear of its flag (which stands in the middle) and of `avoid`.
std::vector<glm::vec2> pointsOn(const MapPart& half, const PixelRect& avoid) {
    const engine::Bounds b = half.gameObject().getComponent<engine::MeshRenderer>()->bounds();
    std::vector<glm::vec2> points;
    for (const glm::vec2 off : {glm::vec2(0.45f, 0.45f), glm::vec2(-0.45f, 0.45f), glm::vec2(0.45f, -0.45f), glm::vec2(-0.45f, -0.45f)}) {
        const glm::vec2 s = GameScreens::toScreen(b.center + glm::vec3(b.extents.x * off.x, b.extents.y, b.extents.z * off.y));
        if (onScreen(s) && !inside(avoid, s)) points.push_back(s);
    }
    return points;
}

// Points on the first of the player's own halves that shows clear of `avoid`; all of them have the
// player's colour. The first land's may lie under the button when the continent fills the screen.
std::vector<glm::vec2> pointsOnThePlayersLand(const PixelRect& avoid) {
    for (const auto& land : continent().levelItems()) {
        std::vector<glm::vec2> points = pointsOn(*land->myPart(), avoid);
        if (!points.empty()) return points;
    }
    return {};
}

engine::GameObject& objectNamed(std::string_view name) {
    for (engine::RectTransform* rect : engine::findObjectsOfType<engine::RectTransform>(true))
        if (rect->gameObject().name() == name) return rect->gameObject();
    throw std::logic_error("[GameScreens::objectNamed] The HUD has no object named " + std::string(name) + ".");
}

EndGamePanel& victoryPanel() {
    for (EndGamePanel* panel : engine::findObjectsOfType<EndGamePanel>(true))
        if (panel->gameObject().name() == "Victory Panel") return *panel;
    throw std::logic_error("[GameScreens::victoryPanel] The HUD has no Victory Panel.");
}

// The largest share of `color` on the four strips, `margin` pixels wide, that run `gap` pixels outside
// the rectangle.
float shareAround(const engine::Texture& image, const Color& color, float tolerance, const PixelRect& r, int gap, int margin) {
    const PixelRect strips[] = {{r.x0 - gap - margin, r.y0 - gap - margin, r.x1 + gap + margin, r.y0 - gap},
                                {r.x0 - gap - margin, r.y1 + gap, r.x1 + gap + margin, r.y1 + gap + margin},
                                {r.x0 - gap - margin, r.y0 - gap, r.x0 - gap, r.y1 + gap},
                                {r.x1 + gap, r.y0 - gap, r.x1 + gap + margin, r.y1 + gap}};
    float share = 0.0f;
    for (const PixelRect& strip : strips) share = std::max(share, shareNear(image, color, tolerance, strip));
    return share;
}

// Colours counted on a 16-level grid per channel: a frame that shows a scene has many, and no single
// one of them covers most of it.
struct Spread {
    int distinct = 0;
    float largestShare = 1.0f;
};
Spread spreadOf(const engine::Texture& image) {
    std::map<int, int> counts;
    for (const Color& c : image.getPixels())
        ++counts[(static_cast<int>(c.r * 15.0f + 0.5f) << 8) | (static_cast<int>(c.g * 15.0f + 0.5f) << 4) |
                 static_cast<int>(c.b * 15.0f + 0.5f)];
    int largest = 0;
    for (const auto& [key, n] : counts) largest = std::max(largest, n);
    return {static_cast<int>(counts.size()), static_cast<float>(largest) / static_cast<float>(image.width() * image.height())};
}

// The map is flat and lit by one sun, so every half shows its land colour times one common gain (and
// clipped at 1). The gain is read off the player's own halves, the unclipped channels only.
struct LandLook {
    float gain = 1.0f;
    Color expected(const Color& albedo) const {
        return Color(std::min(1.0f, albedo.r * gain), std::min(1.0f, albedo.g * gain), std::min(1.0f, albedo.b * gain), 1.0f);
    }
};

::testing::AssertionResult landsShowTheirColours(const engine::Texture& image, const PixelRect& avoid) {
    LevelHandler& handler = continent();
    std::set<CountryType> countries;
    for (const auto& land : handler.levelItems())
        for (const MapPart* half : {land->myPart(), land->enemyPart()}) countries.insert(half->country());
    const CountryType player = handler.myCountryType();
    const Color playerAlbedo = FlagCreator::getMaterial(player)->color();

    float ratio = 0.0f;
    int channels = 0;
    for (const auto& land : handler.levelItems())
        for (const glm::vec2 p : pointsOn(*land->myPart(), avoid)) {
            const Color c = colorAt(image, p);
            for (auto [value, albedo] : {std::pair{c.r, playerAlbedo.r}, std::pair{c.g, playerAlbedo.g}, std::pair{c.b, playerAlbedo.b}})
                if (value < 0.98f && albedo > 0.05f) {
                    ratio += value / albedo;
                    ++channels;
                }
        }
    if (channels == 0) return ::testing::AssertionFailure() << "no point of the player's halves to read the light from";
    LandLook look;
    look.gain = ratio / static_cast<float>(channels);
    if (look.gain < 0.5f || look.gain > 2.5f)
        return ::testing::AssertionFailure() << "the player's land shows its colour times " << look.gain << ": not lit land";

    int checked = 0;
    for (const auto& land : handler.levelItems())
        for (const MapPart* half : {land->myPart(), land->enemyPart()}) {
            const Color own = look.expected(FlagCreator::getMaterial(half->country())->color());
            for (const glm::vec2 p : pointsOn(*half, avoid)) {
                const Color seen = colorAt(image, p);
                ++checked;
                if (colorDistance(seen, own) > 0.07f)
                    return ::testing::AssertionFailure() << land->gameObject().name() << " / " << half->gameObject().name() << " at ("
                                                         << p.x << ", " << p.y << ") shows " << rgb(seen) << ", its country's land is "
                                                         << rgb(own);
                for (CountryType other : countries) {
                    if (other == half->country()) continue;
                    const Color theirs = look.expected(FlagCreator::getMaterial(other)->color());
                    if (colorDistance(seen, theirs) < colorDistance(seen, own))
                        return ::testing::AssertionFailure() << half->gameObject().name() << " of " << land->gameObject().name()
                                                             << " looks more like country " << static_cast<int>(other);
                }
            }
        }
    if (checked < 12) return ::testing::AssertionFailure() << "only " << checked << " points of the lands are on the screen";
    return ::testing::AssertionSuccess() << checked << " points";
}

// A ring of points a few units outside the continent's lands: sea all round.
::testing::AssertionResult seaAroundTheLands(const engine::Texture& image, const PixelRect& avoid, const Color& landSeen,
                                             const Color& cameraBackground) {
    engine::Bounds all;
    bool first = true;
    for (const auto& land : continent().levelItems())
        for (const MapPart* half : {land->myPart(), land->enemyPart()}) {
            const engine::Bounds b = half->gameObject().getComponent<engine::MeshRenderer>()->bounds();
            if (first) all = b;
            else all.encapsulate(b);
            first = false;
        }
    const float margin = 8.0f;
    const glm::vec3 lo = all.min() - glm::vec3(margin, 0, margin), hi = all.max() + glm::vec3(margin, 0, margin);
    int checked = 0;
    for (int i = 0; i <= 4; ++i) {
        const float t = static_cast<float>(i) / 4.0f;
        const float x = lo.x + (hi.x - lo.x) * t, z = lo.z + (hi.z - lo.z) * t;
        for (const glm::vec3 w : {glm::vec3(x, lo.y, lo.z), glm::vec3(x, lo.y, hi.z), glm::vec3(lo.x, lo.y, z), glm::vec3(hi.x, lo.y, z)}) {
            const glm::vec2 s = GameScreens::toScreen(w);
            if (!onScreen(s) || inside(avoid, s)) continue;
            const Color c = colorAt(image, s);
            ++checked;
            const bool blue = c.b > c.r + 0.3f && c.b > c.g + 0.15f;
            if (!blue || colorDistance(c, landSeen) < 0.15f || colorDistance(c, cameraBackground) < 0.15f)
                return ::testing::AssertionFailure() << "at (" << s.x << ", " << s.y << ") beside the lands: " << rgb(c)
                                                     << ", not the sea's blue";
        }
    }
    if (checked < 8) return ::testing::AssertionFailure() << "only " << checked << " points around the lands are on the screen";
    return ::testing::AssertionSuccess() << checked << " points";
}

// The button's colour fills its rectangle around a light label, and stops at its edge.
::testing::AssertionResult buttonDrawn(const engine::Texture& image, const PixelRect& rect, const Color& color) {
    const float fill = shareNear(image, color, 0.06f, rect.inset(6));
    const float label = shareNear(image, WHITE, 0.15f, rect.inset(6));
    const float outside = shareAround(image, color, 0.06f, rect, 4, 8);
    if (fill < 0.6f || label < 0.03f || label > 0.4f || outside > 0.05f)
        return ::testing::AssertionFailure() << "in " << rect << ": " << fill << " of the button's colour " << rgb(color) << ", "
                                             << label << " of the label's white; " << outside << " of the colour outside";
    return ::testing::AssertionSuccess();
}

TEST_F(GameScreens, MapShowsTheSeaAroundTheLandsInTheirColoursAndTheGoToWarButton) {
    bootGame();
    advanceSeconds(2.5);  // past the 2 s after which the map view brings the go-to-war button at the latest
    auto map = shot("map");

    const Spread spread = spreadOf(*map);
    EXPECT_GT(spread.distinct, 40) << "a drawn map has many colours";
    EXPECT_LT(spread.largestShare, 0.5f);

    engine::GameObject& button = objectNamed("GoToWarButton");
    ASSERT_TRUE(button.activeInHierarchy());
    const PixelRect buttonRect = screenRectOf(*engine::rectTransformOf(button));
    const Color buttonColor = button.getComponent<engine::Image>()->color();
    EXPECT_GT(buttonRect.width(), 100);
    EXPECT_TRUE(buttonDrawn(*map, buttonRect, buttonColor));

    const PixelRect avoid = buttonRect.inset(-6);
    EXPECT_TRUE(landsShowTheirColours(*map, avoid));
    const std::vector<glm::vec2> playerPoints = pointsOnThePlayersLand(avoid);
    ASSERT_FALSE(playerPoints.empty());
    const Color playerLand = colorAt(*map, playerPoints.front());
    EXPECT_TRUE(seaAroundTheLands(*map, avoid, playerLand, engine::Camera::main()->backgroundColor()));

    // The same checks on a frame that shows nothing, and with the button's colour mistaken.
    const auto empty = engine::Texture::create(WIDTH, HEIGHT, Color::black());
    EXPECT_GT(spreadOf(*empty).largestShare, 0.99f);
    EXPECT_FALSE(landsShowTheirColours(*empty, avoid));
    EXPECT_FALSE(seaAroundTheLands(*empty, avoid, playerLand, engine::Camera::main()->backgroundColor()));
    EXPECT_FALSE(buttonDrawn(*empty, buttonRect, buttonColor));
    EXPECT_FALSE(buttonDrawn(*map, buttonRect, Color(0.2f, 0.3f, 0.92f, 1.0f)));
}

TEST_F(GameScreens, HeldPullDrawsTheAimLineFromTheGroupAwayFromTheFinger) {
    bootGame();
    playWithBot({.skill = 0.6, .idle = true, .seed = 1});  // it presses go-to-war, then leaves the pulling to us
    ASSERT_TRUE(advanceUntil([] { return GameManager::gameState() == GameState::PLAYING; }, 10 * 60));
    bot.reset();
    // The opponent's own aim line and arrow reach into our half; it sits this one out.
    AIController* opponent = engine::findObjectOfType<AIController>();
    ASSERT_NE(opponent, nullptr);
    opponent->gameObject().setActive(false);

    ControlGroup* group = nullptr;
    for (const auto& ref : landAt(0).groups())
        if (ref && ref->groupType() == GroupType::Player && ref->canMove()) {
            group = ref.get();
            break;
        }
    ASSERT_NE(group, nullptr) << "a ready group of the player's";
    GroupController* controller = engine::findObjectOfType<GroupController>();
    ASSERT_NE(controller, nullptr);
    engine::LineRenderer* line = controller->gameObject().getComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    const Color aimColor = line->sharedMaterial()->color();

    // Press on the group and pull back, away from the dividing line, and hold.
    const glm::vec3 centre = group->transform().position();
    const glm::vec3 fingerOnGround = centre + glm::vec3(2.0f, 0.0f, -9.0f);
    const glm::vec2 grip = toScreen(centre), finger = toScreen(fingerOnGround);
    auto beforePress = shot("before-press");
    scheduleDrag(grip, finger);
    advance(10);
    ASSERT_TRUE(controller->isSelected()) << "the press at (" << grip.x << ", " << grip.y << ") picked no group";
    auto held = shot("held-pull");
    ASSERT_EQ(line->positionCount(), 2);

    // The line runs from the group, opposite the finger, about as long as the pull.
    const std::vector<glm::vec3> ends = line->worldPositions();
    const glm::vec3 aim = ends[1] - ends[0];
    EXPECT_LT(glm::distance(ends[0], centre), 0.5f);
    EXPECT_LT(glm::dot(aim, fingerOnGround - centre), 0.0f) << "the aim points away from the finger";
    EXPECT_NEAR(glm::length(aim), glm::length(fingerOnGround - centre), 2.0f);

    auto linePixels = [&](const engine::Texture& image) -> ::testing::AssertionResult {
        for (float t : {0.25f, 0.4f, 0.55f, 0.7f, 0.8f}) {
            const glm::vec2 s = toScreen(ends[0] + aim * t);
            const Color c = colorAt(image, s, 1);
            if (colorDistance(c, aimColor) > 0.05f)
                return ::testing::AssertionFailure() << "at t = " << t << " (" << s.x << ", " << s.y << ") " << rgb(c)
                                                     << " instead of the aim line's " << rgb(aimColor);
        }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(linePixels(*held));
    EXPECT_FALSE(linePixels(*beforePress)) << "no line before the press";

    // Not on the finger's side of the group, not beside the line.
    const glm::vec3 across = glm::normalize(glm::cross(aim, glm::vec3(0, 1, 0))) * 2.0f;
    std::vector<glm::vec3> away;
    for (float t : {0.35f, 0.6f, 0.85f}) away.push_back(centre + (fingerOnGround - centre) * t);
    for (float t : {0.4f, 0.7f}) {
        away.push_back(ends[0] + aim * t + across);
        away.push_back(ends[0] + aim * t - across);
    }
    for (const glm::vec3& w : away) {
        const glm::vec2 s = toScreen(w);
        EXPECT_GT(colorDistance(colorAt(*held, s, 1), aimColor), 0.05f) << "the aim's colour at (" << s.x << ", " << s.y << ")";
    }
}

TEST_F(GameScreens, VictoryBandSlidesInWithItsLabelWhenThePlayerWinsTheFirstLand) {
    bootGame();
    playWithBot({.skill = 0.6, .idle = false, .seed = 1});
    ASSERT_TRUE(advanceUntil([] { return GameManager::gameState() == GameState::END_GAME; }, 60 * 60));
    ASSERT_EQ(GameManager::winningTeam, Teams::PLAYER);
    bot.reset();

    EndGamePanel& panel = victoryPanel();
    auto start = shot("band-starts");
    advanceSeconds(EndGamePanel::SLIDE_DELAY + EndGamePanel::SLIDE_SECONDS + 0.1);
    auto slidIn = shot("band-in");
    ASSERT_TRUE(panel.gameObject().activeInHierarchy());
    engine::Transform* band = panel.bandTransform();
    ASSERT_NE(band, nullptr);
    const PixelRect rect = screenRectOf(static_cast<engine::RectTransform&>(*band));
    const Color bandColor = band->gameObject().getComponent<engine::Image>()->color();
    advanceSeconds(EndGamePanel::HOLD_SECONDS + 0.2);
    auto gone = shot("band-gone");

    // Across the screen's width in the middle: the band's colour with the white label on it.
    EXPECT_LE(rect.x0, 2);
    EXPECT_GE(rect.x1, WIDTH - 2);
    EXPECT_GT(rect.height(), 60);
    auto bandShown = [&](const engine::Texture& image) {
        const float fill = shareNear(image, bandColor, 0.1f, rect.inset(4));
        const float label = shareNear(image, WHITE, 0.15f, rect.inset(4));
        if (fill < 0.6f || label < 0.02f || label > 0.4f)
            return ::testing::AssertionFailure() << "in " << rect << ": " << fill << " of the band's colour " << rgb(bandColor) << ", "
                                                 << label << " of the label's white";
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(bandShown(*slidIn));
    // The label sits in the middle: its strokes are there and not at the ends of the band.
    EXPECT_GT(shareNear(*slidIn, WHITE, 0.15f, {WIDTH / 4, rect.y0 + 8, WIDTH * 3 / 4, rect.y1 - 8}), 0.05f);
    EXPECT_LT(shareNear(*slidIn, WHITE, 0.15f, {4, rect.y0 + 8, WIDTH / 8, rect.y1 - 8}), 0.01f);
    // Still off to the left when the fight has just ended, and gone once the panel has hidden itself.
    EXPECT_FALSE(bandShown(*start));
    EXPECT_LT(shareNear(*start, bandColor, 0.1f, rect.inset(4)), 0.05f);
    EXPECT_FALSE(panel.gameObject().activeInHierarchy());
    EXPECT_LT(shareNear(*gone, bandColor, 0.1f, rect.inset(4)), 0.05f);
}

TEST_F(GameScreens, WonLandTurnsFromTheEnemyColourToThePlayersOnTheMap) {
    bootGame();
    advance(2);
    auto before = shot("map-before");
    playWithBot({.skill = 0.6, .idle = false, .seed = 1});
    ASSERT_TRUE(advanceUntil([] { return GameManager::gameState() == GameState::END_GAME; }, 60 * 60));
    ASSERT_EQ(GameManager::winningTeam, Teams::PLAYER);
    bot.reset();  // nobody presses go-to-war again: the camera stays on the map
    // Back on the map at 1 s, taken over at 2 s, then the 2 s blend.
    advanceSeconds(2.0 + MapPart::COLOR_BLEND_SECONDS + 0.5);
    auto after = shot("map-after");

    const PixelRect avoid = screenRectOf(*engine::rectTransformOf(objectNamed("GoToWarButton"))).inset(-6);
    LevelItem& won = landAt(0);
    LevelItem& untouched = landAt(1);
    ASSERT_EQ(won.enemyCountryType(), won.myCountryType()) << "the enemy half belongs to the player now";
    const std::vector<glm::vec2> playerPoints = pointsOnThePlayersLand(avoid);
    const std::vector<glm::vec2> takenPoints = pointsOn(*won.enemyPart(), avoid);
    const std::vector<glm::vec2> controlPoints = pointsOn(*untouched.enemyPart(), avoid);
    ASSERT_FALSE(playerPoints.empty());
    ASSERT_GE(takenPoints.size(), 3u);
    ASSERT_FALSE(controlPoints.empty());
    const Color playerBefore = colorAt(*before, playerPoints.front());
    const Color playerAfter = colorAt(*after, playerPoints.front());
    EXPECT_LT(colorDistance(playerBefore, playerAfter), 0.03f) << "the camera is back where it was";

    for (const glm::vec2 p : takenPoints) {
        const Color was = colorAt(*before, p), is = colorAt(*after, p);
        EXPECT_GT(colorDistance(was, playerBefore), 0.2f)
            << "at (" << p.x << ", " << p.y << ") before: " << rgb(was) << ", the enemy's land";
        EXPECT_LT(colorDistance(is, playerAfter), 0.04f) << "at (" << p.x << ", " << p.y << ") after: " << rgb(is) << ", the player's "
                                                        << rgb(playerAfter);
        EXPECT_GT(colorDistance(was, is), 0.2f);
    }
    // The next land is still the enemy's.
    for (const glm::vec2 p : controlPoints)
        EXPECT_LT(colorDistance(colorAt(*before, p), colorAt(*after, p)), 0.03f) << "at (" << p.x << ", " << p.y << ")";
}

// The floor of a half as the battle camera shows it: the median over a grid of points across it, most of
// which fall between the groups.
Color floorColorOf(const engine::Texture& image, const MapPart& half) {
    const engine::Bounds b = half.gameObject().getComponent<engine::MeshRenderer>()->bounds();
    std::vector<float> r, g, bl;
    for (float x : {-0.6f, -0.3f, 0.0f, 0.3f, 0.6f})
        for (float z : {-0.6f, -0.3f, 0.0f, 0.3f, 0.6f}) {
            const glm::vec2 s = GameScreens::toScreen(b.center + glm::vec3(b.extents.x * x, b.extents.y + 0.1f, b.extents.z * z));
            const Color c = colorAt(image, s);
            r.push_back(c.r);
            g.push_back(c.g);
            bl.push_back(c.b);
        }
    auto median = [](std::vector<float>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return Color(median(r), median(g), median(bl), 1.0f);
}

TEST_F(GameScreens, ALandPlayedAgainShowsTheLineBetweenItsTwoCountriesAsItDidTheFirstTime) {
    bootGame();
    playWithBot({.skill = 0.6, .idle = false, .seed = 1});
    const auto state = [](GameState s) { return [s] { return GameManager::gameState() == s; }; };
    // The tutorial, then the second land, whose first battle is the one to compare with.
    ASSERT_TRUE(advanceUntil(state(GameState::END_GAME), 120 * 60));
    ASSERT_TRUE(advanceUntil(state(GameState::PLAYING), 60 * 60));
    LevelItem& second = landAt(1);
    ASSERT_EQ(continent().currentLevelItem(), &second);
    auto first = shot("first-battle");
    const Color firstMine = floorColorOf(*first, *second.myPart());
    const Color firstTheirs = floorColorOf(*first, *second.enemyPart());
    ASSERT_GT(colorDistance(firstMine, firstTheirs), 0.15f) << rgb(firstMine) << " against " << rgb(firstTheirs);

    ASSERT_TRUE(advanceUntil(state(GameState::END_GAME), 120 * 60));
    ASSERT_EQ(GameManager::winningTeam, Teams::PLAYER);
    // An idle player loses the third land, and the second is in play again.
    bot.emplace(input, BotSettings{.skill = 0.6, .idle = true, .seed = 1});
    ASSERT_TRUE(advanceUntil(state(GameState::PLAYING), 60 * 60));
    ASSERT_TRUE(advanceUntil(state(GameState::END_GAME), 120 * 60));
    ASSERT_EQ(GameManager::winningTeam, Teams::ENEMY);
    bot.emplace(input, BotSettings{.skill = 0.6, .idle = false, .seed = 1});
    ASSERT_TRUE(advanceUntil(state(GameState::PLAYING), 60 * 60));
    ASSERT_EQ(continent().currentLevelItem(), &second);

    auto again = shot("played-again");
    const Color mine = floorColorOf(*again, *second.myPart());
    const Color theirs = floorColorOf(*again, *second.enemyPart());
    EXPECT_GT(colorDistance(mine, theirs), 0.15f) << "no line between the halves: " << rgb(mine) << " and " << rgb(theirs);
    EXPECT_LT(colorDistance(mine, firstMine), 0.05f) << rgb(mine) << ", the first time " << rgb(firstMine);
    EXPECT_LT(colorDistance(theirs, firstTheirs), 0.05f) << rgb(theirs) << ", the first time " << rgb(firstTheirs);
}

}  // namespace
