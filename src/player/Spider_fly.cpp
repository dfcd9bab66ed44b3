// Fly mode: for a fixed time the spider stops swinging and flies straight down the street
// (the physics step moves it), steered up and down by the fly buttons, with two trails
// behind it that fade once it lands back into swinging. Also the skill layers' close, the
// spell without contacts after a continue, and the body freeze.
#include "hud/Hud.h"
#include "platform/engine/Engine.h"
#include "player/Spider.h"
#include "player/WebStrand.h"

namespace sky {

namespace {
// The flight's own routines (its end and its trails' fade) run under this tag, so that a
// new flight can cancel them without cancelling the retiring of pickups just taken.
constexpr const char* kFlightRoutines = "flight";
}  // namespace

void Spider::SetTrails(bool on) {
    for (Ref<TrailRenderer>& trail : flyTrail)
        if (trail) trail->SetEnabled(on);
}

void Spider::Flying(float flyT) {
    DestroyCurrentWeb();
    // A flight taken during a flight starts afresh with its full time: the pending end of
    // the first one must not cut it short.
    if (flyMod) StopRoutines(kFlightRoutines);
    if (animator) {
        animator->SetLayerWeight(3, 1.0f);
        animator->SetTrigger("fly");
    }
    flyMod = true;
    for (Ref<TrailRenderer>& trail : flyTrail) {
        if (!trail) continue;
        trail->SetEnabled(true);
        trail->time = 5.0f;
    }
    flyTCnt = flyT;
    if (!isAI && hud) {
        hud->ShowPowerSli(false);
        hud->ShowFlyPanel(true);
        hud->ShowJumpButton(false);
    }
    StartRoutine(FlyModeClose(flyT), kFlightRoutines);
}

Routine Spider::FlyModeClose(float flyTime_) {
    co_await WaitSeconds{flyTime_};
    ExitSkill();
    flyMod = false;
    canSwing = true;
    if (capsule) capsule->SetEnabled(true);
    upFly = false;
    downFly = false;
    EnableJump();
    shutingR = true;
    if (!isAI && hud) {
        if (hud->flyPanel) hud->flyPanel->SetActive(false);
        hud->ShowJumpButton(true);
    }
    StartRoutine(Shutrocket(), kFlightRoutines);
}

Routine Spider::Shutrocket() {
    co_await WaitUntil{[this] { return !flyTrail[0] || flyTrail[0]->time < 0.01f; }};
    SetTrails(false);
    shutingR = false;
}

Routine Spider::WaitCapsule() {
    co_await WaitSeconds{3.0f};
    if (capsule) capsule->SetEnabled(true);
}

void Spider::ExitSkill() {
    if (isFinish) return;
    if (!animator) return;
    for (int layer : {3, 1, 2, 4}) animator->SetLayerWeight(layer, 0.0f);
    animator->SetTrigger("down");
}

void Spider::TimesUpStop(bool isStop) {
    if (rigid) rigid->isKinematic = isStop;
}

}  // namespace sky
