#include "player/AutoSwing.h"

#include <algorithm>

#include "hud/Hud.h"
#include "player/Spider.h"

namespace sky {

float AutoSwing::ChargeAfter(int framesHeld) {
    return std::min(6.4f + 0.4f * static_cast<float>(framesHeld), 10.4f);
}

void AutoSwing::OnUpdate() {
    Spider* s = spider.get();
    if (!s || !s->hud) return;
    Hud& hud = *s->hud;
    if (!started_) {
        hud.StartLevel();
        // It starts the run in place of the start panel's control: the panel goes, as that
        // control's wiring makes it go.
        if (hud.startLevel) hud.startLevel->SetActive(false);
        started_ = true;
        return;
    }
    if (holding_) {
        if (++held_ >= holdFrames) {
            holding_ = false;
            const bool accepted = s->canSwing;
            s->Swing(ChargeAfter(held_));
            if (accepted) ++swings;
        }
        return;
    }
    const bool hanging = HingeJoint::IsLive(s->hinge);
    const float vy = s->rigid ? s->rigid->velocity().y : 0.0f;
    if (hud.canSwi && !hanging && !s->currentWeb && vy <= pressBelowVy) {
        holding_ = true;
        held_ = 0;
        return;
    }
    if (!hanging && !s->isJumped && vy < jumpBelowSpeed) {
        s->Jump();
        ++jumps;
    }
}

}  // namespace sky
