// AutoSwing: a driver for unattended runs (the sandbox, benchmarks, tuning). It plays the
// HUD's controls through the interface, as a person does, never the spider's methods: it
// taps the start control, then, whenever the HUD allows a swing and the spider is neither
// hanging nor waiting for a strand, holds the power button for `holdFrames` frames and lets
// go, so the charge is the button's own; it taps the jump button when the spider drops too
// fast with no strand to catch.
//
// It plays whatever spider the HUD holds, so a new life's spider is played as well, and it
// needs nothing of the scene but the interface system and a HUD with its start panel and
// power button (the jump button is tapped only while shown). Holding keeps to the frames
// the button charges in: a hold of N frames charges N steps.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace sky {

class GameObject;
class Hud;
class UiSystem;

class AutoSwing : public Component {
  public:
    /// The HUD it plays; the scene's one HUD when not given.
    Ref<Hud> hud;
    /// Frames the power button is held for each throw.
    int holdFrames = 10;
    /// It throws once the spider has stopped rising faster than this (units per second),
    /// so that each swing starts from the top of a flight.
    float pressBelowVy = 0.0f;
    /// Falling faster than this (units per second) with no strand, it jumps.
    float jumpBelowSpeed = -14.0f;

    // What it did, for the run's summary.
    int swings = 0;  // throws the spider took
    int jumps = 0;   // taps of the jump button

    /// The pointers it presses with, apart from the mouse, the keys and any finger.
    static constexpr PointerId kPowerPointer = -2;
    static constexpr PointerId kTapPointer = -3;

    void OnUpdate() override;

  private:
    enum class Phase { Start, Idle, Pressing, Holding, Releasing };
    bool Tap(UiSystem& ui, GameObject& control);
    bool PressPower(UiSystem& ui, GameObject& control);

    Phase phase_ = Phase::Start;
    int held_ = 0;
    bool wasReady_ = false;
    Vec2 powerAt_{0.0f};
};

}  // namespace sky
