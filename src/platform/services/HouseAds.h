// HouseAds: the advertising back end that needs no network. It serves the game's own
// promotions (the endless mode, the shop's characters and outfits, the next city) as
// full-screen cards drawn with the interface toolkit over the game, and a banner strip.
//
// - An interstitial can be closed 5 s after it opens (its close control counts down).
// - A rewarded ad counts down its length; OnUserEarnedReward is raised once, when the
//   countdown ends; closing it earlier (the "Skip" control) pays nothing.
// - The banner is a strip along the bottom of the screen. While it shows, the interface
//   lays every other canvas out above it (UiSystem::SetBottomInset), so it never covers a
//   control.
// - Loads take `loadLatency` seconds and fill with probability `fillRate` (otherwise they
//   fail with AdError::Code::NoFill); shows fail with probability `showFailureRate`. So tests
//   and players can see every path: no fill, slow fill, failure to show.
// - Time on an ad is real time (the frame's unscaled time); the game is paused beneath a
//   full-screen ad (see AdsSdk.h). Pointers held when an ad opens are let go without a click,
//   and bound keys press nothing under it. The back key is the ad's: it closes it when the
//   close control is live, and the game does not hear it.
//
// The cards are persistent objects (they survive scene loads) on canvases above everything
// else; they are made when an ad opens and removed when it closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/HouseAdCards.h"

namespace sky {

struct HouseAdsSettings {
    float fillRate = 1.0f;                // 0..1: the share of loads that get an ad
    float loadLatency = 0.5f;             // seconds of real time a load takes
    float showFailureRate = 0.0f;         // 0..1: the share of shows that fail
    float interstitialCloseAfter = 5.0f;  // seconds before an interstitial can be closed
    float rewardedLength = 15.0f;         // seconds a rewarded ad must be watched
    uint64_t seed = 1;                    // for the fill and failure draws
};

class HouseAds : public AdsSdk {
  public:
    explicit HouseAds(Engine& engine, HouseAdsSettings settings = {});
    ~HouseAds() override;

    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) override;
    int FullWidth() const override;
    /// In landscape about 9 % of the screen's height (at least 24 px), never more than 15 %
    /// of it; in portrait the same rule on the screen's width.
    AdSize CurrentOrientationAnchoredAdaptiveBannerAdSize(int width) const override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                 AdPosition position) override;

    /// Advances loads and the ad on screen by the frame's real time, then delivers events.
    void ProcessInput() override;
    /// Keeps the game paused under a full-screen ad, whatever ran during the frame.
    void EndFrame() override;

    // --- What is on screen (for developer tools and tests) ------------------------------
    enum class Showing { None, Interstitial, Rewarded };
    Showing showing() const;
    /// Real seconds the full-screen ad on screen has been up.
    float shownSeconds() const { return shownSeconds_; }
    /// The control that closes (or skips) the full-screen ad, while one is up.
    GameObject* closeControl() const;
    /// The label with the ad's countdown, while one is up.
    const Text* countdownLabel() const;
    /// The banner strip on screen, or nullptr.
    GameObject* bannerStrip() const;
    const HouseAdsSettings& settings() const { return settings_; }
    const RequestConfiguration& configuration() const { return configuration_; }
    bool configured() const { return configured_; }
    bool initialized() const { return initialized_; }
    /// What this back end has done since it was made, for a run's summary.
    struct Counts {
        int loadsFilled = 0, loadsUnfilled = 0;
        int interstitialsShown = 0, rewardedShown = 0, rewardsEarned = 0, showFailures = 0;
    };
    const Counts& counts() const { return counts_; }

    struct Ad;  // one ad's state, shared by the handles (HouseAds.cpp)

  private:
    friend struct HouseAdsAccess;
    void StartLoad(const std::shared_ptr<Ad>& ad);
    void Show(const std::shared_ptr<Ad>& ad);
    void Destroy(Ad& ad);
    void Close();
    void TakeDown();
    void Tick(float dt);
    void UpdateCard();
    void UpdateBanner();
    void ShowBanner(const std::shared_ptr<Ad>& ad);
    void RemoveBanner();
    void HoldPause();
    void SetInset(float pixels);

    Engine& engine_;
    HouseAdsSettings settings_;
    Random random_;
    RequestConfiguration configuration_;
    bool configured_ = false;
    bool initialized_ = false;
    Counts counts_;
    std::vector<std::weak_ptr<Ad>> loading_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);

    // The full-screen ad on screen.
    std::weak_ptr<Ad> shown_;
    float shownSeconds_ = 0.0f;
    bool rewardPaid_ = false;
    float resumeScale_ = 1.0f;
    house_cards::FullScreen card_;

    // The banner on screen.
    std::weak_ptr<Ad> banner_;
    Ref<GameObject> strip_;
    int nextCard_ = 0;
};

}  // namespace sky
