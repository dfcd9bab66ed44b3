// Hud: the in-game interface of the story and endless scenes, as far as the swing and the
// touch controls need it: the swing gate `canSwi`, the character power table `pwrTd`, the
// power gauge and web-angle marker, the power and fly buttons it hands the spider to, the
// panels and marks the spider shows and hides while it swings, and the sound and music
// toggles. The HUD's scene object also carries the sound player (AudioManager).
//
// Still to come: the labels, the inventory, the endless panel, the end-of-attempt panels.
#pragma once

#include <array>
#include <cstdint>

#include "core/PowerTables.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {

class FlyControlBut;
class Image;
class PowerButton;
class Slider;
class Spider;

class Hud : public Component {
  public:
    Hud();

    // Scene data.
    bool isEndless = false;
    Vec4 jumpBW{1.0f, 1.0f, 1.0f, 1.0f};  // jump mark tint while no air jump is ready
    Vec4 jumpBR{1.0f, 0.2f, 0.2f, 1.0f};  // ... and while one is
    Ref<PowerButton> powerButton;
    Ref<GameObject> flyPanel, startLevel, startFix, jumpB, webAngleO;
    Ref<Slider> pSlider;     // swing power gauge
    Ref<Slider> flyTimeSli;  // fly-time gauge; the spider writes its value
    Ref<Image> swingImg;     // tinted by AirJump
    Ref<Image> soundImg, musicImg;  // the "on" marks of the two toggles
    std::array<Ref<FlyControlBut>, 2> flyControl;

    Ref<GameObject> levelFail, arcFail;  // the story and endless fail panels

    // Read and written by the spider and the sessions.
    bool canSwi = false;
    PowerTable pwrTd{};

    void FindSpider(Spider& spi);
    Spider* spider() const { return spider_.get(); }
    /// This attempt's one continue has been used.
    bool isContinued() const { return isContinued_; }
    void StartLevel();
    void ShowPowerSli(bool isActive);
    void PowerSwing(float val);
    void StartFixClose();
    void ShowFlyPanel(bool isActive);
    void FlyTimeSliderValues(float max);
    void ShowJumpButton(bool isActive);
    void JumpButton();
    void AirJump(bool isActive);
    void FxCheckBox();
    void MusicCheckBox();
    /// The continue a rewarded ad paid for: reward 3 hides the story fail panel, 4 the
    /// endless one, any other number hides nothing.
    void RewardEarn(int32_t num);
    /// Opens the games service's leaderboard screen.
    void ShowLeader();

    void OnStart() override;

  private:
    Ref<Spider> spider_;
    bool isContinued_ = false;
};

}  // namespace sky
