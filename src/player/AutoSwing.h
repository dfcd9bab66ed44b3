// AutoSwing: a driver for unattended runs (the sandbox, benchmarks, tuning). It starts the
// spider's level and then plays the power button: whenever the HUD allows a swing and the
// spider is neither hanging nor waiting for a strand, it holds the button for
// `holdFrames` frames (the charge starts at 6.4 and grows by 0.4 a frame up to 10.4) and
// lets go, calling Spider::Swing with the charge, as the button does. It uses the air
// jump when the spider drops too fast with no strand to catch.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace sky {

class Spider;

class AutoSwing : public Component {
  public:
    Ref<Spider> spider;
    int holdFrames = 10;
    /// It throws once the spider has stopped rising faster than this (units per second),
    /// so that each swing starts from the top of a flight.
    float pressBelowVy = 0.0f;
    /// Falling faster than this (units per second) with no strand, it jumps.
    float jumpBelowSpeed = -14.0f;

    // What it did, for the run's summary.
    int swings = 0;
    int jumps = 0;

    static float ChargeAfter(int framesHeld);

    void OnUpdate() override;

  private:
    bool started_ = false;
    bool holding_ = false;
    int held_ = 0;
};

}  // namespace sky
