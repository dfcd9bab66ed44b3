#include "player/Spider.h"

#include "endless/ArcadeManager.h"
#include "hud/Hud.h"
#include "level/AudioManager.h"
#include "level/PlayManager.h"
#include "menu/CustomChar.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/Slider.h"
#include "player/Web.h"
#include "player/Web1.h"

namespace sky {

Spider::Spider() {
    RegisterMethod("EnableSwing", [this] { EnableSwing(); });
    RegisterMethod("EnableJump", [this] { EnableJump(); });
    RegisterMethod("CreateWeb", [this] { CreateWeb(); });
    RegisterMethod("StartSwing", [this] { StartSwing(); });
    RegisterMethod("StartForce", [this] { StartForce(); });
}

WebStrand* Spider::StrandOf(GameObject& web) const {
    if (isAI) return web.GetComponent<Web1>();
    return web.GetComponent<Web>();
}

void Spider::OnStart() {
    playManager = engine().FindObjectOfType<PlayManager>();
    hud = engine().FindObjectOfType<Hud>();
    if (hud) audioM = hud->gameObject().GetComponent<AudioManager>();
    if (!isAI && customChar && alpha && joint) customChar->FindRightMat(*alpha, *joint);
    if (!isAI) {
        if (!playManager) arcadeManager = engine().FindObjectOfType<ArcadeManager>();
        if (hud) {
            hud->FindSpider(*this);
            hud->ShowFlyPanel(false);
        }
    }
    power = 12.0f;
    swingPower = 1.0f;
    sourceR = ConstraintSource{armR, 1.0f};
    sourceL = ConstraintSource{armL, 1.0f};
    swingRight = true;
    canSwing = true;
}

Random& Spider::Draws() {
    return draws ? *draws : engine().random();
}

void Spider::StartLevel() {
    isStart = true;
    if (rigid) rigid->AddImpulse(Vec3(0.0f, 160.0f, 24.0f));
    LogDebug("Physics step: ", engine().time.fixedDeltaTime, " s");
    levelFinished = false;
    if (animator) animator->SetTrigger("Start");
    if (!isEndless && !isAI) {
        // The sandbox has no level session.
        if (playManager) playManager->FirstStartAISpider();
        if (hud) hud->canSwi = false;
    }
}

void Spider::StartForce() {
    if (rigid) rigid->AddImpulse(Vec3(0.0f, 0.0f, 6000.0f * engine().time.fixedDeltaTime));
}

void Spider::StopSpider() {
    if (rigid) rigid->isKinematic = true;
}

HingeJoint* Spider::WebHinge() {
    GameObject* web = currentWeb.get();
    // A joint found stays the first one until it goes: later ones are added behind it.
    if (HingeJoint* h = webHinge_.get(); h && webHingeOn_ == web && !h->removing()) return h;
    webHingeOn_ = web;
    webHinge_ = web ? web->GetComponent<HingeJoint>() : nullptr;
    return webHinge_.get();
}

void Spider::OnPhysicsStep() {
    const float dt = engine().time.fixedDeltaTime;
    Transform& t = transform();

    // 1. Shrinking into the portal goes on even before the start and after the finish.
    if (portalSmalling) {
        if (t.localScale().x < 0.3f) {
            FinishLevel();
            t.SetLocalScale(Vec3(0.0f));
            portalSmalling = false;
        } else {
            t.SetLocalScale(t.localScale() - Vec3(0.2f * dt));
        }
    }
    // 2.
    if (!isStart || isFinish) return;
    // 3.
    if (!isAI && hud) hud->canSwi = canSwing;
    // 4. The release test comes before the attachment, so a spider let go in this step
    //    can take a new strand only in a later one.
    if (currentWeb) {
        if (HingeJoint* webHinge = WebHinge()) {
            if (startingWeb && webHinge->angle() < -webAngle) LeaveWeb();
        }
    }
    // 5. Attach to a strand that has fixed itself, once the last joint is gone. A strand
    //    destroyed in the meantime (a flight taken that step) leaves nothing to hang from: a
    //    joint without its strand would pin the spider to the world where it is.
    if (shootTop && !currentWeb) shootTop = false;
    if (shootTop && !HingeJoint::IsLive(hinge)) {
        HingeJoint& h = gameObject().AddComponent<HingeJoint>();
        h.massScale = 1.5f;
        h.connectedMassScale = 2.0f;
        if (currentWeb) h.connectedBody = currentWeb->GetComponent<Rigidbody>();
        hinge = &h;
        if (rigid) rigid->AddImpulse(Vec3(0.0f, 0.0f, power * 1000.0f * swingPower * dt));
        Invoke("EnableJump", 0.2f);
        shootTop = false;
    }
    // 6. Fly mode.
    if (flyMod) {
        canSwing = false;
        if (rigid) rigid->SetVelocity(Vec3(0.0f, 0.0f, flyspeed * 1000.0f * dt));
        if (upFly) t.TranslateSelf(Vec3(0.0f, 10.0f * dt, 0.0f));
        if (downFly) t.TranslateSelf(Vec3(0.0f, -10.0f * dt, 0.0f));
        flyTCnt -= dt;
        if (!isAI && hud && hud->flyTimeSli) hud->flyTimeSli->SetValue(flyTime - flyTCnt);
    }
    // 7. The trails fade after a flight.
    if (shutingR)
        for (Ref<TrailRenderer>& trail : flyTrail)
            if (trail) trail->time -= 0.03f;
}

}  // namespace sky
