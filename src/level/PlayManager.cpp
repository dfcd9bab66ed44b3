/*
 * Runs a story level from scene start through each life. OnCreate takes the chosen level, OnStart
 * resolves its parts by child index, and only then can StartGame run, since it reads bornPos,
 * builds and takes. StartGame asks for a rival only while firstStart is false; once
 * FirstStartAISpider sets that flag, later lives leave the rival alone.
 */
#include "level/PlayManager.h"

#include <algorithm>

#include "ai/AISpider.h"
#include "core/GameManager.h"
#include "hud/Hud.h"
#include "level/BackBuildingsManager.h"
#include "level/CarManager.h"
#include "level/Elevator.h"
#include "level/Elevator1.h"
#include "level/FollowTarget.h"
#include "level/Portal.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "player/Spider.h"

namespace sky {

namespace {
const Quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

// Levels up to 8 give entry 0, 9 to 22 give entry 2, and 23 onward give entry 1.
int PlayManager::BandOf(int32_t level) {
    // The middle city takes entry 2 and the last entry 1.
    if (level <= 8) return 0;
    if (level <= 22) return 2;
    return 1;
}

// Folds any stored value into the three entries of spiderPrefabs: -1 gives 0, 7 gives 2, and no
// manager gives 0.
int PlayManager::SelectedChar() const {
    const int c = GameManager::manager ? GameManager::manager->selectedChar : 0;
    return c <= 0 ? 0 : c == 1 ? 1 : 2;
}

void PlayManager::OnCreate() {
    // Without a game manager levelName keeps the value it already has.
    if (GameManager::manager) levelName = GameManager::manager->selectedLevel;
    if (levels) KeepLevelInRange();
}

void PlayManager::KeepLevelInRange() {
    // The chosen level comes from the save file or the command line; past the last level
    // (a save written after the last one was finished, or a damaged one) the session
    // plays the nearest level there is rather than read past the container.
    const int32_t count = levels->childCount();
    // With 30 levels, 30 becomes 29 and -1 becomes 0. The inner max keeps the upper bound from
    // dropping below the lower one when there are no children, which std::clamp requires.
    const int32_t clamped = std::clamp(levelName, 0, std::max(count - 1, 0));
    if (clamped == levelName) return;
    LogWarning("level ", levelName, " does not exist (", count, " levels); playing level ",
               clamped);
    levelName = clamped;
}

void PlayManager::OnStart() {
    hud = engine().FindObjectOfType<Hud>();
    // levelName is public and may have changed since OnCreate; the GetChild below needs it in
    // range.
    KeepLevelInRange();

    GameObject& all = *levels;
    for (int i = 0; i < all.childCount(); ++i) all.GetChild(i)->SetActive(false);
    GameObject& level = *all.GetChild(levelName);
    level.SetActive(true);
    bornPos = level.GetChild(0)->GetChild(0);
    builds = level.GetChild(1);
    takes = level.GetChild(2);
    finPos = level.GetChild(3);
    // The pieces are registered before StartGame adds the spiders as the focuses that wake them.
    if (nearZone) AddLevelPieces(level);

    deadCount = 0;
    StartGame();

    const int band = BandOf(levelName);
    if (RenderSettings* scene = RenderSettings::Find(engine()))
        scene->fogColor = fogColors[static_cast<size_t>(band)];
    if (mainCam)
        if (auto* cam = mainCam->gameObject().GetComponent<Camera>())
            cam->backgroundColor = cameraBackgroundColors[static_cast<size_t>(band)];

    const float bornZ = bornPos->transform.position().z;
    const float finZ = finPos->transform.position().z;
    if (carManager) carManager->FindStartandFinishPos(bornZ, finZ);
    if (backBuildings) backBuildings->FindStartAndEndPos(bornZ, finZ);

    // Floor and sky reach over the whole level; the floor's length lies in its second
    // scale component and the sky's in its third.
    const float midZ =
        (finPos->transform.localPosition().z - bornPos->transform.localPosition().z) * 0.5f;
    if (floorT) {
        // A start at z 0 and a finish at 400 give a floor scale of 2900 and a sky scale of 900.
        floorT->transform.SetLocalScale(Vec3(14.0f, finZ - bornZ + 2500.0f, 4.0f));
        const Vec3 p = floorT->transform.position();
        floorT->transform.SetPosition(Vec3(p.x, p.y, midZ));
    }
    if (skyT) {
        skyT->transform.SetLocalScale(Vec3(31.0f, 4.0f, finZ - bornZ + 500.0f));
        const Vec3 p = skyT->transform.position();
        skyT->transform.SetPosition(Vec3(p.x, p.y, midZ));
    }
}

void PlayManager::StartGame() {
    // Here the reference still names the previous life's spider; on the first start it is empty.
    if (spider) spider->YouDead();
    if (!firstStart) CreateAISpider();

    const Template* recipe = spiderPrefabs[static_cast<size_t>(SelectedChar())];
    GameObject& spiderObj = engine().Spawn(*recipe, bornPos->transform.position(), kNoRotation);
    // Every player template has to carry a Spider, because webAngleObj is read through this
    // reference below.
    spider = spiderObj.GetComponent<Spider>();
    FollowInNearZone(spiderObj);

    Hud* h = hud.get();
    if (h) {
        h->canSwi = false;
        if (spider->webAngleObj) h->FindWebAngleObj(*spider->webAngleObj);
        h->ShowPowerSli(false);
    }
    // ChangeCam hides the floor for the finish camera but does not bring it back, so each life
    // shows it here.
    if (floor) floor->SetActive(true);
    ChangeCam(true, false, 0);

    if (h) {
        // Passing the negated counts empties the inventory before the upgrades refill it: 2
        // shields and 1 coil go in as -2 and -1.
        h->InventoryCheck(-h->shields, -h->coils);
        h->totalCoins = 0;
        if (GameManager* gm = GameManager::manager.get()) {
            if (gm->ups.size() > 0 && gm->ups[0]) h->InventoryCheck(1, 0);
            if (gm->ups.size() > 1 && gm->ups[1]) h->InventoryCheck(0, 1);
        }
    }

    elevators.clear();
    std::vector<Elevator*> found;
    builds->GetComponentsInChildren<Elevator>(found, true);
    for (Elevator* el : found) {
        // The spider is a new object each life, so every volume has to be pointed at it again.
        el->FindSpider(spiderObj);
        elevators.emplace_back(el);
    }

    // Every pickup comes back as it stood at the level's start, also one taken less than a
    // second ago whose retiring went with the old spider: shown, and not retired later.
    for (int i = 0; i < takes->childCount(); ++i) {
        GameObject& pickup = *takes->GetChild(i);
        // Switching an active pickup off first makes the next call a real activation: a QuesMark
        // shows its mark again in OnDisable and cancels its pending Deactivate in OnEnable.
        if (pickup.activeSelf()) pickup.SetActive(false);
        pickup.SetActive(true);
        if (auto* sprite = pickup.GetComponentInChildren<SpriteRenderer>(true))
            sprite->SetEnabled(true);
    }

    // Counting from 0 at scene start, the fifth start finds 4 here, and the count leaves as 1, so
    // the next showing is at the ninth.
    if (deadCount >= 4) {
        if (h) h->ShowInter();
        deadCount = 0;
    }
    ++deadCount;

    if (mainCam) mainCam->target = &spiderObj;
    if (tDCam) tDCam->target = &spiderObj;
    engine().time.timeScale = 1.0f;
}

void PlayManager::CreateAISpider() {
    if (levelName < 1 || !aiSpiderPrefab) return;
    GameObject& rival = engine().Spawn(
        *aiSpiderPrefab, bornPos->transform.position() + Vec3(0.0f, 0.0f, -1.0f), kNoRotation);
    aiSpider = rival.GetComponent<AISpider>();
    FollowInNearZone(rival);
    // A rival spawned after the race began must be set off here, since FirstStartAISpider returns
    // early by then.
    if (firstStart && aiSpider) aiSpider->StartGame();
    elevators1.clear();
    std::vector<Elevator1*> found;
    builds->GetComponentsInChildren<Elevator1>(found, true);
    for (Elevator1* el : found) {
        el->FindSpider(rival);
        elevators1.emplace_back(el);
    }
}

void PlayManager::AddLevelPieces(GameObject& level) {
    PhysicsWorld& physics = PhysicsWorld::Of(engine());
    for (int i = 0; i < level.childCount(); ++i) {
        GameObject& group = *level.GetChild(i);
        for (int k = 0; k < group.childCount(); ++k) physics.AddPiece(*group.GetChild(k));
    }
}

void PlayManager::FollowInNearZone(GameObject& spiderObj) {
    if (nearZone) PhysicsWorld::Of(engine()).AddFocus(spiderObj);
}

void PlayManager::FirstStartAISpider() {
    // In level 0 firstStart stays false, yet no rival appears because CreateAISpider checks the
    // level itself.
    if (levelName <= 0 || firstStart) return;
    if (aiSpider) aiSpider->StartGame();
    firstStart = true;
}

void PlayManager::CreatePortal(GameObject& spiderT) {
    if (!portalP) return;
    GameObject& portal = engine().Spawn(
        *portalP, spiderT.transform.position() + Vec3(0.0f, 0.0f, 20.0f), kNoRotation);
    if (auto* p = portal.GetComponent<Portal>()) p->SuckSpider(spiderT);
}

void PlayManager::ChangeCam(bool mainActive, bool isFin1, int32_t danceNum) {
    if (mainCam) mainCam->gameObject().SetActive(mainActive);
    if (tDCam) tDCam->gameObject().SetActive(!mainActive);
    if (!mainActive) {
        if (floor) floor->SetActive(false);
        if (tDCam) tDCam->TdCamFin(isFin1, danceNum);
    }
}

}  // namespace sky
