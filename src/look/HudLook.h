// HudLook: how the in-game interface's controls show their state, beyond what the HUD's own
// code switches.
//
// ToggleLook shows a sound or music toggle's struck-through icon while the HUD has its "on"
// mark switched off, so off reads as off and not as a dim on.
//
// PowerButtonLook shows whether a press of the power button will be taken and when: red and
// ready while the HUD's swing gate is open; pushed in, darker, its ring in the gauge's colour
// while held; grey while the gate is shut, and after a throw the red rising back up the face
// over the swing lock, with a small pop when the button is ready again. The gate is the HUD's
// `canSwi` and the spider's own `canSwing`, which a throw clears a physics step sooner; the
// look only reads them and the button.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {

class Hud;
class Image;
class PowerButton;
class Text;

class ToggleLook : public Component {
  public:
    Ref<Image> on;   // the HUD's mark, enabled while the switch is on
    Ref<Image> off;  // the struck-through icon

    void OnLateUpdate() override;
};

class PowerButtonLook : public Component {
  public:
    enum class State { Ready, Pressed, Locked };

    Ref<PowerButton> button;
    Ref<Hud> hud;
    Ref<Image> ring, face, refill;
    Ref<Text> label;
    Ref<GameObject> faceObject;  // scaled: pushed in while held, a pop when ready again

    Vec4 readyColor{0.90f, 0.27f, 0.25f, 1.0f};
    Vec4 pressedColor{0.68f, 0.16f, 0.15f, 1.0f};
    Vec4 lockedColor{0.46f, 0.48f, 0.53f, 1.0f};
    Vec4 ringColor{1.0f, 1.0f, 1.0f, 0.9f};
    Vec4 chargingRingColor{1.0f, 0.85f, 0.1f, 1.0f};
    /// How long a throw keeps the button shut (the spider's swing lock), seconds.
    float lockTime = 0.5f;

    State state() const { return state_; }
    /// How far the red has risen back up the face during the lock after a throw, 0..1.
    float refillAmount() const { return refill_; }

    void OnLateUpdate() override;

  private:
    State state_ = State::Locked;
    float lockedFor_ = -1.0f;  // seconds since the throw that shut the gate; < 0: no throw
    float refill_ = 0.0f;
    float pop_ = 0.0f;
};

}  // namespace sky
