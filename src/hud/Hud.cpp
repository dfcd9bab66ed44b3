#include "hud/Hud.h"

#include "core/GameManager.h"
#include "platform/services/GamesService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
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

Hud::Hud() : pwrTd(HudPowerTable()) {}

void Hud::OnStart() {
    // The toggles' marks show the switches as the player left them.
    if (GameManager* gm = GameManager::manager.get()) {
        if (musicImg) musicImg->SetEnabled(gm->musicOn);
        if (soundImg) soundImg->SetEnabled(gm->fxOn);
    }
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

// The story levels' rules (no jump button in the first level, the jump tutorial in the
// second) need the level session; without one the button simply follows the flag.
void Hud::ShowJumpButton(bool isActive) {
    Show(jumpB, isActive);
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

namespace sky {

void Hud::RewardEarn(int32_t num) {
    isContinued_ = true;
    // The spider's own continue (lift, fly on, normal time) joins here once the spider has it.
    if (num == 4) Show(arcFail, false);
    if (num == 3) Show(levelFail, false);
}

void Hud::ShowLeader() {
    if (GamesService* games = engine().GetSubsystem<GamesService>()) games->ShowLeaderboardUI();
}

}  // namespace sky
