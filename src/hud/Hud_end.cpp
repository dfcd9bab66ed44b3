// The ends of an attempt: the failure panels and the one continue a rewarded ad pays for,
// the retry, the rival's win, the level-complete panel with its star coins, coins and the
// next level's unlock, and the buttons that leave for another scene.
#include "core/GameManager.h"
#include "endless/ArcadeManager.h"
#include "hud/Hud.h"
#include "level/PlayManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"
#include "player/Spider.h"
#include "scenes/SceneIndex.h"

namespace sky {

namespace {

// Reward numbers of the two continues.
constexpr int32_t kStoryContinue = 3;
constexpr int32_t kEndlessContinue = 4;

// The last level of each city, and the last level of all.
constexpr int32_t kFirstCityEnd = 8;
constexpr int32_t kSecondCityEnd = 22;
constexpr int32_t kLastLevel = 32;

}  // namespace

// Only the story branch counts a failure: the arcade path returns before failCounter, which
// ShowNextPanel later turns into stars. In both modes the panel's extra element is on only once a
// continue has been granted.
void Hud::ShowFail() {
    if (isArcade_) {
        Show(arcFailCntBDis, isContinued_);
        Show(arcFail, true);
        return;
    }
    Show(levelFailCntBDis, isContinued_);
    Show(levelFail, true);
    ++failCounter;
}

void Hud::AdsButtons(int32_t num) {
    if (adRequests.rewarded) adRequests.rewarded(num);
}

void Hud::RewardEarn(int32_t num) {
    // Cleared again by StartGame, so a second failure in the same attempt finds the continue used
    // up.
    isContinued_ = true;
    if (spider_) spider_->RewardContinue();
    if (num == kEndlessContinue) Show(arcFail, false);
    if (num == kStoryContinue) Show(levelFail, false);
}

void Hud::ShowEndGo(bool isActive) {
    Show(arcFail, isActive);
}

void Hud::ShowYouLoseP() {
    Show(youLoseP, true);
    if (spider_) spider_->StopSpider();
}

void Hud::StartGame() {
    if (isArcade_) {
        if (arcadeManager_) arcadeManager_->StartArcade();
    } else if (playManager_) {
        playManager_->StartGame();
        Show(levelFail, false);
    }
    // A new attempt gets its continue back, but failCounter is left alone, so failures add up over
    // retries.
    isContinued_ = false;
    Show(nextPanel, false);
    Show(startFix, false);
}

void Hud::ShowNextPanel() {
    GameManager* gm = GameManager::manager.get();
    const int32_t level = playManager_ ? playManager_->levelName : 0;
    if (gm && !gm->isRated && level >= 3 && rateUsPAndroid) engine().Spawn(*rateUsPAndroid);
    // Must run before selectedLevel is raised below: only finishing the furthest level unlocks
    // another, so replaying level 4 with lastLevel at 9 unlocks nothing.
    if (gm && gm->selectedLevel == gm->lastLevel && level <= kLastLevel) gm->lastLevel += 1;

    // Star coins fall with the failures shown since the scene was loaded.
    const int32_t stars = failCounter <= 2 ? 2 : failCounter <= 5 ? 1 : 0;
    // 0 to 2 failures give two stars, 3 to 5 one, 6 or more none; the coins paid are five more
    // than the stars, so 7, 6 or 5.
    totalCoins = stars;
    if (failCounter <= 5) Show(starCoin1, true);
    if (stars == 2) Show(starCoin2, true);

    if (coinRewardT) coinRewardT->text = "+" + std::to_string(stars + 5);
    if (gm) {
        gm->selectedLevel += 1;
        gm->coins += stars + 5;
        const size_t at = static_cast<size_t>(level);
        // Keeps the best result per level: a worse replay never lowers the stored stars, and a
        // level outside the list is not recorded.
        if (level >= 0 && at < gm->coinStars.size() && stars >= gm->coinStars[at])
            gm->coinStars[at] = stars;
        gm->Save();
    }
    Show(settingsB, false);
    Show(nextPanel, true);
    Show(inv, false);
    Show(jumpB, false);
    if (level != 0) Invoke("ShowInter", 0.8f);
    Invoke("ShowNextButton", 0.8f);
}

void Hud::ShowInter() {
    if (adRequests.interstitial) adRequests.interstitial();
}

void Hud::ShowNextButton() {
    if (animator_) animator_->SetTrigger("showNext");
}

void Hud::NextLevelBut() {
    // The finished level comes from the play manager, as ShowNextPanel has already raised
    // selectedLevel. Levels 8 and 22 lead to the menu, 32 to the endless scene, others to the
    // story.
    const int32_t level = playManager_ ? playManager_->levelName : 0;
    if (level == kFirstCityEnd || level == kSecondCityEnd)
        engine().LoadScene(kMenuScene);
    else if (level == kLastLevel)
        engine().LoadScene(kEndlessScene);
    else
        engine().LoadScene(kStoryScene);
}

void Hud::ShowEndOver() {
    // The flag is set on the last line, so repeated calls neither request another ad nor report
    // the score again.
    if (endOverShowed) return;
    if (adRequests.interstitial) adRequests.interstitial();
    const int32_t score = arcadeManager_ ? arcadeManager_->score : 0;
    GameManager* gm = GameManager::manager.get();
    // An equal score counts as a record too. The update comes before the texts are built, so 120
    // over an old record of 100 shows as 120 in both.
    if (gm && score >= gm->highScore) {
        gm->highScore = score;
        if (leaderboard.report && leaderboard.authenticated && leaderboard.authenticated())
            leaderboard.report(score);
    }
    if (finalScoreText) finalScoreText->text = "Score : " + std::to_string(score);
    if (highScoreT) highScoreT->text = "High Score : " + std::to_string(gm ? gm->highScore : score);
    Show(arcOver, true);
    Show(arcFail, false);
    if (gm) gm->Save();
    endOverShowed = true;
}

void Hud::ShowLeader() {
    if (leaderboard.show) leaderboard.show();
}

void Hud::RestartButton() {
    engine().LoadScene(kStoryScene);
}

void Hud::ExitToMenu() {
    engine().LoadScene(kMenuScene);
}

}  // namespace sky
