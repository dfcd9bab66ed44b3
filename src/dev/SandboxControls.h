// SandboxControls: the sandbox's developer keys on the raw input: R starts the scene again,
// J jumps where no jump button is bound. The swing itself is played through the HUD's
// power button (the space bar is bound to it). With no input state (headless) it does
// nothing.
#pragma once

#include <functional>

#include "platform/engine/Component.h"

namespace sky {

class SandboxControls : public Component {
  public:
    std::function<void()> jump;
    std::function<void()> restart;

    void OnUpdate() override;
};

}  // namespace sky
