#include <gtest/gtest.h>

#include "dev/SandboxControls.h"
#include "platform/app/InputState.h"
#include "platform/engine/Engine.h"

namespace sky::test {

// Hold for n frames, release, and see what charge the swing gets.
TEST(SandboxControls, ChargeStartsAt6Point4AndGrowsPerFrameUpTo10Point4) {
    struct Case {
        int framesHeld;
        float charge;
    };
    for (const Case c :
         {Case{1, 6.4f}, Case{2, 6.8f}, Case{6, 8.4f}, Case{11, 10.4f}, Case{40, 10.4f}}) {
        for (bool touch : {false, true}) {
            Engine engine;
            InputState& in = engine.AddSubsystem(std::make_unique<InputState>());
            auto& controls = engine.CreateObject("controls").AddComponent<SandboxControls>();
            std::vector<float> swings;
            controls.swing = [&](float p) { swings.push_back(p); };
            for (int i = 0; i < c.framesHeld; ++i) {
                if (touch)
                    in.SetPointer(true, Vec2(10, 10));
                else
                    in.SetKey(Key::Space, true);
                engine.RunFrame(1.0f / 60.0f);
            }
            EXPECT_TRUE(swings.empty());
            if (touch)
                in.SetPointer(false, Vec2(10, 10));
            else
                in.SetKey(Key::Space, false);
            engine.RunFrame(1.0f / 60.0f);
            engine.RunFrame(1.0f / 60.0f);
            ASSERT_EQ(swings.size(), 1u) << c.framesHeld;
            EXPECT_NEAR(swings[0], c.charge, 1e-4f) << c.framesHeld;
        }
    }
}

TEST(SandboxControls, JumpAndRestartOnTheirKeysOnce) {
    Engine engine;
    InputState& in = engine.AddSubsystem(std::make_unique<InputState>());
    auto& controls = engine.CreateObject("controls").AddComponent<SandboxControls>();
    int jumps = 0, restarts = 0;
    controls.jump = [&] { ++jumps; };
    controls.restart = [&] { ++restarts; };
    in.SetKey(Key::Jump, true);
    engine.RunFrame(1.0f / 60.0f);
    engine.RunFrame(1.0f / 60.0f);  // still held: no second jump
    in.SetKey(Key::Restart, true);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(restarts, 1);
}

}  // namespace sky::test
