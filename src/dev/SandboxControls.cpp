/*
 * Polls two developer keys each frame and runs the matching callback, skipping one that was never
 * set.
 */
#include "dev/SandboxControls.h"

#include "platform/app/InputState.h"
#include "platform/engine/Engine.h"

namespace sky {

void SandboxControls::OnUpdate() {
    InputState* in = engine().GetSubsystem<InputState>();
    if (!in) return;
    if (in->keyPressed(Key::Jump) && jump) jump();
    if (in->keyPressed(Key::Restart) && restart) restart();
}

}  // namespace sky
