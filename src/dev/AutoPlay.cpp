#include "dev/AutoPlay.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dev/RivalRecorder.h"
#include "hud/Hud.h"
#include "hud/TutorialSc.h"
#include "level/Elevator.h"
#include "level/PlayManager.h"
#include "level/Triggerer.h"
#include "platform/app/RunSummary.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/services/HouseAds.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"
#include "player/FlyControlBut.h"
#include "player/PowerButton.h"
#include "player/Spider.h"
#include "player/WebStrand.h"

namespace sky {

namespace {

// Below this height a fall has little room left: the air jump lifts the line again.
constexpr float kLowLine = 15.0f;

constexpr PointerId kPowerFinger = 1, kJumpFinger = 2, kUpFinger = 3, kDownFinger = 4,
                    kTapFinger = 5;

bool Shown(const Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

// How far `p` is from the nearest point of a hazard's volume centred at `c`.
float DistanceToHazard(const SphereCollider* sphere, const BoxCollider* box, const Vec3& c,
                       const Vec3& p) {
    if (sphere) return glm::length(p - c) - sphere->radius;
    if (box) {
        const Vec3 half = 0.5f * box->size;
        const Vec3 d = glm::max(glm::abs(p - (c + box->center)) - half, Vec3(0.0f));
        return glm::length(d);
    }
    return 1e9f;
}

// Of the trigger volumes, the ones the player keeps clear of (traffic among them).
bool IsHazard(const Triggerer& t) {
    return t.trigNum == 0;
}

}  // namespace

// --- the player --------------------------------------------------------------------------

bool AutoPlay::Press(GameObject* control, PointerId id) {
    UiSystem* ui = engine().GetSubsystem<UiSystem>();
    UiPlacement at;
    if (!ui || !control || !control->activeInHierarchy() || !ui->Placement(*control, at))
        return false;
    ui->PointerDown(id, at.ScreenCenter());
    return true;
}

void AutoPlay::Release(GameObject* control, PointerId id) {
    UiSystem* ui = engine().GetSubsystem<UiSystem>();
    UiPlacement at;
    if (!ui) return;
    if (control && ui->Placement(*control, at))
        ui->PointerUp(id, at.ScreenCenter());
    else
        ui->PointerUp(id, Vec2(-1.0f));
}

void AutoPlay::Tap(GameObject* control, PointerId id) {
    if (tapped_ || !Press(control, id)) return;
    tapped_ = control;
    tappedId_ = id;
}

bool AutoPlay::HazardAhead(const Spider& s, float seconds, float radius) const {
    if (!s.rigid) return false;
    const Vec3 p = s.transform().position(), v = s.rigid->velocity();
    engine().Refine(hazards_, IsHazard);
    return engine().AnyInSubset(hazards_, [&](const Triggerer& t, auto&) {
        const GameObject& h = t.gameObject();
        // Traffic holding its moves back is below the line wherever they took it.
        if (float lo, hi; h.transform.HeldRange(1, lo, hi) && hi < 3.0f) return false;
        const Vec3 c = h.transform.position();
        if (c.y < 3.0f) return false;  // traffic
        if (std::abs(c.z - p.z) > 60.0f) return false;
        const auto* sphere = h.GetComponent<SphereCollider>();
        const auto* box = sphere ? nullptr : h.GetComponent<BoxCollider>();
        for (float dt = 0.0f; dt <= seconds; dt += 0.05f) {
            const Vec3 q = p + v * dt + Vec3(0.0f, -4.9f * dt * dt, 0.0f);
            if (DistanceToHazard(sphere, box, c, q) < radius) return true;
        }
        return false;
    });
}

bool AutoPlay::CeilingAhead(const Spider& s) const {
    const Vec3 p = s.transform().position();
    engine().Refine(ceilings_, [](const Elevator&) { return true; });
    return engine().AnyInSubset(ceilings_, [&](const Elevator& el, auto& entry) {
        const GameObject& o = el.gameObject();
        CeilingBox& found = entry.note;
        if (found.foundAt != o.componentStamp()) {
            found.box = o.GetComponent<BoxCollider>();
            found.foundAt = o.componentStamp();
        }
        if (!found.box) return false;
        const float z = o.transform.position().z, half = 0.5f * found.box->size.z;
        return z + half > p.z + 2.0f && z - half < p.z + 9.0f;
    });
}

int AutoPlay::ChooseHold(const Spider& s) const {
    // A full charge pushes hardest; near a hazard a lighter throw keeps the swing short.
    return HazardAhead(s, 1.2f, 1.5f) ? 3 : 10;
}

void AutoPlay::FlyStep(Hud& hud, Spider& s) {
    // Cruise at a height clear of the traffic and of the spike bars above; climb over a
    // hazard ahead.
    const float y = s.transform().position().y;
    float target = 20.0f;
    const float z = s.transform().position().z;
    engine().Refine(hazards_, IsHazard);
    engine().AnyInSubset(hazards_, [&](const Triggerer& t, auto&) {
        if (float lo, hi; t.gameObject().transform.HeldRange(1, lo, hi) && hi < 3.0f) return false;
        const Vec3 h = t.gameObject().transform.position();
        const float dz = h.z - z;
        if (h.y < 3.0f || dz < -2.0f || dz > 30.0f) return false;
        target = h.y > 20.0f ? h.y - 8.0f : h.y + 8.0f;
        return true;
    });
    GameObject* up = hud.flyControl[0] ? &hud.flyControl[0]->gameObject() : nullptr;
    GameObject* down = hud.flyControl[1] ? &hud.flyControl[1]->gameObject() : nullptr;
    const bool wantUp = y<target - 1.0f, wantDown = y> target + 1.0f;
    if (wantUp != upHeld_) {
        if (wantUp)
            upHeld_ = Press(up, kUpFinger);
        else {
            Release(up, kUpFinger);
            upHeld_ = false;
        }
    }
    if (wantDown != downHeld_) {
        if (wantDown)
            downHeld_ = Press(down, kDownFinger);
        else {
            Release(down, kDownFinger);
            downHeld_ = false;
        }
    }
}

void AutoPlay::PlayStep(Hud& hud, Spider& s) {
    if (mode == Mode::Passive) return;
    GameObject* power = hud.powerButton ? &hud.powerButton->gameObject() : nullptr;
    const bool hanging = HingeJoint::IsLive(s.hinge);
    const float vy = s.rigid ? s.rigid->velocity().y : 0.0f;
    const float y = s.transform().position().y;

    if (s.flyMod) {
        if (holding_) {
            Release(power, kPowerFinger);
            holding_ = false;
        }
        FlyStep(hud, s);
        return;
    }
    if (upHeld_ || downHeld_) {
        FlyStep(hud, s);  // lets the fly buttons go
        Release(hud.flyControl[0] ? &hud.flyControl[0]->gameObject() : nullptr, kUpFinger);
        Release(hud.flyControl[1] ? &hud.flyControl[1]->gameObject() : nullptr, kDownFinger);
        upHeld_ = downHeld_ = false;
    }

    if (holding_) {
        if (++held_ >= holdFor_) {
            Release(power, kPowerFinger);
            holding_ = false;
            ++swings;
        }
        return;
    }
    if (mode == Mode::Rhythm) {
        if (hud.canSwi && !hanging && !s.currentWeb) {
            holding_ = Press(power, kPowerFinger);
            held_ = 0;
            holdFor_ = holdFrames;
        }
        return;
    }
    // Too soon after the last touch for a person's thumb.
    const double now = engine().time.time;
    if (pressedAt_ >= 0.0 && now - pressedAt_ < kPressSpacing) return;

    const bool canJump = !hanging && !s.isJumped && Shown(hud.jumpB);
    auto jump = [&] {
        if (jumpChooser && !jumpChooser()) return false;
        Tap(hud.jumpB.get(), kJumpFinger);
        pressedAt_ = now;
        ++jumps;
        return true;
    };
    // A hazard in the way: jump over it when free, throw again when hanging.
    const bool danger = HazardAhead(s, 0.45f, 1.2f);
    if (danger && canJump && jump()) return;
    // Let go low and falling: the air jump first, so that the next swing starts higher.
    if (canJump && y < kLowLine && vy < 0.0f && jump()) return;
    // A strand that has not fixed itself by now went past the ceilings: throw again.
    const auto* strand = s.currentWeb ? s.currentWeb->GetComponent<WebStrand>() : nullptr;
    const bool lost = s.currentWeb && !hanging && (!strand || !strand->hitTavan) &&
                      engine().time.time - thrownAt_ > 0.6;
    const bool ready = !s.currentWeb || lost || (hanging && danger);
    // Over an open stretch a throw finds nothing: wait for the next building, unless the
    // street comes too near.
    const bool worth = CeilingAhead(s) || y < 10.0f;
    if (hud.canSwi && ready && worth && (vy <= 0.0f || hanging || lost)) {
        holding_ = Press(power, kPowerFinger);
        held_ = 0;
        holdFor_ = ChooseHold(s);
        if (holding_ && holdChooser) holdFor_ = std::max(kShortestHold, holdChooser(holdFor_));
        thrownAt_ = now + holdFor_ / 60.0;
        if (holding_) pressedAt_ = now;
        return;
    }
    // Dropping toward the street with nothing to hold: the air jump.
    if (canJump && (vy < -16.0f || (y < 7.0f && vy < 0.0f))) jump();
}

void AutoPlay::OnUpdate() {
    UiSystem* ui = engine().GetSubsystem<UiSystem>();
    // A story level's session, or the endless run's HUD (which holds the run's spider).
    PlayManager* pm = engine().FindObjectOfType<PlayManager>();
    Hud* hud = pm ? pm->hud.get() : engine().FindObjectOfType<Hud>();
    if (!ui || !hud) return;
    if (tapped_) {
        Release(tapped_.get(), tappedId_);
        tapped_ = nullptr;
        return;
    }
    Spider* s = pm ? pm->spider.get() : hud->spider();
    if (s != spider_.get()) {  // a new life: nothing of the old one is held
        spider_ = s;
        holding_ = false;
        upHeld_ = downHeld_ = false;
        ui->CancelAllPointers();
        pressedAt_ = -1.0;
        tapWait_ = 20;
    }
    if (!s) return;
    if (tapWait_ > 0) {
        --tapWait_;
        return;
    }
    // A full-screen ad holds the game (the endless run's game over shows one, and so does
    // a level's end from the second level on): close it once its close control is live,
    // so the clock runs on and a run given in seconds of game time comes to its end.
    if (const HouseAds* ads = engine().GetSubsystem<HouseAds>();
        ads && ads->showing() != HouseAds::Showing::None) {
        Tap(ads->closeControl(), kTapFinger);
        tapWait_ = 30;
        return;
    }
    if (Shown(hud->nextPanel) || Shown(hud->youLoseP)) return;  // the level is decided
    // A tip that holds the game: read it, then NEXT.
    for (TutorialSc* tuto : engine().FindObjectsOfType<TutorialSc>()) {
        if (tuto->selectedTuto == TutorialSc::Swing) continue;
        Tap(tuto->gameObject().FindChild("TipBox/Next"), kTapFinger);
        tapWait_ = 20;
        return;
    }
    if (Shown(hud->levelFail)) {
        Tap(hud->levelFail->FindChild("Retry"), kTapFinger);
        ++retries;
        tapWait_ = 20;
        return;
    }
    // The endless run's fall: this player has no ads to watch, so it ends the run and
    // starts the next.
    if (Shown(hud->arcFail)) {
        Tap(hud->arcFail->FindChild("NoThanks"), kTapFinger);
        tapWait_ = 20;
        return;
    }
    if (Shown(hud->arcOver)) {
        Tap(hud->arcOver->FindChild("Retry"), kTapFinger);
        ++retries;
        tapWait_ = 20;
        return;
    }
    if (Shown(hud->startLevel)) {
        Tap(hud->startLevel->FindChild("Start"), kTapFinger);
        tapWait_ = 10;
        return;
    }
    if (!s->isStart || s->isFinish) return;
    PlayStep(*hud, *s);
}

// --- the recorder ------------------------------------------------------------------------

void StoryRecorder::OnStart() {
    trace_ = std::getenv("SKY_STORY_TRACE") != nullptr;
    coinsInLevel = 0;
    if (PlayManager* pm = engine().FindObjectOfType<PlayManager>())
        if (GameObject* takes = pm->takes.get())
            for (int i = 0; i < takes->childCount(); ++i)
                if (auto* t = takes->GetChild(i)->GetComponent<Triggerer>())
                    coinsInLevel += t->trigNum == 5 ? 1 : 0;
}

void StoryRecorder::OnPhysicsStep() {
    Spider* s = spider_.get();
    if (!s) return;
    const Vec3 p = s->transform().position();
    ++steps;
    if (trace_ && steps % 10 == 0)
        std::fprintf(stderr, "t=%.1f z=%.1f y=%.1f hang=%d fly=%d\n", engine().time.fixedTime, p.z,
                     p.y, HingeJoint::IsLive(s->hinge) ? 1 : 0, s->flyMod ? 1 : 0);
    HashPosition(hash, p);
}

void StoryRecorder::OnUpdate() {
    PlayManager* pm = engine().FindObjectOfType<PlayManager>();
    if (!pm) return;
    Hud* hud = pm->hud.get();
    Spider* s = pm->spider.get();
    if (s != spider_.get()) {
        if (wasRunning_) ++failures;  // the first level starts a new life at once
        spider_ = s;
        wasRunning_ = false;
        coinsThisLife_ = 0;
        if (s) ++lives;
    }
    if (!s || !hud) return;
    const double now = engine().time.time;
    if (s->isStart && startedAt < 0.0) startedAt = now;
    // A run that stops short of the finish is a failure (a hazard without a coil spring).
    if (wasRunning_ && !s->isStart && !s->isFinish) ++failures;
    wasRunning_ = s->isStart && !s->isFinish;
    if (outcome == "timeout" || outcome == "failed") {
        if (!s->isFinish) coinsThisLife_ = std::max(coinsThisLife_, hud->totalCoins);
        if (s->isFinish && finishedAt < 0.0) finishedAt = now;
    }
    if (Shown(hud->nextPanel) && outcome != "finished") {
        outcome = "finished";
        coinsTaken = coinsThisLife_;
        danceNum = s->danceNum;
    } else if (Shown(hud->youLoseP)) {
        outcome = "lost";
    } else if (Shown(hud->levelFail) && outcome == "timeout") {
        outcome = "failed";  // stands unless the run goes on to the finish
    } else if (outcome == "failed" && s->isStart) {
        outcome = "timeout";
    }
}

bool StartStoryDriver(Engine& engine, bool withPlayer, AutoPlay::Mode mode, int holdFrames) {
    if (!engine.FindObjectOfType<PlayManager>()) return false;
    GameObject& o = engine.CreateObject("StoryDriver");
    o.AddComponent<StoryRecorder>();
    o.AddComponent<RivalRecorder>();
    if (withPlayer) {
        auto& p = o.AddComponent<AutoPlay>();
        p.mode = mode;
        p.holdFrames = holdFrames;
    }
    return true;
}

void AddStorySummary(Engine& engine, RunSummary& summary) {
    auto* rec = engine.FindObjectOfType<StoryRecorder>();
    auto* pm = engine.FindObjectOfType<PlayManager>();
    if (!rec || !pm) return;
    summary.Add("level", static_cast<int64_t>(pm->levelName));
    summary.Add("outcome", rec->outcome);
    const double finish =
        rec->finishedAt >= 0.0 && rec->startedAt >= 0.0 ? rec->finishedAt - rec->startedAt : -1.0;
    summary.Add("finishTime", finish);
    summary.Add("coinsTaken", static_cast<int64_t>(rec->coinsTaken));
    summary.Add("coinsInLevel", static_cast<int64_t>(rec->coinsInLevel));
    summary.Add("failures", static_cast<int64_t>(rec->failures));
    summary.Add("danceNum", static_cast<int64_t>(rec->danceNum));
    if (auto* player = engine.FindObjectOfType<AutoPlay>()) {
        summary.Add("swings", static_cast<int64_t>(player->swings));
        summary.Add("airJumps", static_cast<int64_t>(player->jumps));
        summary.Add("retries", static_cast<int64_t>(player->retries));
    }
    summary.Add("trajectorySteps", rec->steps);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, rec->hash);
    summary.Add("trajectoryHash", std::string(hex));
}

}  // namespace sky
