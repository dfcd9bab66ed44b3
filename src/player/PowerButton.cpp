/*
 * The charge grows in OnUpdate while pressed is up and reaches the spider only on release. OnStart
 * must find the Hud and FindSpider must supply the spider before the button is used.
 */
#include "player/PowerButton.h"

#include <algorithm>

#include "hud/Hud.h"
#include "platform/engine/GameObject.h"
#include "player/Spider.h"

namespace sky {

void PowerButton::FindSpider(Spider& spi) {
    spider_ = &spi;
}

void PowerButton::OnStart() {
    hud_ = gameObject().GetComponentInParent<Hud>();
}

void PowerButton::OnUpdate() {
    // The step is per frame, not per second.
    value_ = std::clamp(value_, kFloor, kCeiling);
    if (pressed) {
        value_ += kStep;
        hud_->PowerSwing(value_);
    } else {
        // Idle frames reset the charge; the next held frame's clamp lifts 0 to 6 before adding.
        value_ = 0.0f;
    }
}

void PowerButton::OnPointerDown(const PointerEvent&) {
    if (!hud_->canSwi) return;
    hud_->ShowPowerSli(true);
    pressed = true;
}

void PowerButton::OnPointerUp(const PointerEvent&) {
    if (!hud_->canSwi || !pressed) return;
    spider_->Swing(value_);
    hud_->ShowPowerSli(false);
    pressed = false;
    hud_->PowerSwing(0.0f);
}

}  // namespace sky
