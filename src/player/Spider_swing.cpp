// The spider's swing cycle: the swing command, the shot, the figures of the character,
// the release and the air jump.
#include <cmath>

#include "hud/Hud.h"
#include "level/AudioManager.h"
#include "platform/engine/Engine.h"
#include "player/PowerFigures.h"
#include "player/Spider.h"
#include "player/Web.h"
#include "player/Web1.h"

namespace sky {

float Spider::ThrowAngleFor(float power) {
    // For example, a power of 5 gives 25 and is kept, 2 gives 10 and becomes 15, and 6.4 gives 32
    // and becomes 30.
    float angle = std::nearbyint(power * 5.0f);  // the default rounding: halves to even
    if (angle < 14.0f) angle = 15.0f;
    if (angle >= 32.0f) angle = 30.0f;
    return angle;
}

// Starts a swing but makes no strand: it stores the power, lets go of the old strand and triggers
// a throw animation, whose events later call CreateWeb and StartSwing.
void Spider::Swing(float power_) {
    if (!canSwing) return;
    // Cancels an attachment still waiting for the physics step, which would otherwise hang the
    // spider from the old strand.
    shootTop = false;
    power = power_;
    canSwing = false;
    // The power is already the new one, so the release push from the old strand is computed with
    // the new charge.
    if (currentWeb) LeaveWeb();
    const int digit = Draws().Range(0, 3);
    if (swingRight) {
        if (animator) {
            animator->SetTrigger("S2Exit");
            animator->SetLayerWeight(1, 1.0f);
            animator->SetLayerWeight(2, 0.0f);
            animator->SetTrigger("S1" + std::to_string(digit));
        }
        // Flipped before the animation's event runs, so CreateWeb sees the new value: after
        // OnStart sets true, the first swing plays an S1 throw and shoots from armL.
        swingRight = false;
    } else {
        if (animator) {
            animator->SetTrigger("S1Exit");
            animator->SetLayerWeight(1, 0.0f);
            animator->SetLayerWeight(2, 1.0f);
            animator->SetTrigger("S2" + std::to_string(digit));
        }
        swingRight = true;
    }
    Invoke("EnableSwing", 0.5f);
}

void Spider::CreateWeb() {
    throwAngle = ThrowAngleFor(power);
    const Ref<GameObject> hand = swingRight ? armR : armL;
    const ConstraintSource& source = swingRight ? sourceR : sourceL;
    if (!hand || !webPrefab) return;
    const Vec3 at = hand->transform.position();
    GameObject& web = engine().Spawn(*webPrefab, at, AngleAxis(throwAngle, Vec3(1.0f, 0.0f, 0.0f)));
    currentWeb = &web;
    // The strand follows the throwing hand until LeaveWeb switches the constraint off.
    if (auto* follow = web.GetComponent<PositionConstraint>()) follow->AddSource(source);
    if (swingEffectP) engine().Spawn(*swingEffectP, at, Quat(1.0f, 0.0f, 0.0f, 0.0f), hand.get());
    // Blocks Jump until EnableJump runs, either 0.2 s after the strand is attached or on release.
    isJumped = true;
    if (WebStrand* strand = StrandOf(web)) strand->FindSpider(*this);
    if (!isAI) {
        if (audioSource) audioSource->Play();
        if (hud) hud->AirJump(false);
    }
}

// Raises startingWeb, without which the physics step never tests the release angle, and reloads
// the figures, so a changed character or level takes effect at the next swing.
void Spider::StartSwing() {
    startingWeb = true;
    const CharacterSelection sel = CurrentCharacterSelection();
    const int c = sel.selectedChar;
    if (c >= 0 && c <= 2 && hud) {
        // A level outside 0..2 (a damaged save) reads the nearest one, never past the table.
        auto figure = [&](int slot) {
            return PowerFigure(hud->pwrTd, c, slot, sel.levels[static_cast<size_t>(slot)]);
        };
        swingPower = figure(0);
        webAngle = figure(1);
        flyTime = figure(2);
        flyspeed = figure(3);
    }
    if (!isAI && hud) {
        hud->StartFixClose();
        hud->FlyTimeSliderValues(flyTime);
    }
    // Added after the slider got its range, so the slider is given the table's figure while the
    // flight itself lasts two seconds longer.
    flyTime += 2.0f;
    flyspeed += 1.0f;
}

void Spider::LeaveWeb() {
    // Only a spider with both a live joint and a strand can let go; all other calls leave the
    // state untouched.
    if (!HingeJoint::IsLive(hinge) || !currentWeb) return;
    if (WebStrand* strand = StrandOf(*currentWeb)) strand->NearToBuilding();
    if (auto* follow = currentWeb->GetComponent<PositionConstraint>())
        follow->constraintActive = false;
    currentWeb.reset();
    // The joint is not removed here but left to break under a small load; the physics step
    // attaches the next strand only once it is gone.
    hinge->breakForce = 1.0f;
    const float dt = engine().time.fixedDeltaTime;
    if (rigid) {
        // The first release pushes harder and also upward. With power 10, swingPower 1 and a 0.02
        // s step it gives 40 up and 120 forward, later ones 30 forward.
        if (firstWeb) {
            rigid->AddImpulse(Vec3(0.0f, 0.0f, power * 150.0f * swingPower * dt));
        } else {
            firstWeb = true;
            rigid->AddImpulse(
                Vec3(0.0f, power * 200.0f * swingPower * dt, power * 600.0f * swingPower * dt));
        }
    }
    EnableJump();
    if (!isAI && hud) hud->ShowJumpButton(true);
}

void Spider::Jump() {
    if (isJumped) return;
    if (audioM) audioM->PlayThisSound(4);
    // The stop takes away the motion the body had, not the release push, which acts at
    // once: the body leaves with the release push and the jump push.
    const Vec3 before = rigid ? rigid->velocity() : Vec3(0.0f);
    if (currentWeb) LeaveWeb();
    const float dt = engine().time.fixedDeltaTime;
    if (rigid) {
        rigid->SetVelocity(rigid->velocity() - before);
        rigid->AddImpulse(Vec3(0.0f, 12000.0f * dt, 7000.0f * dt));
    }
    if (animator) {
        animator->SetLayerWeight(1, 0.0f);
        animator->SetLayerWeight(2, 0.0f);
        animator->SetTrigger("jump");
    }
    // Must follow LeaveWeb, whose EnableJump clears this flag and would allow a second jump in the
    // air.
    isJumped = true;
    if (!isAI && hud) hud->AirJump(false);
    if (djShape && djSpot) {
        GameObject& fx =
            engine().Spawn(*djShape, djSpot->transform.position(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
        engine().Remove(fx, 3.0f);
    }
}

void Spider::EnableJump() {
    isJumped = false;
    if (!isAI && hud) hud->AirJump(true);
}

void Spider::EnableSwing() {
    canSwing = true;
}

}  // namespace sky
