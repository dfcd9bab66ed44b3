// Hud: the in-game interface of the story and endless scenes: the swing gate `canSwi`, the
// character power table `pwrTd`, the power gauge and web-angle marker, the power and fly
// buttons it hands the spider to, the panels and marks the spider shows and hides while it
// swings, the inventory of shields and coil springs, the sound and music toggles, and the
// ends of an attempt (failure and continue, the rival's win, the level-complete panel with
// its star coins, the scene changes). The HUD's scene object also carries the sound player
// (AudioManager).
//
// Split by topic: Hud.cpp holds the set-up, the controls of play, the endless panel and the
// pause menu; Hud_end.cpp the ends of an attempt. The tutorials' own steps are TutorialSc.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/PowerTables.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/ui/UiSprite.h"

namespace sky {

class Animator;
class ArcadeManager;
class FlyControlBut;
class Image;
class PlayManager;
class PowerButton;
class Slider;
class Spider;
class Text;

class Hud : public Component {
  public:
    Hud();
    ~Hud() override;

    // Scene data.
    bool isEndless = false;
    const Template* rateUsPAndroid = nullptr;  // the rate-the-game panel
    const Template* tutoPrefab = nullptr;      // the tutorial overlay
    Ref<GameObject> settingsB;
    Vec4 jumpBW{1.0f, 1.0f, 1.0f, 1.0f};  // jump mark tint while no air jump is ready
    Vec4 jumpBR{1.0f, 0.2f, 0.2f, 1.0f};  // ... and while one is
    Ref<PowerButton> powerButton;
    Ref<GameObject> flyPanel, startLevel, startFix, jumpB, webAngleO;
    Ref<GameObject> levelFail, levelFailCntBDis, arcFailCntBDis, nextPanel, arcFail, arcOver,
        arcPan, inv, shieldP, coilP, starCoin1, starCoin2, youLoseP;
    Ref<Text> levelText, levelText2, shieldT, coilT;
    Ref<Text> scoreText, carpanText;       // the endless score and multiplier
    Ref<Text> finalScoreText, highScoreT;  // the endless game-over panel
    Ref<Text> coinRewardT;                 // the coins a completed level paid
    Ref<GameObject> pauseMenu;             // opened by settingsB, closed by its controls
    Ref<Slider> pSlider;                   // swing power gauge
    Ref<Slider> miniMap;                   // endless progress along the street
    Ref<Slider> flyTimeSli;                // fly-time gauge; the spider writes its value
    Ref<Image> swingImg;                   // tinted by AirJump
    Ref<Image> soundImg, musicImg;         // the "on" marks of the two toggles
    std::array<Ref<FlyControlBut>, 2> flyControl;
    std::vector<Ref<Image>> stars;       // endless progress stars
    UiSprite kontStar = UiSprite::Star;  // an unlit star
    UiSprite orjStar = UiSprite::Star;   // a lit star

    // Read and written by the spider and the sessions.
    bool canSwi = false;
    bool endOverShowed = false;
    int32_t totalCoins = 0;  // coins of this attempt; the star coins once the level is done
    int32_t shields = 0;
    int32_t coils = 0;
    int32_t failCounter = 0;  // failure panels shown since the scene was loaded
    PowerTable pwrTd{};
    Ref<GameObject> tutoObj;  // the tutorial overlay spawned last
    /// Where the HUD's ad requests go: the scene wires them to the ad manager (a rewarded
    /// ad for a reward number, an interstitial). Unset, no ad is asked for.
    struct AdRequests {
        std::function<void(int32_t)> rewarded;
        std::function<void()> interstitial;
    } adRequests;
    /// The games service's leaderboard as the HUD uses it: whether its local player is
    /// signed in, a score report (its result is not needed) and its own screen. Unset,
    /// nothing is reported or shown.
    struct Leaderboard {
        std::function<bool()> authenticated;
        std::function<void(int64_t)> report;
        std::function<void()> show;
    } leaderboard;

    void FindSpider(Spider& spi);
    Spider* spider() const { return spider_.get(); }
    PlayManager* playManager() const { return playManager_.get(); }
    bool isContinued() const { return isContinued_; }
    bool isArcade() const { return isArcade_; }
    void FindWebAngleObj(GameObject& web);
    void SwingActive(bool isActive) { canSwi = isActive; }
    /// Adds the two signed deltas to the inventory and redraws it.
    void InventoryCheck(int32_t shieldV, int32_t coilV);
    /// Spawns the tutorial overlay for tutorial `num`.
    void TutorialStart(int32_t num);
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
    void MinimapValues(float min, float max);
    void ScoreText(int32_t score, int32_t carpan);
    /// Lights the first `num` progress stars.
    void StarsLevel(int32_t num);
    /// Sets the time scale; resuming (a scale above 0) saves first.
    void PausePlay(int32_t scale);
    void CloseSpider();
    /// The window lost focus or the page was hidden: an attempt in play opens the pause
    /// menu, freezes and saves. It never resumes by itself.
    void FocusLost();
    /// Whether an attempt is being played now: started, not ended, no panel or tutorial
    /// holding it.
    bool InPlay() const;
    /// The name of the panel that holds the screen now ("" when none does), for the run's
    /// summary and for scripts.
    std::string PanelShown() const;

    // The ends of an attempt.
    void ShowFail();
    /// Asks for the rewarded ad of reward `num` (3 the story continue, 4 the endless one).
    void AdsButtons(int32_t num);
    /// A rewarded ad paid reward `num`: the spider goes on.
    void RewardEarn(int32_t num);
    void ShowEndGo(bool isActive);
    void ShowYouLoseP();
    /// Retry: a new attempt.
    void StartGame();
    void ShowNextPanel();
    void ShowInter();
    void ShowNextButton();
    void NextLevelBut();
    void RestartButton();
    void ExitToMenu();
    /// Endless game over: the final and high scores, the leaderboard report, the save.
    void ShowEndOver();
    void ShowLeader();

    void OnStart() override;
    void OnUpdate() override;

  private:
    Ref<Spider> spider_;
    Ref<PlayManager> playManager_;
    Ref<ArcadeManager> arcadeManager_;
    Ref<Animator> animator_;
    bool isContinued_ = false;
    bool isArcade_ = false;
};

}  // namespace sky
