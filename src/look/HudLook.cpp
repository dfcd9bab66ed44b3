#include "look/HudLook.h"

#include <algorithm>

#include "hud/Hud.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PowerButton.h"
#include "player/Spider.h"

namespace sky {

void ToggleLook::OnLateUpdate() {
    if (Image* o = off.get()) o->SetEnabled(!(on && on->enabled()));
}

void PowerButtonLook::OnLateUpdate() {
    const float dt = engine().time.deltaTime;
    const bool pressed = button && button->pressed;
    // A throw shuts the spider's own gate at once and the HUD's at the next physics step:
    // a press in between would charge a throw the spider refuses, so it shows shut already.
    const Spider* s = hud ? hud->spider() : nullptr;
    const bool open = hud && hud->canSwi && (!s || s->canSwing);
    const State before = state_;
    state_ = pressed ? State::Pressed : open ? State::Ready : State::Locked;

    // The gate shutting in the middle of a run is a throw (by this button or any other way
    // of swinging): the lock runs from it. Shut for any other reason (before the start, in
    // flight, at the finish) it has no time to show.
    const bool running = s && s->isStart && !s->flyMod && !s->isFinish && !s->levelFinished;
    if (before != State::Locked && state_ == State::Locked && running) lockedFor_ = 0.0f;
    if (state_ != State::Locked || !running) {
        lockedFor_ = -1.0f;
    } else if (lockedFor_ >= 0.0f) {
        lockedFor_ += dt;
    }
    refill_ = lockedFor_ >= 0.0f && lockTime > 0.0f ? std::min(1.0f, lockedFor_ / lockTime) : 0.0f;
    if (before == State::Locked && state_ == State::Ready) pop_ = 1.0f;
    pop_ = std::max(0.0f, pop_ - 5.0f * dt);

    if (Image* f = face.get())
        f->color = state_ == State::Ready     ? readyColor
                   : state_ == State::Pressed ? pressedColor
                                              : lockedColor;
    if (Image* r = refill.get()) {
        r->SetEnabled(state_ == State::Locked && lockedFor_ >= 0.0f);
        r->fillAmount = refill_;
        r->color = readyColor * Vec4(1.0f, 1.0f, 1.0f, 0.85f);
    }
    if (Image* r = ring.get())
        r->color = state_ == State::Pressed ? chargingRingColor
                   : state_ == State::Ready ? ringColor
                                            : ringColor * Vec4(1.0f, 1.0f, 1.0f, 0.45f);
    if (Text* t = label.get()) t->color.a = state_ == State::Locked ? 0.6f : 1.0f;
    if (GameObject* o = faceObject.get()) {
        const float s = state_ == State::Pressed ? 0.92f : 1.0f + 0.1f * pop_;
        o->transform.SetLocalScale(Vec3(s, s, 1.0f));
    }
}

}  // namespace sky
