// A windowed run given --seconds stops at that much game time, as a headless run does: a
// slowed game runs more frames to get there, and a game held still stops after a bound.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/App.h"
#include "platform/engine/Engine.h"

namespace sky::test {

TEST(WindowedRun, SecondsAreGameTime) {
    struct Case {
        float seconds, timeScale;
        long frames;  // the frames the run takes, at 60 a second
    };
    const Case cases[] = {
        {0.5f, 1.0f, 30},
        {0.5f, 0.5f, 60},                // half speed: twice the frames
        {0.0625f, 0.0f, 4 * 100 + 100},  // held still: a hundred times the frames, and a few
    };
    for (const Case& c : cases) {
        Engine engine(1);
        App app(engine);
        WindowOptions options;
        options.seconds = c.seconds;
        options.paced = false;
        std::string error;
        ASSERT_TRUE(app.Open(options, error)) << error;
        engine.time.timeScale = c.timeScale;
        long frames = 0;
        while (app.RunOneFrame()) ++frames;
        EXPECT_NEAR(static_cast<double>(frames + 1), static_cast<double>(c.frames), 1.0)
            << c.seconds << " s at time scale " << c.timeScale;
    }
}

}  // namespace sky::test
