// The ad manager driven through the house ads: start-up, the slots it keeps loaded, what
// noAds stops, the rewards it pays in the menu and in a level, and every way a rewarded ad
// can end (watched, skipped, not filled, not shown).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdMobAds.h"
#include "core/GameManager.h"
#include "core/SaveFile.h"
#include "core/TempDir.h"
#include "hud/Hud.h"
#include "platform/engine/GameObject.h"
#include "platform/services/HouseAds.h"
#include "platform/storage/Storage.h"
#include "platform/ui/UiSystem.h"
#include "scenes/AdManagerTemplate.h"
#include "scenes/GameManagerData.h"

namespace sky::test {

namespace {

// Every simulated duration below is a whole number of these steps, so results do not depend on the
// machine's speed.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMenu = 0, kLevel = 1;

// The times are short but ordered: loading takes 0.1 s, well inside the half second that Start
// waits, and a rewarded ad runs 2 s, between the 1 s of a skipped one and the 2.5 s of a watched
// one. Changing one of them means checking the waits in the tests.
HouseAdsSettings Quick() {
    HouseAdsSettings s;
    s.loadLatency = 0.1f;
    s.rewardedLength = 2.0f;
    return s;
}

// A run of the game with the house ads: a menu scene (no HUD) and a level scene whose HUD
// has the two fail panels.
class AdsRun {
  public:
    // Nothing is loaded here: the scenes are registered as builders, and Start picks one. The ad
    // manager's template is defined before any scene can be built.
    AdsRun(const std::string& dataDir, HouseAdsSettings settings = Quick()) {
        engine.AddSubsystem(std::make_unique<Storage>(dataDir));
        ui = &engine.AddSubsystem(std::make_unique<UiSystem>(engine));
        house = &engine.AddSubsystem(std::make_unique<HouseAds>(engine, settings));
        DefineAdManagerTemplate(engine);
        engine.RegisterScene(kMenu, [](Engine& e) { AddGameManager(e); });
        engine.RegisterScene(kLevel, [](Engine& e) {
            AddGameManager(e);
            Hud& hud = e.CreateObject("Hud").AddComponent<Hud>();
            // Both panels start out active, so a panel found inactive later was closed by a
            // continue.
            hud.levelFail = &e.CreateObject("LevelFail", &hud.gameObject());
            hud.arcFail = &e.CreateObject("ArcFail", &hud.gameObject());
        });
    }
    // The half second is 30 frames, enough to fill the slots under Quick's latency but not under a
    // longer one; a test that raises loadLatency has to wait on by itself.
    AdMobAds& Start(int scene) {
        engine.LoadSceneNow(scene);
        Seconds(0.5f);
        EXPECT_TRUE(AdMobAds::ads);
        return *AdMobAds::ads;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
    }
    // Adding a half before the cut to int rounds to the nearest frame, so 0.3 s gives 18 frames
    // even if the division lands just under 18.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
    // Needs an ad on the screen. A failed ASSERT leaves this helper but not the test that called
    // it, so the checks after it still run.
    void TapClose() {
        GameObject* close = house->closeControl();
        ASSERT_NE(close, nullptr) << "no ad on the screen";
        UiPlacement where;
        ASSERT_TRUE(ui->Placement(*close, where));
        // Press and release use the same pointer id and the same point, which makes them one tap;
        // the frames after it let the close and its callbacks run.
        ui->PointerDown(1, where.ScreenCenter());
        ui->PointerUp(1, where.ScreenCenter());
        Frames(2);
    }
    // Shows a rewarded ad for `num`, watches it (or not) and closes it.
    void Rewarded(int num, bool watch) {
        AdMobAds::ads->ShowRewardedAd(num);
        // The ad comes up on a later frame than the call, so the check needs one frame first.
        Frames(1);
        ASSERT_EQ(house->showing(), HouseAds::Showing::Rewarded);
        Seconds(watch ? 2.5f : 1.0f);
        TapClose();
    }
    GameManager& gm() { return *GameManager::manager; }
    Hud* hud() { return engine.FindObjectOfType<Hud>(); }
    // Reads the file on disk rather than the game manager, so it proves that the coins were saved
    // and not merely counted. A file that does not decode fails the test, but a number is still
    // returned.
    int32_t SavedCoins(const std::string& dir) {
        std::vector<uint8_t> bytes = ReadBytes(dir + "/" + std::string(SaveFile::kFileName));
        PlayerData data;
        std::string error;
        EXPECT_TRUE(SaveFile::Decode(bytes, data, error)) << error;
        return data.coins;
    }

    // The engine owns both subsystems; the two pointers are borrowed from it and valid as long as
    // it lives.
    Engine engine;
    UiSystem* ui;
    HouseAds* house;
};

// The interstitial is tested for presence before it is asked whether it is loaded, so an empty
// slot gives false instead of a null access.
bool AllLoaded(const AdMobAds& ads) {
    return ads.interstitialAd && ads.interstitialAd->IsLoaded() && ads.r1 && ads.r2 && ads.r3;
}

}  // namespace

TEST(AdMobAds, StartsTheSdkOnceAndKeepsEverySlotLoadedAcrossScenes) {
    // Declared before the run, so it is destroyed after it and the storage has its directory for
    // the whole life of the engine.
    TempDir dir;
    AdsRun run(dir.path());
    AdMobAds& ads = run.Start(kMenu);
    EXPECT_TRUE(run.house->configured());
    EXPECT_FALSE(run.house->configuration().tagForChildDirectedTreatment);
    EXPECT_FALSE(run.house->configuration().tagForUnderAgeOfConsent);
    EXPECT_EQ(run.house->configuration().maxAdContentRating, "MA");
    EXPECT_TRUE(run.house->initialized());
    EXPECT_TRUE(AllLoaded(ads));

    run.engine.LoadScene(kLevel);
    run.Frames(2);
    run.engine.LoadScene(kMenu);
    run.Frames(2);
    EXPECT_EQ(run.engine.FindObjectsOfType<AdMobAds>().size(), 1u);
    // The same object, not just one of the same type: the reference taken before the scene changes
    // is still good.
    EXPECT_EQ(AdMobAds::ads.get(), &ads);
    // Four frames, about 0.07 s, have passed since the first scene change. That is less than the
    // 0.1 s load time, so ads requested anew by a scene change would still be loading here.
    EXPECT_TRUE(AllLoaded(ads));
}

TEST(AdMobAds, NoAdsStopsBannerAndInterstitialButRewardedAdsStillPay) {
    TempDir dir;
    AdsRun run(dir.path());
    AdMobAds& ads = run.Start(kMenu);
    // Set after the slots have loaded, so an interstitial that stays away is held back by the flag
    // and not by an empty slot.
    run.gm().noAds = true;
    ads.RequestBannerAd();
    ads.ShowInterstitial();
    run.Frames(2);
    EXPECT_EQ(ads.bannerView, nullptr);
    EXPECT_EQ(run.house->bannerStrip(), nullptr);
    EXPECT_EQ(run.house->showing(), HouseAds::Showing::None);
    run.Rewarded(1, true);
    EXPECT_EQ(run.gm().coins, 4);

    // With ads on, both show; a destroyed banner is not requested again.
    run.gm().noAds = false;
    ads.RequestBannerAd();
    run.Seconds(0.3f);
    EXPECT_NE(run.house->bannerStrip(), nullptr);
    ads.DestroyMyBanner();
    ads.RequestBannerAd();
    // Longer than the load time, so a missing strip means no banner was requested, not that one is
    // still on its way.
    run.Seconds(0.3f);
    EXPECT_EQ(run.house->bannerStrip(), nullptr);
    ads.ShowInterstitial();
    run.Frames(1);
    EXPECT_EQ(run.house->showing(), HouseAds::Showing::Interstitial);
}

TEST(AdMobAds, ARewardInTheMenuIsFourCoinsSavedWhateverItsNumber) {
    // 3 and 4 select a fail panel in a level; with no HUD in the menu they pay like the others.
    for (int num : {0, 3, 4, 99}) {
        SCOPED_TRACE(num);
        TempDir dir;
        AdsRun run(dir.path());
        run.Start(kMenu);
        // Starting from 10 shows that the four coins are added to the balance and do not replace
        // it.
        run.gm().coins = 10;
        run.Rewarded(num, true);
        EXPECT_EQ(run.gm().coins, 14);
        EXPECT_EQ(run.SavedCoins(dir.path()), 14);
    }
}

TEST(AdMobAds, ARewardInALevelContinuesThroughTheHudWithTheButtonsNumber) {
    struct Case {
        int num;
        bool levelFailShown, arcFailShown;
    };
    // 3 closes the level's panel and 4 the arc's. 7 matches neither, so both stay up, yet the HUD
    // still counts as continued.
    for (const Case c : {Case{3, false, true}, Case{4, true, false}, Case{7, true, true}}) {
        SCOPED_TRACE(c.num);
        TempDir dir;
        AdsRun run(dir.path());
        run.Start(kLevel);
        run.Rewarded(c.num, true);
        Hud& hud = *run.hud();
        EXPECT_TRUE(hud.isContinued());
        EXPECT_EQ(hud.levelFail->activeSelf(), c.levelFailShown);
        EXPECT_EQ(hud.arcFail->activeSelf(), c.arcFailShown);
        EXPECT_EQ(run.gm().coins, 0) << "a level's reward paid coins";
        // The save is written although no coins were paid; the early-close test relies on the
        // reverse, that no reward leaves no file.
        EXPECT_TRUE(Storage::Exists(dir / std::string(SaveFile::kFileName)));
    }
}

TEST(AdMobAds, ARewardedAdClosedEarlyPaysNothing) {
    for (int scene : {kMenu, kLevel}) {
        SCOPED_TRACE(scene);
        TempDir dir;
        AdsRun run(dir.path());
        run.Start(scene);
        // Number 3 would close the level's fail panel if the reward were paid, which gives the
        // panel check below its meaning.
        run.Rewarded(3, false);
        EXPECT_EQ(run.gm().coins, 0);
        // Null in the menu scene, so the HUD checks run for the level alone.
        if (Hud* hud = run.hud()) {
            EXPECT_FALSE(hud->isContinued());
            EXPECT_TRUE(hud->levelFail->activeSelf());
        }
        EXPECT_FALSE(Storage::Exists(dir / std::string(SaveFile::kFileName)));
    }
}

TEST(AdMobAds, AfterACloseOnlyTheSlotsThatAreNotLoadedGetNewAds) {
    TempDir dir;
    AdsRun run(dir.path());
    AdMobAds& ads = run.Start(kMenu);
    // Kept from before the show, to tell a replaced ad from one that stayed in its slot.
    auto first = ads.rewardedAd1, second = ads.rewardedAd2, third = ads.rewardedAd3;
    run.Rewarded(0, true);
    // Slot 1 goes first when all three are loaded, so it is the one used up and replaced; the
    // other two were still loaded and keep their ads.
    EXPECT_NE(ads.rewardedAd1, first);
    EXPECT_EQ(ads.rewardedAd2, second);
    EXPECT_EQ(ads.rewardedAd3, third);
    run.Seconds(0.3f);
    EXPECT_TRUE(ads.r1 && ads.r2 && ads.r3);

    // The interstitial, once closed, is replaced and loaded again.
    auto interstitial = ads.interstitialAd;
    ads.ShowInterstitial();
    run.Seconds(5.2f);
    run.TapClose();
    run.Seconds(0.3f);
    EXPECT_NE(ads.interstitialAd, interstitial);
    EXPECT_TRUE(ads.interstitialAd->IsLoaded());
}

TEST(AdMobAds, TheFirstLoadedSlotIsShownWhileSlotOneIsStillLoading) {
    TempDir dir;
    HouseAdsSettings s = Quick();
    s.loadLatency = 3.0f;
    AdsRun run(dir.path(), s);
    AdMobAds& ads = run.Start(kLevel);
    // With the half second in Start this makes 3.5 s, past the 3 s load time.
    run.Seconds(3.0f);
    ASSERT_TRUE(ads.r1 && ads.r2 && ads.r3);
    run.Rewarded(0, false);  // slot 1 is used and loads again, for 3 s
    ASSERT_FALSE(ads.rewardedAd1->IsLoaded());
    // Held here because the slot itself may be given a new ad once this one has been used.
    auto second = ads.rewardedAd2;
    ASSERT_FALSE(run.hud()->isContinued());

    ads.ShowRewardedAd(3);
    run.Frames(1);
    EXPECT_EQ(run.house->showing(), HouseAds::Showing::Rewarded);
    // A shown ad no longer counts as loaded, which is how the test tells which slot was picked.
    EXPECT_FALSE(second->IsLoaded()) << "slot 2 was not the one shown";
    run.Seconds(2.5f);
    run.TapClose();
    EXPECT_TRUE(run.hud()->isContinued());
    EXPECT_FALSE(run.hud()->levelFail->activeSelf());
}

TEST(AdMobAds, WithNoAdReadyThePlayerIsToldAndNothingIsPaid) {
    TempDir dir;
    HouseAdsSettings s = Quick();
    // No request is filled, so the slots stay empty however long the run waits.
    s.fillRate = 0.0f;
    AdsRun run(dir.path(), s);
    AdMobAds& ads = run.Start(kLevel);
    auto first = ads.rewardedAd1;
    ads.ShowRewardedAd(3);
    // The number is cleared at once, so a later ad cannot pay for this press.
    EXPECT_EQ(ads.rewardNum, 0);
    EXPECT_TRUE(ads.toastShown());
    EXPECT_NE(ads.rewardedAd1, first) << "no new ads were asked for";
    run.Seconds(1.0f);
    EXPECT_EQ(run.house->showing(), HouseAds::Showing::None);
    EXPECT_TRUE(ads.toastShown());
    // The toast goes on real time, also under a frozen game.
    run.engine.time.timeScale = 0.0f;
    // The toast was still up after 1 s and must be gone after 3 s in all; with the time scale at
    // 0, a toast counted in game time would stay.
    run.Seconds(2.0f);
    EXPECT_FALSE(ads.toastShown());
    EXPECT_FALSE(run.hud()->isContinued());
    EXPECT_TRUE(run.hud()->levelFail->activeSelf());
    EXPECT_FALSE(Storage::Exists(dir / std::string(SaveFile::kFileName)));
}

TEST(AdMobAds, ARewardedAdThatFailsToShowPaysNothingAndFreezesNothing) {
    TempDir dir;
    HouseAdsSettings s = Quick();
    // The ads load normally and fail when shown, a different path from having none ready.
    s.showFailureRate = 1.0f;
    AdsRun run(dir.path(), s);
    AdMobAds& ads = run.Start(kMenu);
    ads.ShowRewardedAd(3);
    // Longer than a whole rewarded ad, so a late reward or a freeze would have shown by now.
    run.Seconds(3.0f);
    EXPECT_EQ(run.house->showing(), HouseAds::Showing::None);
    EXPECT_EQ(run.engine.time.timeScale, 1.0f);
    EXPECT_EQ(run.gm().coins, 0);
}

TEST(AdMobAds, TheCallerHearsHowItsRewardedAdEndedOnceAndAfterTheAdIsGone) {
    enum class Way { Watch, Skip, NoFill, ShowFails };
    struct Case {
        Way way;
        RewardOutcome outcome;
        int32_t coins;
    };
    // Three of the four ways pay nothing, so the outcome is what tells them apart for the caller.
    for (const Case c :
         {Case{Way::Watch, RewardOutcome::Earned, 4}, Case{Way::Skip, RewardOutcome::Skipped, 0},
          Case{Way::NoFill, RewardOutcome::NoAdReady, 0},
          Case{Way::ShowFails, RewardOutcome::NotShown, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.way));
        TempDir dir;
        HouseAdsSettings s = Quick();
        if (c.way == Way::NoFill) s.fillRate = 0.0f;
        if (c.way == Way::ShowFails) s.showFailureRate = 1.0f;
        AdsRun run(dir.path(), s);
        AdMobAds& ads = run.Start(kMenu);
        std::vector<RewardOutcome> heard;
        // These two start at values that no case expects, so a callback that is never called fails
        // the checks on them as well.
        int32_t coinsWhenHeard = -1;
        bool adUpWhenHeard = true;
        ads.ShowRewardedAd(1, [&](RewardOutcome how) {
            heard.push_back(how);
            coinsWhenHeard = run.gm().coins;
            adUpWhenHeard = run.house->showing() != HouseAds::Showing::None;
        });
        // Holds for the missing ad too: the caller is told on a later frame, so it can finish its
        // own set-up first.
        EXPECT_TRUE(heard.empty()) << "heard inside the call";
        run.Frames(1);
        if (c.way == Way::Watch || c.way == Way::Skip) {
            // A second press under the ad changes nothing: the first reward stays asked for.
            std::vector<RewardOutcome> second;
            // The second caller gets its own answer within a frame, while the number stays 1
            // rather than 9 and the first caller goes on waiting.
            ads.ShowRewardedAd(9, [&](RewardOutcome how) { second.push_back(how); });
            run.Frames(1);
            EXPECT_EQ(second, std::vector<RewardOutcome>{RewardOutcome::NotShown});
            EXPECT_EQ(ads.rewardNum, 1);
            EXPECT_TRUE(heard.empty());
            run.Seconds(c.way == Way::Watch ? 2.5f : 1.0f);
            run.TapClose();
        }
        // Gives the two failing ways time to report, and lets a repeated report after a close show
        // up in the list.
        run.Seconds(1.0f);
        // Comparing the whole list checks the count along with the value: a second call would make
        // it longer.
        EXPECT_EQ(heard, std::vector<RewardOutcome>{c.outcome});
        EXPECT_EQ(coinsWhenHeard, c.coins) << "the reward is paid before it is heard";
        EXPECT_FALSE(adUpWhenHeard);
        EXPECT_EQ(run.gm().coins, c.coins);
    }
}

}  // namespace sky::test
