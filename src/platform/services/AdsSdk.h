// AdsSdk: the game's view of a mobile advertising SDK, whichever back end serves it.
//
// The operations are the ones the ad manager uses and no more: the request configuration,
// start-up with a completion callback, interstitial and rewarded ads (create for a unit id,
// subscribe to their events, load with a request, ask whether loaded, show, destroy) and the
// anchored adaptive banner (its size for the full width in the current orientation, create
// at the bottom of the screen, load, destroy). The house back end (HouseAds) serves the
// game's own promotions; a network SDK on a phone build plugs in behind the same classes.
//
// Threading and timing. Every event and callback is delivered on the main thread, in the
// SDK subsystem's input phase of a frame, never inside the call that caused it: a Show()
// returns before its "opening" event is heard. Events of an ad whose handle has been
// destroyed or dropped are not delivered. Full-screen ads pause the game beneath them (the
// engine's time scale stays 0 while one is up; a change the game makes to it meanwhile takes
// effect when the ad closes) and count their own time on real time.
//
// Ownership. The game owns the handles (shared_ptr); the SDK keeps only weak references, so
// dropping the last handle destroys the ad.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/services/MainThreadQueue.h"

namespace sky {

/// Who the ads are for, set once before the SDK starts.
struct RequestConfiguration {
    bool tagForChildDirectedTreatment = false;
    bool tagForUnderAgeOfConsent = false;
    /// "G", "PG", "T" or "MA".
    std::string maxAdContentRating = "G";
};

/// What a load asks for; the game sends the default request.
struct AdRequest {};

struct AdError {
    enum class Code { NoFill, InvalidRequest, NotReady, Internal };
    Code code = Code::Internal;
    std::string message;
};

struct AdReward {
    std::string type;
    double amount = 0.0;
};

struct InitializationStatus {
    bool ready = false;
    std::string description;
};

/// A banner's size in screen pixels.
struct AdSize {
    int width = 0;
    int height = 0;
};

enum class AdPosition { Bottom };

/// A list of handlers for one kind of event. Handlers run in the order subscribed.
template <class... Args>
class AdEvent {
  public:
    void Subscribe(std::function<void(Args...)> handler) {
        handlers_.push_back(std::move(handler));
    }
    /// For back ends: calls every handler (on the main thread, from the SDK's queue).
    void Raise(const Args&... args) const {
        // A copy, so a handler that subscribes another does not disturb this walk.
        const auto handlers = handlers_;
        for (const auto& h : handlers)
            if (h) h(args...);
    }
    size_t size() const { return handlers_.size(); }

  private:
    std::vector<std::function<void(Args...)>> handlers_;
};

/// A full-screen ad shown between moments of play.
class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    AdEvent<> OnAdLoaded;
    AdEvent<AdError> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<AdError> OnAdFailedToShow;
    AdEvent<> OnAdClosed;

    /// Starts loading; OnAdLoaded or OnAdFailedToLoad follows. A load while one is under way
    /// or an ad is loaded does nothing.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    /// Shows the loaded ad: OnAdOpening, later OnAdClosed; or OnAdFailedToShow. An ad is shown
    /// once: it is no longer loaded after this call.
    virtual void Show() = 0;
    /// Ends the ad at once (taken off the screen if shown, without OnAdClosed); no events
    /// follow.
    virtual void Destroy() = 0;
};

/// A full-screen ad that pays a reward when watched to the end.
class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    AdEvent<> OnAdLoaded;
    AdEvent<AdError> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<AdError> OnAdFailedToShow;
    AdEvent<> OnAdClosed;
    /// Once per show, and only when the ad was watched to the end; always heard before that
    /// show's OnAdClosed (a back end whose network reports them the other way round holds
    /// the close back), so a closed ad with no reward before it was not watched.
    AdEvent<AdReward> OnUserEarnedReward;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

/// A strip along an edge of the screen, shown while loaded until destroyed.
class BannerView {
  public:
    virtual ~BannerView() = default;
    AdEvent<> OnAdLoaded;
    AdEvent<AdError> OnAdFailedToLoad;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Destroy() = 0;
};

class AdsSdk : public Subsystem {
  public:
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    /// Starts the SDK; `onComplete` follows on the main thread.
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;

    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) = 0;

    /// The full width of the screen in the current orientation, in pixels.
    virtual int FullWidth() const = 0;
    /// The anchored adaptive banner size for `width` pixels in the current orientation.
    virtual AdSize CurrentOrientationAnchoredAdaptiveBannerAdSize(int width) const = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;

    /// Delivers the queued events; the engine calls it once per frame.
    void ProcessInput() override { events_.Run(); }

  protected:
    /// Queues an event for delivery on the main thread (see the threading rules above).
    void Post(std::function<void()> event) { events_.Post(std::move(event)); }
    const MainThreadQueue& events() const { return events_; }

  private:
    MainThreadQueue events_;
};

}  // namespace sky
