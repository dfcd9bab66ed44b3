// AdMobAds: the ad manager, the game's one door to the advertising SDK.
//
// The game manager spawns it once per run; the first one becomes AdMobAds::ads and survives
// scene loads, and any later copy removes itself. It configures and starts the SDK, keeps one
// interstitial and three rewarded ads loaded, shows them when the game asks, and pays a
// rewarded ad's reward: a continue through the HUD in a level or the endless run, 4 coins in
// the main menu (then saves). The stored noAds flag stops banners and interstitials; rewarded
// ads are always offered.
//
// Every SDK event reaches the handlers below on the main thread, after the call that caused
// it has returned (see platform/services/AdsSdk.h). With no SDK in the engine the manager
// does nothing.
//
// For the game's screens, the whole of it is these calls on AdMobAds::ads (check it is set):
//
//   // A continue (3 story, 4 endless) or, in the menu, 4 coins whatever the number; the
//   // callback is optional:
//   AdMobAds::ads->ShowRewardedAd(3, [](RewardOutcome how) { ... });
//   AdMobAds::ads->ShowInterstitial();                 // between moments of play
//   AdMobAds::ads->RequestBannerAd(); / DestroyMyBanner();
//
// The reward itself is paid by the manager, not by the callback: Hud::RewardEarn(num) when a
// HUD is in the scene, else 4 coins; then the progress is saved. The callback only tells the
// screen that asked what happened, so it can redraw (the coin count) or let the player try
// again. The manager outlives scenes: a callback that touches a scene object holds it by Ref,
// as the scene may have changed when it is heard. A full-screen ad pauses the game under it
// and takes every touch and key; the game's own interface gets nothing until it has closed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace sky {

class AdsSdk;
class BannerView;
class GameObject;
class InterstitialAd;
class RewardedAd;
class Text;
struct AdError;
struct AdReward;
struct InitializationStatus;

/// How one ShowRewardedAd ended.
enum class RewardOutcome {
    Earned,     // watched to the end: the reward has been paid (and saved) before this is heard
    Skipped,    // closed before its end: nothing paid
    NoAdReady,  // no slot had a loaded ad: the toast told the player, nothing paid
    NotShown,   // the SDK could not show it, or another rewarded ad was still up: nothing paid
};

class AdMobAds : public Component {
  public:
    /// Heard once per ShowRewardedAd, on the main thread, on a later frame than the call and
    /// after the ad has left the screen.
    using RewardDone = std::function<void(RewardOutcome)>;

    /// The one live ad manager.
    static inline Ref<AdMobAds> ads;

    // Scene data: the ad units (from the settings file) and the toast that says no ad is
    // ready.
    std::string bannerId;
    std::string interstitialId;
    std::string rewardedId;
    Ref<GameObject> noAdToast;
    float toastSeconds = 2.5f;  // real time, so the toast also goes under a frozen game

    int32_t rewardNum = 0;
    bool r1 = false, r2 = false, r3 = false;
    std::shared_ptr<RewardedAd> rewardedAd1, rewardedAd2, rewardedAd3;
    std::shared_ptr<InterstitialAd> interstitialAd;
    std::shared_ptr<BannerView> bannerView;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnRemove() override;

    void ShowInterstitial();
    /// Shows the first rewarded slot whose ad is loaded, for reward `num`. If none is, the
    /// player is told so (the toast), nothing is paid and the empty slots are requested again.
    /// `done`, if given, hears how it ended (see RewardOutcome). While a rewarded ad asked for
    /// earlier is still up, the call changes nothing and `done` hears NotShown.
    void ShowRewardedAd(int num, RewardDone done = {});
    void RequestBannerAd();
    void DestroyMyBanner();
    void RequestAndLoadInterstitialAd();
    std::shared_ptr<RewardedAd> RequestAndLoadRewardedAd();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const AdError& error);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const AdError& error);
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const AdReward& reward);
    void HandleInitCompleteAction(const InitializationStatus& status);

    /// Whether the toast is up, and the SDK the manager talks to (nullptr: none).
    bool toastShown() const;
    AdsSdk* sdk() const { return sdk_; }

  private:
    void RequestRewardedAds();
    void EarnReward();
    void ShowToast();
    /// Hands `how` to the waiting callback, if any, and forgets it.
    void Settle(RewardOutcome how);

    AdsSdk* sdk_ = nullptr;  // a subsystem: outlives every component
    float toastLeft_ = 0.0f;
    // The rewarded show under way: shown and not yet closed or failed.
    bool rewardedUp_ = false;
    bool earnedThisShow_ = false;
    RewardDone done_;
    // Outcomes settled inside the call that asked, heard at the next frame instead.
    std::vector<std::pair<RewardDone, RewardOutcome>> later_;
};

}  // namespace sky
