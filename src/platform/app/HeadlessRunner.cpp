/*
 * Steps the engine without a window until a game-time target, a frame count or a quit request ends
 * the run, then writes the totals to the summary. A time target takes precedence over a frame
 * count.
 */
#include "platform/app/HeadlessRunner.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/services/Device.h"

namespace sky {

void RunHeadless(Engine& engine, const Options& options, RunSummary& summary) {
    const Device* device = engine.GetSubsystem<Device>();
    // Without a Device in the engine, nothing can ask to quit.
    auto quit = [&] { return device && device->quitRequested(); };
    int64_t frames = 0;
    if (options.seconds) {
        // A paused game (time scale 0) would never reach the target: give up after a
        // hundred times the frames that the target needs at normal speed.
        double target = *options.seconds;
        // A target of 2 s at 0.25 s a frame needs 8 frames, so the limit is 900.
        auto limit = static_cast<int64_t>(std::ceil(target / options.frameTime)) * 100 + 100;
        // The small tolerance keeps a rounding error in the summed time from costing an extra
        // frame.
        while (engine.time.time + 1e-9 < target && !quit()) {
            if (frames >= limit) {
                LogWarning("game time stood still; stopped after ", frames, " frames at ",
                           engine.time.time, " s of game time");
                break;
            }
            engine.RunFrame(options.frameTime);
            ++frames;
        }
    } else {
        int64_t want = options.frames.value_or(1);
        for (; frames < want && !quit(); ++frames) engine.RunFrame(options.frameTime);
    }
    summary.Add("frames", frames);
    summary.Add("gameTime", engine.time.time);
    summary.Add("physicsSteps", static_cast<int64_t>(std::llround(engine.time.fixedTime / engine.time.fixedDeltaTime)));
    summary.Add("objectsAlive", static_cast<int64_t>(engine.objectCount()));
    summary.Add("scene", static_cast<int64_t>(engine.activeScene()));
}

}  // namespace sky
