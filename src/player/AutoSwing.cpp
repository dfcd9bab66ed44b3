/*
 * Each update advances a small state machine that queues pointer events, which the interface
 * delivers in its next input phase. The phases exist because of that delay: a press is confirmed
 * in a later update by the button's `pressed`, and a throw by `canSwing` having dropped after the
 * release. Every way out of a press queues its up, so the power pointer is not left down.
 */
#include "player/AutoSwing.h"

#include "hud/Hud.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "player/PowerButton.h"
#include "player/Spider.h"

namespace sky {

// Remembers the point in `powerAt_`, so the release lands where the press did even if the button
// moves meanwhile.
bool AutoSwing::PressPower(UiSystem& ui, GameObject& control) {
    UiPlacement where;
    if (!control.activeInHierarchy() || !ui.Placement(control, where)) return false;
    powerAt_ = where.ScreenCenter();
    ui.PointerDown(kPowerPointer, powerAt_);
    return true;
}

bool AutoSwing::Tap(UiSystem& ui, GameObject& control) {
    UiPlacement where;
    if (!control.activeInHierarchy() || !ui.Placement(control, where)) return false;
    ui.PointerDown(kTapPointer, where.ScreenCenter());
    ui.PointerUp(kTapPointer, where.ScreenCenter());
    return true;
}

void AutoSwing::OnUpdate() {
    if (!hud) hud = engine().FindObjectOfType<Hud>();
    UiSystem* ui = engine().GetSubsystem<UiSystem>();
    if (!hud || !ui || !hud->powerButton) return;
    Spider* s = hud->spider();
    if (!s) return;
    PowerButton& button = *hud->powerButton;

    switch (phase_) {
        case Phase::Start: {
            // The start panel's control, tapped as a person taps it.
            GameObject* panel = hud->startLevel.get();
            Button* go = panel ? panel->GetComponentInChildren<Button>() : nullptr;
            // Until the panel's button can be tapped the phase stays Start, and the next update
            // tries again.
            if (go && Tap(*ui, go->gameObject())) phase_ = Phase::Idle;
            return;
        }
        case Phase::Pressing:
            // This frame's input gave the button the press, or the button refused it.
            if (!button.pressed) {
                ui->PointerUp(kPowerPointer, powerAt_);
                phase_ = Phase::Idle;
                return;
            }
            // The fall-through counts this frame as the first: a `holdFrames` of 1 releases right
            // here, 10 nine updates later.
            held_ = 0;
            phase_ = Phase::Holding;
            [[fallthrough]];
        case Phase::Holding:
            if (!button.pressed) {  // a level start cleared the hold
                ui->PointerUp(kPowerPointer, powerAt_);
                phase_ = Phase::Idle;
                return;
            }
            // The button charged once in this frame; the release reaches it before the next.
            if (++held_ >= holdFrames) {
                wasReady_ = s->canSwing;
                ui->PointerUp(kPowerPointer, powerAt_);
                phase_ = Phase::Releasing;
            }
            return;
        case Phase::Releasing:
            // A throw that was refused leaves `canSwing` set and is not counted.
            if (wasReady_ && !s->canSwing) ++swings;
            phase_ = Phase::Idle;
            return;
        case Phase::Idle:
            break;
    }

    const bool hanging = HingeJoint::IsLive(s->hinge);
    const float vy = s->rigid ? s->rigid->velocity().y : 0.0f;
    if (hud->canSwi && !hanging && !s->currentWeb && vy <= pressBelowVy) {
        if (!PressPower(*ui, button.gameObject())) return;
        if (holdFrames > 0) {
            phase_ = Phase::Pressing;
        } else {  // let go in the same input: a throw with no charge
            wasReady_ = s->canSwing;
            ui->PointerUp(kPowerPointer, powerAt_);
            phase_ = Phase::Releasing;
        }
        return;
    }
    // Reached only when no throw was possible. With the default of -14, a fall at -15 jumps and
    // one at -14 does not.
    if (!hanging && !s->isJumped && vy < jumpBelowSpeed && hud->jumpB && Tap(*ui, *hud->jumpB))
        ++jumps;
}

}  // namespace sky
