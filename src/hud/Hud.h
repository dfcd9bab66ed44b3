// Hud: the in-game interface of the story and endless scenes, as far as the spider's
// swing needs it: the swing gate `canSwi`, the character power table `pwrTd`, and the
// panels and marks the spider shows and hides while it swings. The HUD's scene object
// also carries the sound player (AudioManager).
//
// Still to come with the interface toolkit: the power button and fly buttons it hands the
// spider to, the labels, the inventory, the end-of-attempt panels.
#pragma once

#include <array>

#include "core/PowerTables.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {

class Spider;

/// The value range of a gauge on the interface (the power and fly-time sliders).
struct HudSlider {
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
};

class Hud : public Component {
  public:
    Hud();

    // Scene data.
    bool isEndless = false;
    Vec4 jumpBW{1.0f, 1.0f, 1.0f, 1.0f};  // jump mark tint while no air jump is ready
    Vec4 jumpBR{1.0f, 0.2f, 0.2f, 1.0f};  // ... and while one is
    Ref<GameObject> flyPanel, startLevel, startFix, jumpB, webAngleO, pSliderObj;
    HudSlider pSlider;
    HudSlider flyTimeSli;

    // Read and written by the spider and the sessions.
    bool canSwi = false;
    PowerTable pwrTd{};
    Vec4 swingImgColor{1.0f};  // the tint AirJump gives the jump mark

    void FindSpider(Spider& spi);
    Spider* spider() const { return spider_.get(); }
    void StartLevel();
    void ShowPowerSli(bool isActive);
    void PowerSwing(float val);
    void StartFixClose();
    void ShowFlyPanel(bool isActive);
    void FlyTimeSliderValues(float max);
    void ShowJumpButton(bool isActive);
    void JumpButton();
    void AirJump(bool isActive);

  private:
    Ref<Spider> spider_;
};

}  // namespace sky
