// The renderer on a story-level-sized street (1,000 background buildings, 120 cars, 400 level
// buildings with their windows, 300 pickups, two spiders with trails):
//   BM_DrawListBuild   our own CPU work per frame, up to the GL calls (no GL context needed);
//   BM_WindowFrame     a whole frame in an off-screen 1280x720 window: the engine frame, the
//                      draw lists, the GL calls and Mesa's rasterising (glFinish'ed).
// Counters: drawCalls and instances per frame. Run the second with `taskset -c 0,1` for the
// two-core figure; it sets SDL_VIDEODRIVER=offscreen unless a driver is chosen already.
//   BM_SandboxFrame    the same whole frame on the physics sandbox street, played by the
//                      auto-swing driver, so each iteration is a frame further down the street.
// BACK=n and LEVEL=n in the environment change the building counts of the window frame, to
// see what the rasteriser spends where.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "dev/RenderGallery.h"
#include "dev/SandboxStreet.h"
#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderWorld.h"
#include "scenes/SceneIndex.h"
#include "scenes/Scenes.h"

namespace {

void EnableAllTrails(sky::GalleryScene& scene) {
    for (auto* parts : {&scene.player, &scene.rival})
        for (auto& t : parts->flyTrail)
            if (t) t->SetEnabled(true);
}

void BM_DrawListBuild(benchmark::State& state) {
    sky::Engine engine;
    auto& world = engine.AddSubsystem(std::make_unique<sky::RenderWorld>());
    sky::GalleryScene scene;
    engine.Construct(
        [&] { scene = sky::RenderGallery::Build(engine, sky::RenderGallery::StoryLevelSize()); });
    EnableAllTrails(scene);
    for (int i = 0; i < 120; ++i) engine.RunFrame(1.0f / 60.0f);  // trails and poses under way
    const sky::Camera* cam = scene.camera->GetComponent<sky::Camera>();
    sky::DrawList list;
    for (auto _ : state) {
        list.Build(world, *cam, 1280, 720);
        benchmark::DoNotOptimize(list.batches.data());
    }
    // Draw calls the GL back end makes for this list: one per non-empty batch, one per
    // skinned material slot, one each for sprites, particles and trails.
    int calls = 0;
    for (auto& b : list.batches) calls += !b.instances.empty();
    for (auto& s : list.skinned) calls += s.mesh->subMeshCount();
    calls += !list.sprites.empty() + !list.particles.empty() + !list.trailVertices.empty();
    state.counters["drawCalls"] = calls;
    state.counters["instances"] = static_cast<double>(list.instanceCount());
    state.counters["trailTriangles"] = static_cast<double>(list.trailVertices.size() / 3);
}
BENCHMARK(BM_DrawListBuild)->Unit(benchmark::kMillisecond);

void BM_WindowFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sky::Engine engine;
    sky::App app(engine);
    sky::WindowOptions options;
    options.paced = false;
    std::string error;
    if (!app.Open(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    sky::GalleryScene scene;
    auto size = sky::RenderGallery::StoryLevelSize();
    if (getenv("BACK")) size.backBuildings = atoi(getenv("BACK"));
    if (getenv("LEVEL")) size.levelBuildings = atoi(getenv("LEVEL"));
    engine.Construct([&] { scene = sky::RenderGallery::Build(engine, size); });
    EnableAllTrails(scene);
    for (int i = 0; i < 30; ++i) app.RunOneFrame();  // shaders compiled, buffers grown
    double build = 0, submit = 0;
    for (auto _ : state) {
        app.RunOneFrame();
        app.renderer().Finish();
        build += app.renderer().stats().buildMs;
        submit += app.renderer().stats().submitMs;
    }
    const auto& s = app.renderer().stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["buildMs"] = build / static_cast<double>(state.iterations());
    state.counters["submitMs"] = submit / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SandboxFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sky::Engine engine(1);
    sky::App app(engine);
    sky::WindowOptions options;
    options.paced = false;
    std::string error;
    if (!app.Open(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    sky::RegisterScenes(engine);
    engine.LoadSceneNow(sky::kSandboxScene);
    if (!sky::StartAutoSwing(engine)) {
        state.SkipWithError("the sandbox has no spider");
        return;
    }
    for (int i = 0; i < 60; ++i) app.RunOneFrame();  // shaders compiled, the run under way
    double build = 0, submit = 0, instances = 0;
    for (auto _ : state) {
        app.RunOneFrame();
        app.renderer().Finish();
        build += app.renderer().stats().buildMs;
        submit += app.renderer().stats().submitMs;
        instances += app.renderer().stats().instances;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["drawCalls"] = app.renderer().stats().drawCalls;
    state.counters["instances"] = instances / n;
    state.counters["buildMs"] = build / n;
    state.counters["submitMs"] = submit / n;
}
BENCHMARK(BM_SandboxFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
