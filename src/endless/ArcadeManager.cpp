/*
 * Runs an endless session: StartArcade resets the figures and spawns the spider, OnLateUpdate
 * turns running time into the score, and LevelUp and EndContinue change the part and the street on
 * the way. PointDistance brings the HUD's range, stars and colours in line with the part. The part
 * number has to be set before a section is filled, because EndlessPart reads it back to choose its
 * counts and gaps.
 */
#include "endless/ArcadeManager.h"

#include <cmath>

#include "core/GameManager.h"
#include "endless/EndlessColors.h"
#include "endless/EndlessPart.h"
#include "hud/Hud.h"
#include "level/AudioManager.h"
#include "level/FollowTarget.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "player/Spider.h"

namespace sky {

namespace {

// partNum holds 101 during part 1, yet PointDistance receives that part as 1; from part 2 on both
// use the same number.
constexpr int32_t kFirstPart = 101, kLastPart = 6;

EndlessPart* PartOf(const Ref<GameObject>& section) {
    return section ? section->GetComponent<EndlessPart>() : nullptr;
}

}  // namespace

int32_t ArcadeScore(float seconds, int32_t carpan) {
    return carpan * static_cast<int32_t>(std::nearbyint(seconds));  // halves to even
}

ArcadeManager::ArcadeManager() {
    RegisterMethod("EnableWaitPass", [this] { EnableWaitPass(); });
}

void ArcadeManager::OnStart() {
    StartArcade();
    if (hud) hud->ShowInter();
}

void ArcadeManager::StartArcade() {
    // Deactivating a section empties it and rewinds its cursor, so the fill below starts from an
    // empty street. The second one stays off until EndContinue(true).
    if (end1) end1->SetActive(false);
    if (end2) end2->SetActive(false);
    if (Spider* old = engine().FindObjectOfType<Spider>()) engine().Remove(old->gameObject());

    const GameManager* gm = GameManager::manager.get();
    const int c = gm ? gm->selectedChar : 0;
    const size_t index = c <= 0 ? 0u : c == 1 ? 1u : 2u;
    if (index < spiderPrefabs.size() && spiderPrefabs[index] && born) {
        GameObject& s = engine().Spawn(*spiderPrefabs[index], born->transform.position(),
                                       Quat(1.0f, 0.0f, 0.0f, 0.0f));
        tempspider = &s;
        spider_ = s.GetComponent<Spider>();
        if (spider_) spider_->isEndless = true;
        if (cam) cam->target = &s;
    }
    if (hud) {
        hud->canSwi = false;
        if (spider_ && spider_->webAngleObj) hud->FindWebAngleObj(*spider_->webAngleObj);
        hud->ShowPowerSli(false);
        hud->shields = 0;
        hud->coils = 0;
        hud->InventoryCheck(0, 0);
        hud->endOverShowed = false;
        hud->StarsLevel(1);
    }
    score = 0;
    time_ = 0.0f;
    partNum = kFirstPart;
    carpan = 1;
    sectionMoves_ = 0;
    EndlessPart* first = PartOf(end1);
    EndlessPart* second = PartOf(end2);
    if (first) first->StartPos();
    if (second) second->StartPos();
    if (end1) end1->SetActive(true);
    // CreateBuilds hands spiTra to the ceilings it places, so the new spider must be set before
    // the fill.
    for (EndlessPart* p : {first, second})
        if (p) p->spiTra = tempspider;
    if (first) first->CreateBuilds();
    PointDistance(1);
    engine().time.timeScale = 1.0f;
}

void ArcadeManager::OnLateUpdate() {
    if (hud) hud->ScoreText(score, carpan);
    if (spider_ && spider_->isStart) {
        time_ += engine().time.deltaTime;
        score = ArcadeScore(time_, carpan);
    }
}

void ArcadeManager::LevelUp(int32_t num) {
    if (hud)
        if (auto* sounds = hud->gameObject().GetComponent<AudioManager>()) sounds->PlayThisSound(2);
    partNum = num;
    carpan *= num;
    PointDistance(num);
}

// Entering part 3 spans points[1] to points[2], the far ends of parts 2 and 3, and takes colour
// entry 2. Part 1 has no point before it (num - 2 would be negative), so its range starts at
// `born`.
void ArcadeManager::PointDistance(int32_t num) {
    if (partNum == kLastPart) return;  // the last part keeps the fifth part's display
    const auto zOf = [this](size_t i) {
        return i < points.size() && points[i] ? points[i]->transform.position().z : 0.0f;
    };
    if (hud) {
        if (partNum == kFirstPart)
            hud->MinimapValues(born ? born->transform.position().z : 0.0f, zOf(0));
        else
            hud->MinimapValues(zOf(static_cast<size_t>(num - 2)),
                               zOf(static_cast<size_t>(num - 1)));
        hud->StarsLevel(num);
    }
    if (!endlessColors) return;
    const size_t k = static_cast<size_t>(num - 1);
    if (cam && k < endlessColors->camColors.size())
        if (auto* camera = cam->gameObject().GetComponent<Camera>())
            camera->backgroundColor = endlessColors->camColors[k];
    if (RenderSettings* rs = RenderSettings::Find(engine());
        rs && k < endlessColors->fogColors.size())
        rs->fogColor = endlessColors->fogColors[k];
}

void ArcadeManager::EndContinue(bool firstOne) {
    if (waitForMidPass) return;
    const Ref<GameObject>& moving = firstOne ? end2 : end1;
    const Ref<GameObject>& anchor = firstOne ? end1 : end2;
    // The first child of the standing section marks where the other one goes. Switching off comes
    // first because it empties the section, and the fill comes last because it measures world
    // positions.
    if (moving && anchor && anchor->childCount() > 0) {
        moving->SetActive(false);
        moving->transform.SetPosition(anchor->GetChild(0)->transform.position());
        moving->SetActive(true);
        if (EndlessPart* part = PartOf(moving)) part->CreateBuilds();
    }
    ++sectionMoves_;
    waitForMidPass = true;
    Invoke("EnableWaitPass", 2.0f);
}

}  // namespace sky
