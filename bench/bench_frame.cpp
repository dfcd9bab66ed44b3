// Frame loop costs: dispatch per component, and spawning and removing small templates.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

namespace {

using namespace sky;

struct Empty : Component {
    void OnUpdate() override {}
};

// One frame with N objects each carrying one empty per-frame component. The frame time is
// below the physics step, so no step runs and this is the pure dispatch.
void BM_FrameDispatch(benchmark::State& state) {
    Engine engine;
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine.CreateObject("o").AddComponent<Empty>();
    engine.RunFrame(0.001f);
    for (auto _ : state) engine.RunFrame(0.001f);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000);

// Spawns 1,000 copies of a three-object template, runs a frame, removes them all and runs
// the frame that removes them.
void BM_SpawnAndRemove(benchmark::State& state) {
    Engine engine;
    Template recipe{"small", [](GameObject& root) {
                        root.AddComponent<Empty>();
                        GameObject& a = root.engine().CreateObject("a", &root);
                        a.AddComponent<Empty>();
                        root.engine().CreateObject("b", &root);
                    }};
    std::vector<GameObject*> spawned;
    spawned.reserve(1000);
    for (auto _ : state) {
        spawned.clear();
        for (int i = 0; i < 1000; ++i) spawned.push_back(&engine.Spawn(recipe, Vec3(0), Quat(1, 0, 0, 0)));
        engine.RunFrame(0.001f);
        for (GameObject* o : spawned) engine.Remove(*o);
        engine.RunFrame(0.001f);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["ns_per_template"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpawnAndRemove);

}  // namespace

BENCHMARK_MAIN();
