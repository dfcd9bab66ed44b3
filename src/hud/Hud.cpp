#include "hud/Hud.h"

#include "core/GameManager.h"
#include "endless/ArcadeManager.h"
#include "hud/TutorialSc.h"
#include "level/PlayManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/services/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/FlyControlBut.h"
#include "player/PowerButton.h"
#include "player/PowerFigures.h"
#include "player/Spider.h"

namespace sky {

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

// One overlay per tutorial: a second start of a tutorial that is up (the jump button is
// shown and hidden several times before its tutorial ends) would stack overlays that each
// hold the game frozen.
void Hud::TutorialStart(int32_t num) {
    if (!tutoPrefab) return;
    for (TutorialSc* up : engine().FindObjectsOfType<TutorialSc>())
        if (up->selectedTuto == num) return;
    GameObject& overlay = engine().Spawn(*tutoPrefab);
    // Named by its tutorial, so that two overlays up at once are told apart by name.
    static constexpr const char* kNames[] = {"SwingTip", "FlyTip",   "CoinTip", "ShieldTip",
                                             "CoilTip",  "PizzaTip", "JumpTip"};
    if (num >= 0 && num < 7) overlay.name = kNames[num];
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

void Hud::MinimapValues(float min, float max) {
    if (!miniMap) return;
    miniMap->SetMinValue(min);
    miniMap->SetMaxValue(max);
}

void Hud::ScoreText(int32_t score, int32_t carpan) {
    if (scoreText) scoreText->text = std::to_string(score);
    if (carpanText) carpanText->text = "x" + std::to_string(carpan);
}

void Hud::StarsLevel(int32_t num) {
    const Vec4 lit(1.0f, 0.92156863f, 0.015686275f, 1.0f), unlit(0.5f, 0.5f, 0.5f, 1.0f);
    for (size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        const bool on = static_cast<int64_t>(i) < num;
        stars[i]->sprite = on ? orjStar : kontStar;
        stars[i]->color = on ? lit : unlit;
    }
}

void Hud::PausePlay(int32_t scale) {
    if (scale > 0)
        if (GameManager* gm = GameManager::manager.get()) gm->Save();
    engine().time.timeScale = static_cast<float>(scale);
}

void Hud::CloseSpider() {
    if (!spider_) return;
    GameObject& o = spider_->gameObject();
    o.SetActive(!o.activeInHierarchy());
}

bool Hud::InPlay() const {
    if (!spider_ || !spider_->isStart || spider_->isFinish) return false;
    if (engine().time.timeScale <= 0.0f) return false;
    return PanelShown().empty();
}

std::string Hud::PanelShown() const {
    // A frozen tutorial first: it sits above everything else.
    for (TutorialSc* t : engine().FindObjectsOfType<TutorialSc>())
        if (t->selectedTuto != 0) return t->gameObject().name;
    for (const Ref<GameObject>* p :
         {&pauseMenu, &levelFail, &arcFail, &arcOver, &nextPanel, &youLoseP, &startLevel})
        if (*p && (*p)->activeInHierarchy()) return (*p)->name;
    return {};
}

void Hud::FocusLost() {
    // Without a pause menu (the sandbox's HUD) nothing could take the game out of a pause:
    // the platform's own clock hold covers the time away.
    if (!InPlay() || !pauseMenu) return;
    Show(pauseMenu, true);
    PausePlay(0);
    if (GameManager* gm = GameManager::manager.get()) gm->Save();
}

void Hud::OnUpdate() {
    if (const Device* device = engine().GetSubsystem<Device>())
        if (device->focusLost()) FocusLost();
    // Every tenth frame is often enough for a bar along the whole street.
    if (!isArcade_ || engine().time.frameCount % 10 != 0) return;
    if (miniMap && spider_) miniMap->SetValue(spider_->transform().position().z);
}

void Hud::MusicCheckBox() {
    GameManager& gm = *GameManager::manager;
    gm.IsMusicOn(!gm.musicOn);
    if (musicImg) musicImg->SetEnabled(gm.musicOn);
}

}  // namespace sky
