// Every language of the game as a player sees it on the 540x960 phone: the victory band and the open
// settings card, with each word inside its box (measured on the text layout the drawing uses), drawn
// with ink, and Japanese and Chinese drawn from the fallback font rather than as empty boxes.
#include "tests/game/gl/GameFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"
#include "tests/game/hud/SettingsPanelParts.h"

#include "game/map/hud/UIGameMenuCanvas.h"

#include "framework/localization/Localization.h"
#include "framework/localization/LocalizationInterface.h"

#include "engine/core/GameObject.h"
#include "engine/platform/SystemLocale.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using game_shots::PixelRect;
using game_shots::screenRectOf;
using settings_test::SettingsPanelParts;

struct Language {
    const char* code;     // as a device gives it
    bool fromFallback;    // its words need glyphs DejaVu lacks
};

const Language LANGUAGES[] = {
    {"en-US", false}, {"tr-TR", false}, {"es-ES", false}, {"fr-FR", false}, {"de-DE", false}, {"it-IT", false},
    {"pt-BR", false}, {"nl-NL", false}, {"ru-RU", false}, {"sv-SE", false}, {"ja-JP", true},  {"zh-CN", true},
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.code; }

class LanguageScreens : public game_shots::GameFrameTest, public ::testing::WithParamInterface<Language> {};

// Pixels that differ between two frames inside a rectangle, as a share of it.
float changedShare(const engine::Texture& a, const engine::Texture& b, PixelRect area) {
    area = area.clippedTo(a);
    int changed = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) changed += game_shots::colorDistance(a.getPixel(x, y), b.getPixel(x, y)) > 0.2f ? 1 : 0;
    return area.width() > 0 && area.height() > 0 ? static_cast<float>(changed) / static_cast<float>(area.width() * area.height()) : 0.0f;
}

// Every line as the label draws it stays inside its rectangle, and none is cut off at the bottom.
::testing::AssertionResult fitsItsBox(const engine::Text& text) {
    const engine::TextLayoutResult drawn = text.layout();
    const engine::Rect box = engine::rectTransformOf(text.gameObject())->rect();
    const float size = static_cast<float>(text.resolvedFontSize());
    const auto all = engine::TextLayout::breakLines(text.resolvedFont(), text.text(), size,
                                                   text.horizontalOverflow() == engine::Text::HorizontalWrapMode::Wrap
                                                       ? std::optional<float>(box.width)
                                                       : std::nullopt);
    constexpr float tolerance = 1e-3f;
    if (drawn.lines.size() != all.size())
        return ::testing::AssertionFailure() << "'" << text.text() << "': " << all.size() - drawn.lines.size() << " line(s) cut off";
    if (drawn.height > box.height + tolerance)
        return ::testing::AssertionFailure() << "'" << text.text() << "' is " << drawn.height << " tall in a box " << box.height << " tall";
    for (const engine::TextLine& line : drawn.lines)
        if (line.width > box.width + tolerance || line.origin.x < box.x - tolerance)
            return ::testing::AssertionFailure() << "'" << line.text << "' is " << line.width << " wide in a box " << box.width << " wide";
    return ::testing::AssertionSuccess() << "'" << text.text() << "' at " << text.resolvedFontSize();
}

// Where the label's lines are drawn, in screen pixels: from its layout, mapped through its rectangle.
PixelRect linesOnScreen(const engine::Text& text) {
    const engine::TextLayoutResult drawn = text.layout();
    const engine::Rect box = engine::rectTransformOf(text.gameObject())->rect();
    const PixelRect screen = screenRectOf(*engine::rectTransformOf(text.gameObject()));
    if (drawn.lines.empty() || box.width <= 0 || box.height <= 0) return {};
    const engine::FontMetrics m = text.resolvedFont().metrics(static_cast<float>(text.resolvedFontSize()));
    float x0 = box.xMax(), x1 = box.x;
    for (const engine::TextLine& line : drawn.lines) {
        x0 = std::min(x0, line.origin.x);
        x1 = std::max(x1, line.origin.x + line.width);
    }
    const float y1 = drawn.lines.front().origin.y + m.ascent, y0 = drawn.lines.back().origin.y + m.descent;
    const float sx = static_cast<float>(screen.width()) / box.width, sy = static_cast<float>(screen.height()) / box.height;
    return {screen.x0 + static_cast<int>((x0 - box.x) * sx), screen.y0 + static_cast<int>((y0 - box.y) * sy),
            screen.x0 + static_cast<int>(std::ceil((x1 - box.x) * sx)), screen.y0 + static_cast<int>(std::ceil((y1 - box.y) * sy))};
}

TEST_P(LanguageScreens, TheVictoryBandAndTheSettingsCardFitTheirWordsAndDrawThem) {
    const Language& language = GetParam();
    bootGame();
    // The device's language, for this run only; the first frame's start-up reads it.
    Tovik::LocalizationInterface::setRunOverride(engine::SystemLocale::parse(language.code));
    advanceSeconds(2.5);
    ASSERT_EQ(Tovik::Localization::countryCode(), language.code);
    ASSERT_TRUE(Tovik::Localization::isLocalizationAvailable());

    SettingsPanelParts parts = SettingsPanelParts::find();
    ASSERT_TRUE(parts.panel->open());
    UIGameMenuCanvas* hud = engine::findObjectOfType<UIGameMenuCanvas>(true);
    ASSERT_NE(hud, nullptr);
    engine::Transform* victoryAt = hud->transform().find("Victory Panel");
    ASSERT_NE(victoryAt, nullptr);
    engine::GameObject* victory = &victoryAt->gameObject();
    victory->setActive(true);
    advanceSeconds(1.4);  // the band has slid in and holds

    auto textAt = [](engine::GameObject& root, const char* path) -> engine::Text& {
        engine::Transform* found = root.transform().find(path);
        if (!found || !found->gameObject().getComponent<engine::Text>()) throw std::logic_error(std::string("no text at ") + path);
        return *found->gameObject().getComponent<engine::Text>();
    };
    engine::GameObject& card = *parts.card;
    const std::vector<std::pair<engine::Text*, const char*>> labels = {
        {&textAt(*victory, "Band/Label"), "VICTORY"},
        {&textAt(*victory, "Band/Action/Label"), "NEXT"},
        {&textAt(card, "Title"), "SETTINGS"},
        {&textAt(card, "Rows/Sound/Label"), "SOUND"},
        {&textAt(card, "Rows/Haptics/Label"), "HAPTICS"},
        {parts.switchWord, "ON"},
        {&textAt(card, "Close/Label"), "CLOSE"},
    };
    auto withFallback = shot(std::string(language.code) + "-fallback");
    for (const auto& [text, key] : labels) {
        SCOPED_TRACE(key);
        EXPECT_EQ(text->text(), Tovik::Localization::localized(key));
        if (std::string(language.code) != "en-US") {
            EXPECT_NE(text->text(), key) << "translated";
        }
        EXPECT_TRUE(fitsItsBox(*text));
        const PixelRect ink = linesOnScreen(*text);
        EXPECT_GT(game_shots::shareNear(*withFallback, engine::Color(1, 1, 1, 1), 0.15f, ink), 0.08f) << "ink in " << ink;
    }

    // The taken land's line, which the code writes with the country's name in the language's order.
    EXPECT_TRUE(fitsItsBox(textAt(*victory, "Band/Detail")));

    if (!language.fromFallback) return;
    // The same frame with the fallback taken away: the words turn into the UI font's empty boxes, so
    // what was drawn before came from the fallback's glyphs.
    const engine::Font& font = labels.front().first->resolvedFont();
    auto uiFont = labels.front().first->font();
    ASSERT_NE(uiFont, nullptr);
    const std::shared_ptr<engine::Font> fallback = uiFont->fallback();
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(font.usesFallback(engine::decodeUtf8(labels.front().first->text()).front()));
    uiFont->setFallback(nullptr);
    auto boxes = shot(std::string(language.code) + "-boxes");
    uiFont->setFallback(fallback);
    for (const auto& [text, key] : labels) {
        const PixelRect ink = linesOnScreen(*text);
        EXPECT_GT(changedShare(*withFallback, *boxes, ink), 0.05f) << key << " in " << ink;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguageScreens, ::testing::ValuesIn(LANGUAGES),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             std::string name = info.param.code;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
