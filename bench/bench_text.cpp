// Measuring text, the hot path of best fit: a line in the UI font alone, the same length in Japanese
// (every glyph from the fallback font), and a label's best-fit search over sizes 10 to 110 in each.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

const std::string LATIN = "SPELET ÄR SLUT";
const std::string JAPANESE = "ゲームオーバー、もう一度";

void measure(benchmark::State& state, const std::string& text) {
    const auto font = engine::Font::load(engine::Font::DEFAULT_FONT_PATH);
    for (auto _ : state) benchmark::DoNotOptimize(font->measure(text, 40.0f));
}

// A fresh text each round, so the best-fit cache never answers.
void bestFit(benchmark::State& state, const std::string& text) {
    engine::World world;
    auto& go = engine::GameObject::create("Label", std::make_unique<engine::RectTransform>());
    go.getComponent<engine::RectTransform>()->setSizeDelta({500, 200});
    auto& label = go.addComponent<engine::Text>();
    label.setBestFit(true);
    label.setMinSize(10);
    label.setMaxSize(110);
    bool flip = false;
    for (auto _ : state) {
        label.setText(flip ? text : text + " ");
        flip = !flip;
        benchmark::DoNotOptimize(label.resolvedFontSize());
    }
}

}  // namespace

BENCHMARK_CAPTURE(measure, latin, LATIN);
BENCHMARK_CAPTURE(measure, japanese_from_fallback, JAPANESE);
BENCHMARK_CAPTURE(bestFit, latin, LATIN);
BENCHMARK_CAPTURE(bestFit, japanese_from_fallback, JAPANESE);
BENCHMARK_MAIN();
