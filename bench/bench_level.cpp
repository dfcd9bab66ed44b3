// The whole windowed frame of a story level, as the program runs `--scene 1 --level K
// --autoplay`: the game played by its own player through the interface, physics with the
// traffic, the draw list, the interface, and the GL calls drawn by whatever renderer the
// window gets (Mesa's software rasteriser off-screen) at 1280x720.
//
//   BM_LevelFrame   one frame; the counters split it:
//     gameMs        our own CPU work: everything but the GL calls and the wait for the
//                   rasteriser (the engine frame, physics, the 3D draw list, the interface's
//                   draw list), mean over the frames, and gameP95Ms;
//     frameMs       the whole frame as the loop sees it, back to back and unpaced (the
//                   renderer keeps at most one frame in flight, so this is the rate the window
//                   can hold), mean, frameP95Ms, and fps from the mean;
//     glMs          the GL calls themselves, waitMs the wait for the previous frame.
//   The CPU column is the whole process's CPU time a frame, the rasteriser's threads included.
//
// The level: LEVEL=K in LEVELS_DIR (default the game's assets/levels), or else the busiest
// file found there (the most pieces). FRAMES=n changes the frames timed (default 1200, 20 s
// of play). Run it with `taskset -c 6,7` for the two-core figure; it sets
// SDL_VIDEODRIVER=offscreen unless a driver is chosen already. A finished level starts again,
// so every frame timed is a frame of play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hud/Hud.h"
#include "level/PlayManager.h"
#include "platform/app/App.h"
#include "platform/app/UiOverlay.h"
#include "platform/render/GlRenderer.h"
#include "scenes/LevelFile.h"
#include "scenes/Program.h"

namespace {

using namespace sky;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Notes when the engine's render pass reaches it and when its frame ends; one added before
// the renderer and one after the interface bracket the GL work.
struct FrameMark : Subsystem {
    Clock::time_point render, end;
    void Render() override { render = Clock::now(); }
    void EndFrame() override { end = Clock::now(); }
};

int Pieces(const LevelData& l) {
    return static_cast<int>(l.buildings.size() + l.coilSprings.size() + l.flyCapsules.size() +
                            l.questionMarks.size() + l.hazards.size() + l.breakers.size()) +
           l.CoinCount();
}

// The level to play: LEVEL if given, else the file in `dir` with the most pieces (-1: none).
int ChooseLevel(const std::string& dir, std::string& file) {
    if (const char* given = getenv("LEVEL")) {
        const int k = atoi(given);
        file = LevelFilePath(dir, k);
        return k;
    }
    int best = -1, most = -1;
    for (int k = 0; k < 100; ++k) {
        const std::string path = LevelFilePath(dir, k);
        if (!std::filesystem::exists(path)) continue;
        const LevelRead read = ReadLevelFile(path);
        if (read.level && Pieces(*read.level) > most) {
            most = Pieces(*read.level);
            best = k;
            file = path;
        }
    }
    return best;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    const auto at = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return v[at];
}

void BM_LevelFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Options options;
    options.scene = 1;
    options.autoplay = true;
    options.levelsDir = getenv("LEVELS_DIR") ? getenv("LEVELS_DIR") : SKY_LEVELS_DIR;
    std::string file;
    const int level = ChooseLevel(options.levelsDir, file);
    if (level < 0) {
        state.SkipWithError(("no level file in " + options.levelsDir).c_str());
        return;
    }
    options.level = level;
    std::error_code ec;
    const auto data = std::filesystem::temp_directory_path(ec) / "bench-level-save";
    std::filesystem::remove_all(data, ec);
    options.dataDir = data.string();

    Engine engine(options.seed);
    AssembleGame(engine, RunMode::Window, options);
    FrameMark& before = engine.AddSubsystem(std::make_unique<FrameMark>());
    App app(engine);
    WindowOptions window;
    window.paced = false;
    std::string error;
    if (!app.Open(window, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    FrameMark& after = engine.AddSubsystem(std::make_unique<FrameMark>());
    if (!StartFirstScene(engine, options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 60; ++i) app.RunOneFrame();  // shaders compiled, the level under way
    Hud* hud = engine.FindObjectOfType<Hud>();
    PlayManager* pm = engine.FindObjectOfType<PlayManager>();

    std::vector<double> game, frame;
    double gl = 0, wait = 0;
    int64_t restarts = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        app.RunOneFrame();
        const auto t1 = Clock::now();
        const RenderStats& rs = app.renderer().stats();
        const double glPass = Ms(after.render - before.render);
        const double own = Ms(after.end - t0) - glPass + rs.buildMs + app.overlay().buildMs();
        game.push_back(own);
        frame.push_back(Ms(t1 - t0));
        gl += rs.submitMs + app.overlay().drawMs();
        wait += rs.waitMs;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (hud && pm && hud->nextPanel->activeSelf()) {
            hud->StartGame();
            pm->levelFinished = false;
            ++restarts;
        }
    }
    const double n = static_cast<double>(game.size());
    double gameSum = 0, frameSum = 0;
    for (double g : game) gameSum += g;
    for (double f : frame) frameSum += f;
    state.SetLabel(std::filesystem::path(file).filename().string());
    state.counters["gameMs"] = gameSum / n;
    state.counters["gameP95Ms"] = Percentile(game, 0.95);
    state.counters["frameMs"] = frameSum / n;
    state.counters["frameP95Ms"] = Percentile(frame, 0.95);
    state.counters["fps"] = 1000.0 * n / frameSum;
    state.counters["glMs"] = gl / n;
    state.counters["waitMs"] = wait / n;
    state.counters["drawCalls"] = app.renderer().stats().drawCalls;
    state.counters["instances"] = app.renderer().stats().instances;
    state.counters["objects"] = engine.objectCount();
    state.counters["restarts"] = static_cast<double>(restarts);
}

const int kFrames = getenv("FRAMES") ? std::max(1, atoi(getenv("FRAMES"))) : 1200;
BENCHMARK(BM_LevelFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Iterations(kFrames);

}  // namespace

BENCHMARK_MAIN();
