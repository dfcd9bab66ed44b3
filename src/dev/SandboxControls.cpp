#include "dev/SandboxControls.h"

#include <algorithm>

#include "platform/app/InputState.h"
#include "platform/engine/Engine.h"

namespace sky {

void SandboxControls::OnUpdate() {
    InputState* in = engine().GetSubsystem<InputState>();
    if (!in) return;
    const bool down = in->pointerHeld() || in->keyHeld(Key::Space);
    if (down && !held_) {
        held_ = true;
        charge_ = 6.4f;
    } else if (down) {
        charge_ = std::min(charge_ + 0.4f, 10.4f);
    } else if (held_) {
        held_ = false;
        if (swing) swing(charge_);
    }
    if (charging) charging(held_, charge_);
    if (in->keyPressed(Key::Jump) && jump) jump();
    if (in->keyPressed(Key::Restart) && restart) restart();
}

}  // namespace sky
