#include "hud/Hud.h"

#include "core/GameManager.h"
#include "endless/ArcadeManager.h"
#include "hud/TutorialSc.h"
#include "level/PlayManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/FlyControlBut.h"
#include "player/PowerButton.h"
#include "player/PowerFigures.h"
#include "player/Spider.h"

namespace sky {

namespace {
void Show(const Ref<GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

Hud::Hud() : pwrTd(HudPowerTable()) {
    RegisterMethod("ShowInter", [this] { ShowInter(); });
    RegisterMethod("ShowNextButton", [this] { ShowNextButton(); });
}
Hud::~Hud() = default;

void Hud::OnStart() {
    animator_ = gameObject().GetComponent<Animator>();
    playManager_ = engine().FindObjectOfType<PlayManager>();
    if (!playManager_) {
        isArcade_ = true;
        arcadeManager_ = engine().FindObjectOfType<ArcadeManager>();
        Show(arcPan, true);
        if (levelText) levelText->SetEnabled(false);
    } else {
        // The player counts levels from 1.
        const std::string number = std::to_string(playManager_->levelName + 1);
        if (levelText) levelText->text = "Level " + number;
        if (levelText2) levelText2->text = number;
    }
    // The toggles' marks show the switches as the player left them.
    if (GameManager* gm = GameManager::manager.get()) {
        if (musicImg) musicImg->SetEnabled(gm->musicOn);
        if (soundImg) soundImg->SetEnabled(gm->fxOn);
    }
    if (playManager_ && playManager_->levelName <= 0) TutorialStart(0);
    failCounter = 0;
}

void Hud::FindWebAngleObj(GameObject& web) {
    webAngleO = &web;
}

void Hud::InventoryCheck(int32_t shieldV, int32_t coilV) {
    shields += shieldV;
    coils += coilV;
    if (shields <= 0 && coils <= 0) {
        Show(inv, false);
        return;
    }
    Show(inv, true);
    Show(shieldP, shields > 0);
    Show(coilP, coils > 0);
    if (shieldT) shieldT->text = std::to_string(shields);
    if (coilT) coilT->text = std::to_string(coils);
}

void Hud::TutorialStart(int32_t num) {
    if (!tutoPrefab) return;
    GameObject& overlay = engine().Spawn(*tutoPrefab);
    tutoObj = &overlay;
    if (auto* tuto = overlay.GetComponent<TutorialSc>()) tuto->StartTutorial(num);
}

void Hud::FindSpider(Spider& spi) {
    spider_ = &spi;
    if (powerButton) powerButton->FindSpider(spi);
    for (auto& b : flyControl)
        if (b) b->FindSpider(spi);
    Show(startLevel, true);
}

void Hud::StartLevel() {
    if (spider_) spider_->StartLevel();
    if (powerButton) powerButton->pressed = false;
}

void Hud::ShowPowerSli(bool isActive) {
    if (pSlider) pSlider->gameObject().SetActive(isActive);
    Show(webAngleO, isActive);
}

void Hud::PowerSwing(float val) {
    if (pSlider) pSlider->SetValue(val);
    if (webAngleO) webAngleO->transform.SetEulerAngles(Vec3(val * 4.0f, 0.0f, 0.0f));
}

void Hud::StartFixClose() {
    Show(startFix, false);
}

void Hud::ShowFlyPanel(bool isActive) {
    Show(flyPanel, isActive);
}

void Hud::FlyTimeSliderValues(float max) {
    if (flyTimeSli) flyTimeSli->SetMaxValue(max);
}

// The first level has no jump button; the second teaches it, on every call until the
// jump tutorial has ended. A scene with neither an endless run nor a level session (the
// sandbox) simply follows the flag.
void Hud::ShowJumpButton(bool isActive) {
    if (isEndless || !playManager_) {
        Show(jumpB, isActive);
        return;
    }
    const int32_t level = playManager_->levelName;
    if (level <= 0) return;
    Show(jumpB, isActive);
    GameManager* gm = GameManager::manager.get();
    if (level == 1 && gm && !gm->jumpTutoShowed) TutorialStart(6);
}

void Hud::JumpButton() {
    if (spider_) spider_->Jump();
}

void Hud::AirJump(bool isActive) {
    if (swingImg) swingImg->color = isActive ? jumpBR : jumpBW;
}

void Hud::FxCheckBox() {
    GameManager& gm = *GameManager::manager;
    gm.IsFxOn(!gm.fxOn);
    if (soundImg) soundImg->SetEnabled(gm.fxOn);
}

void Hud::MusicCheckBox() {
    GameManager& gm = *GameManager::manager;
    gm.IsMusicOn(!gm.musicOn);
    if (musicImg) musicImg->SetEnabled(gm.musicOn);
}

}  // namespace sky
