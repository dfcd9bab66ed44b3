#include "hud/Hud.h"

#include "player/PowerFigures.h"
#include "player/Spider.h"

namespace sky {

namespace {
void Show(const Ref<GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

Hud::Hud() : pwrTd(HudPowerTable()) {}

void Hud::FindSpider(Spider& spi) {
    spider_ = &spi;
    Show(startLevel, true);
}

void Hud::StartLevel() {
    if (spider_) spider_->StartLevel();
}

void Hud::ShowPowerSli(bool isActive) {
    Show(pSliderObj, isActive);
    Show(webAngleO, isActive);
}

void Hud::PowerSwing(float val) {
    pSlider.value = val;
    if (webAngleO) webAngleO->transform.SetEulerAngles(Vec3(val * 4.0f, 0.0f, 0.0f));
}

void Hud::StartFixClose() {
    Show(startFix, false);
}

void Hud::ShowFlyPanel(bool isActive) {
    Show(flyPanel, isActive);
}

void Hud::FlyTimeSliderValues(float max) {
    flyTimeSli.maxValue = max;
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
    swingImgColor = isActive ? jumpBR : jumpBW;
}

}  // namespace sky
