// The spider's contacts: every trigger volume it enters carries a Triggerer whose code
// says what it is (a hazard, a pickup, the finish, the dance spot, an endless-track
// gate...). The player's spider and the rival react by their own tables; the rival takes
// no pickups.
#include "core/GameManager.h"
#include "endless/ArcadeManager.h"
#include "hud/Hud.h"
#include "hud/TutorialSc.h"
#include "level/AudioManager.h"
#include "level/PlayManager.h"
#include "level/QuesMark.h"
#include "level/Triggerer.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "player/Spider.h"
#include "player/WebStrand.h"

namespace sky {

namespace {

// The trigger codes.
enum Code : int {
    kHazard = 0,
    kFlyCapsule = 1,
    kFinishLine = 2,
    kDanceSpot = 3,
    kCoin = 5,
    kPizza = 7,
    kSectionEnd1 = 8,
    kSectionEnd2 = 9,
    kTutorialMarker = 10,
    kFirstGate = 11,
    kLastGate = 15,
    kCoilSpring = 17,
    kQuestionMark = 18,
};

// The tutorials the first pickups of each kind start.
enum Tutorial : int { kFlyTutorial = 1, kCoinTutorial = 2, kCoilTutorial = 4, kPizzaTutorial = 5 };

// What a question mark's take gives, by its index.
enum Take : int { kTakeFly = 0, kTakeCoin = 1, kTakeShield = 2, kTakeCoil = 3 };

GameManager* Manager() {
    return GameManager::manager.get();
}

}  // namespace

// trigNum keeps the last code entered, even one that the chosen table then ignores.
void Spider::OnTriggerEnter(Collider& other) {
    GameObject& obj = other.gameObject();
    const Triggerer* tag = obj.GetComponent<Triggerer>();
    if (!tag) return;
    trigNum = tag->trigNum;
    if (isAI)
        AITrigAnim(trigNum, obj);
    else
        TrigAnim(trigNum, obj);
}

// The same test as at the top of OnTriggerEnter; change both together, or volumes wanted there
// will be filtered out here.
bool Spider::HearsTriggerFrom(const GameObject& other) const {
    return other.GetComponent<Triggerer>() != nullptr;
}

void Spider::PlaySound(int num) {
    if (audioM) audioM->PlayThisSound(num);
}

// Unlike LeaveWeb, this gives no release push, does not re-enable the jump and leaves the hinge
// alone.
void Spider::DestroyCurrentWeb() {
    if (!currentWeb) return;
    if (WebStrand* strand = StrandOf(*currentWeb)) strand->DestroyWeb();
}

void Spider::TrigAnim(int num, GameObject& obj) {
    const float dt = engine().time.fixedDeltaTime;
    GameManager* gm = Manager();
    switch (num) {
        case kHazard:
            // Getting past this test also proves that hud is set, which the bounce below relies
            // on.
            if (!hud || hud->coils < 1 || isFinish) {
                SpiderFail();
                // With isStart down the physics step returns before its swing and flight work;
                // RewardContinue raises it again.
                isStart = false;
                return;
            }
            // A coil spring from the inventory turns the hit into a bounce.
            LeaveWeb();
            // LeaveWeb does nothing when the spider is not hanging, so the jump is given back here
            // for a hit in free flight too.
            EnableJump();
            // Scaled by the step length: with a step of 0.02 s this is an upward impulse of 800.
            if (rigid) rigid->AddImpulse(Vec3(0.0f, 40000.0f * dt, 0.0f));
            PlaySound(7);
            canSwing = false;
            // The physics step copies canSwing to the HUD as well, but setting it here makes the
            // power button refuse presses at once.
            hud->canSwi = false;
            Invoke("EnableSwing", 1.0f);
            hud->InventoryCheck(0, -1);
            return;

        case kFlyCapsule:
            if (gm && !gm->flyTaken && hud) {
                hud->TutorialStart(kFlyTutorial);
                hud->ShowFlyPanel(true);
                hud->ShowJumpButton(false);
                hud->canSwi = false;
            }
            if (flySound) flySound->Play();
            // A hanging spider gets its release push and drops currentWeb, so Flying finds no
            // strand to destroy. If the strand has not been attached yet, LeaveWeb returns early
            // and Flying destroys it.
            LeaveWeb();
            Flying(flyTime);
            // Switched off at once, without the one-second wait and sprite handling that
            // RetirePickup gives the other pickups.
            obj.SetActive(false);
            // The size is tested before entry 3 is read, so a shorter array simply gives no bonus
            // coin.
            if (gm && gm->ups.size() > 3 && gm->ups[3]) gm->coins += 1;
            return;

        case kFinishLine: {
            PlayManager* pm = playManager.get();
            // The play manager's flag is shared with the rival, so whichever spider crosses first
            // decides the race and the later crossing is ignored.
            if (!pm || pm->levelFinished) return;
            pm->levelFinished = true;
            // The faster time lasts until a dance spot sets the scale back to 1.
            engine().time.timeScale = 1.8f;
            // Must come before isFinish is set: ExitSkill returns at once on a finished spider,
            // and the skill layers would stay on.
            ExitSkill();
            isFinish = true;
            DestroyCurrentWeb();
            if (aahhSound) aahhSound->Play();
            SetTrails(false);
            pm->CreatePortal(gameObject());
            // From here the physics no longer moves the body; only the shrinking in the physics
            // step changes it.
            if (rigid) {
                rigid->useGravity = false;
                rigid->isKinematic = true;
            }
            // The step takes 0.2 off the scale per second until it is below 0.3, then calls
            // FinishLevel. From a scale of 1 that is about 3.5 s of game time.
            portalSmalling = true;
            return;
        }

        case kDanceSpot:
            // This is the spider's own flag, not the play manager's, so crossing the finish line
            // does not block the dance; it only stops a second one.
            if (levelFinished) return;
            engine().time.timeScale = 1.0f;
            levelFinished = true;
            danceNum = Draws().Range(0, 3);
            if (animator) {
                animator->SetLayerWeight(3, 1.0f);
                animator->SetTrigger("dance" + std::to_string(danceNum));
            }
            // The camera gets the same number as the animation trigger, so the two stay matched.
            if (playManager) playManager->ChangeCam(false, false, danceNum);
            SetTrails(false);
            return;

        case kCoin:
            if (gm && !gm->coinTaken && hud) hud->TutorialStart(kCoinTutorial);
            PlaySound(2);
            // Counted on the HUD's total, whereas a question mark's coin goes straight to the game
            // manager.
            if (hud) hud->totalCoins += 1;
            RetirePickup(obj);
            return;

        case kPizza:
            if (gm && !gm->pizzaTaken && hud) hud->TutorialStart(kPizzaTutorial);
            PlaySound(0);
            if (arcadeManager) arcadeManager->carpan += 1;
            RetirePickup(obj);
            return;

        case kSectionEnd1:
        case kSectionEnd2:
            // Both section ends share this call; code 8 passes true and code 9 false.
            if (arcadeManager) arcadeManager->EndContinue(num == kSectionEnd1);
            return;

        case kTutorialMarker:
            if (TutorialSc* tuto = engine().FindObjectOfType<TutorialSc>()) tuto->NextBClick();
            return;

        case kCoilSpring:
            if (gm && !gm->coilSTaken && hud) hud->TutorialStart(kCoilTutorial);
            PlaySound(7);
            if (hud) hud->InventoryCheck(0, 1);
            RetirePickup(obj);
            return;

        case kQuestionMark: {
            QuesMark* q = obj.GetComponent<QuesMark>();
            if (!q) return;
            quesNum = q->QuesTake();
            // Started directly instead of through RetirePickup, so no burst is played and no
            // sprite hidden here.
            StartRoutine(DeActObj(&obj), "retire");
            switch (quesNum) {
                case kTakeFly:
                    // There is no LeaveWeb first, so a held strand is destroyed by Flying without
                    // the release push that the fly capsule gives.
                    Flying(flyTime);
                    break;
                case kTakeCoin:
                    PlaySound(2);
                    if (gm) gm->coins += 1;
                    break;
                case kTakeShield:
                    if (hud) hud->InventoryCheck(1, 0);
                    break;
                case kTakeCoil:
                    if (hud) hud->InventoryCheck(0, 1);
                    break;
                default:
                    break;
            }
            return;
        }

        default:
            // The gates map to consecutive arguments: code 11 calls LevelUp(2) and code 15 calls
            // LevelUp(6). Other unlisted codes do nothing.
            if (num >= kFirstGate && num <= kLastGate && arcadeManager)
                arcadeManager->LevelUp(num - 9);
            return;
    }
}

// The rival's table. A hazard removes this spider and has the play manager create another, so
// nothing may touch the object after SpiderFail. Crossing the finish first raises the shared flag,
// which makes the player's later crossing count for nothing.
void Spider::AITrigAnim(int num, GameObject& /*obj*/) {
    switch (num) {
        case kHazard:
            SpiderFail();
            return;
        case kFinishLine: {
            PlayManager* pm = playManager.get();
            if (!pm || pm->levelFinished) return;
            if (hud) hud->ShowYouLoseP();
            pm->levelFinished = true;
            return;
        }
        case kDanceSpot:
            if (levelFinished) return;
            engine().time.timeScale = 1.0f;
            levelFinished = true;
            danceNum = Draws().Range(0, 3);
            if (animator) {
                animator->SetLayerWeight(3, 1.0f);
                animator->SetTrigger("dance" + std::to_string(danceNum));
            }
            return;
        default:
            return;
    }
}

// The sprite vanishes now while the object stays active for another second, which leaves the burst
// time to play.
void Spider::RetirePickup(GameObject& obj) {
    if (auto* burst = obj.GetComponentInChildren<ParticleSystem>()) burst->Play();
    if (auto* sprite = obj.GetComponentInChildren<SpriteRenderer>()) sprite->SetEnabled(false);
    StartRoutine(DeActObj(&obj), "retire");
}

// Retires a taken pickup a second later, so that its burst plays out first; its sprite is
// switched back on for the next time the level brings the pickup back.
Routine Spider::DeActObj(Ref<GameObject> obj) {
    co_await WaitSeconds{1.0f};
    // The pickup may have been removed during the wait, in which case there is nothing left to
    // retire.
    if (!obj) co_return;
    obj->SetActive(false);
    // Done after the object is switched off, so the sprite does not flash back into view.
    if (auto* sprite = obj->GetComponentInChildren<SpriteRenderer>(true)) sprite->SetEnabled(true);
}

}  // namespace sky
