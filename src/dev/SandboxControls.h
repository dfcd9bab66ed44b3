// SandboxControls: the sandbox's hold-to-charge swing control on the raw input: hold the
// mouse button, a finger or the space bar to charge, release to swing; J jumps, R restarts.
// The charge starts at 6.4 on the frame of the press and grows by 0.4 every further frame
// held, up to 10.4. With no input state (headless) it does nothing.
#pragma once

#include <functional>

#include "platform/engine/Component.h"

namespace sky {

class SandboxControls : public Component {
  public:
    std::function<void(float)> swing;
    std::function<void()> jump;
    std::function<void()> restart;
    /// While charging, with the charge so far (to show a marker); false when released.
    std::function<void(bool, float)> charging;

    float charge() const { return charge_; }

    void OnUpdate() override;

  private:
    bool held_ = false;
    float charge_ = 0.0f;
};

}  // namespace sky
