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
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

class AdMobAds : public Component {
  public:
    /// The one live ad manager.
    static inline Ref<AdMobAds> ads;

    // Scene data: the ad units (build settings) and the toast that says no ad is ready.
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
    void ShowRewardedAd(int num);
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

    AdsSdk* sdk_ = nullptr;  // a subsystem: outlives every component
    float toastLeft_ = 0.0f;
};

}  // namespace sky
