/*
 * Feeds key states through the engine's InputState and counts the callbacks SandboxControls runs,
 * so a held key must act once, not once per frame.
 */
#include <gtest/gtest.h>

#include "dev/SandboxControls.h"
#include "platform/app/InputState.h"
#include "platform/engine/Engine.h"

namespace sky::test {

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
    // Jump stays down here, so the third frame must raise restarts to 1 and leave jumps at 1.
    in.SetKey(Key::Restart, true);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(restarts, 1);
}

}  // namespace sky::test
