// Interface costs: building the draw list of a HUD-sized screen each frame, hit testing a
// touch, and drawing the code-made sprites once at start-up.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace sky;

// A play screen: labels, a dozen buttons with captions and icons, gauges and a panel
// tree, about the size of the in-game interface (N buttons).
void BuildHud(Engine& engine, int buttons) {
    GameObject& hud = ui::CreateCanvas(engine, "Hud", 0).gameObject();
    ui::AddText(
        ui::CreateRect(hud, "Level", Vec2(0, 1), Vec2(200, -60), Vec2(400, 80)).gameObject(),
        "Level 12", 60, Vec4(1));
    ui::AddText(
        ui::CreateRect(hud, "Score", Vec2(1, 1), Vec2(-200, -60), Vec2(400, 80)).gameObject(),
        "123456", 60, Vec4(1));
    for (int i = 0; i < buttons; ++i) {
        Button& b =
            ui::CreateButton(hud, "B", Vec2(0.5f), Vec2(-800 + (i % 8) * 200, -300 + (i / 8) * 200),
                             Vec2(160, 120), Vec4(0.2f, 0.4f, 0.9f, 1), "Go " + std::to_string(i));
        RectTransform& icon = ui::CreateRect(b.gameObject(), "Icon", Vec2(1), Vec2(0), Vec2(40));
        ui::AddImage(icon.gameObject(), UiSprite::Star, Vec4(1, 0.9f, 0, 1));
    }
    Slider& s = ui::CreateSlider(hud, "Power", Vec2(1, 0), Vec2(-200, 420), Vec2(320, 44),
                                 Vec4(0, 0, 0, 0.5f), Vec4(1, 0.9f, 0, 1));
    s.SetValue(0.6f);
}

void BM_BuildDrawList(benchmark::State& state) {
    Engine engine;
    UiSystem& ui = engine.AddSubsystem(std::make_unique<UiSystem>(engine));
    BuildHud(engine, static_cast<int>(state.range(0)));
    engine.RunFrame(1.0f / 60.0f);
    size_t quads = ui.BuildDrawList().quads.size();  // fonts, sprites and glyphs made here
    for (auto _ : state) {
        quads = ui.BuildDrawList().quads.size();
        benchmark::DoNotOptimize(quads);
    }
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["ns_per_quad"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * quads,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildDrawList)->Arg(16)->Arg(64);

void BM_TapButton(benchmark::State& state) {
    Engine engine;
    UiSystem& ui = engine.AddSubsystem(std::make_unique<UiSystem>(engine));
    BuildHud(engine, static_cast<int>(state.range(0)));
    engine.RunFrame(1.0f / 60.0f);
    for (auto _ : state) {
        ui.PointerDown(1, Vec2(200, 300));
        ui.PointerUp(1, Vec2(200, 300));
        ui.ProcessInput();
    }
}
BENCHMARK(BM_TapButton)->Arg(16)->Arg(64);

void BM_NewAtlas(benchmark::State& state) {
    for (auto _ : state) {
        UiAtlas atlas;
        benchmark::DoNotOptimize(atlas.pixels());
    }
}
BENCHMARK(BM_NewAtlas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
