/*
 * Plays the part of an ad network with the game's own cards: ads load after a delay, may go
 * unfilled, are shown, pay rewards and close. Callers own handles that are also Ad records, while
 * HouseAds refers to them weakly, so dropping a handle ends its ad. Outcomes are posted as events
 * for later delivery. Each frame ProcessInput advances loads and the full-screen ad through Tick,
 * and EndFrame refreshes the banner. While a full-screen ad is up, the game's time scale is held
 * at 0 and the one to restore is kept aside.
 */
#include "platform/services/HouseAds.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace sky {

// A full-screen ad goes Idle, Loading, Loaded, Showing, Used, and may load again from Used; an
// unfilled load returns it to Idle. A banner is on screen while Loaded and does not enter Showing.
// Destroyed is final.
struct HouseAds::Ad : std::enable_shared_from_this<HouseAds::Ad> {
    enum class Kind { Interstitial, Rewarded, Banner };
    enum class State { Idle, Loading, Loaded, Showing, Used, Destroyed };

    Ad(HouseAds& owner, Kind k, std::string unit)
        : sdk(&owner), sdkLife(owner.life_), kind(k), unitId(std::move(unit)) {}
    virtual ~Ad() = default;

    // A handle may outlive the service. sdk is a plain pointer, so it is used through this check,
    // which fails once the owner's life_ token is gone.
    HouseAds* alive() const { return sdkLife.expired() ? nullptr : sdk; }

    virtual void RaiseLoaded() = 0;
    virtual void RaiseFailedToLoad(const AdError& e) = 0;
    virtual void RaiseOpening() {}
    virtual void RaiseFailedToShow(const AdError&) {}
    virtual void RaiseClosed() {}
    virtual void RaiseReward(const AdReward&) {}

    HouseAds* sdk;
    std::weak_ptr<char> sdkLife;
    Kind kind;
    std::string unitId;
    State state = State::Idle;
    float loadLeft = 0.0f;
    bool willFill = false;
    int card = 0;
    AdSize size;
};

// HouseAds' own view of its internals, for the handle classes below.
struct HouseAdsAccess {
    static void Load(HouseAds::Ad& ad) {
        if (HouseAds* s = ad.alive()) s->StartLoad(ad.shared_from_this());
    }
    static void Show(HouseAds::Ad& ad) {
        if (HouseAds* s = ad.alive()) s->Show(ad.shared_from_this());
    }
    // Takes a reference and not a shared_ptr, because the handles' destructors call it, and
    // shared_from_this would throw by then.
    static void Destroy(HouseAds::Ad& ad) {
        if (HouseAds* s = ad.alive())
            s->Destroy(ad);
        else
            ad.state = HouseAds::Ad::State::Destroyed;
    }
};

namespace {

using Ad = HouseAds::Ad;
using State = Ad::State;

template <class Handle>
class FullScreenAd final : public Handle, public Ad {
  public:
    FullScreenAd(HouseAds& sdk, Kind k, std::string unit) : Ad(sdk, k, std::move(unit)) {}
    ~FullScreenAd() override { HouseAdsAccess::Destroy(*this); }

    void LoadAd(const AdRequest&) override { HouseAdsAccess::Load(*this); }
    bool IsLoaded() const override { return state == State::Loaded; }
    void Show() override { HouseAdsAccess::Show(*this); }
    void Destroy() override { HouseAdsAccess::Destroy(*this); }

    void RaiseLoaded() override { Handle::OnAdLoaded.Raise(); }
    void RaiseFailedToLoad(const AdError& e) override { Handle::OnAdFailedToLoad.Raise(e); }
    void RaiseOpening() override { Handle::OnAdOpening.Raise(); }
    void RaiseFailedToShow(const AdError& e) override { Handle::OnAdFailedToShow.Raise(e); }
    void RaiseClosed() override { Handle::OnAdClosed.Raise(); }
    void RaiseReward(const AdReward& r) override {
        // The test is made at compile time, so InterstitialAd needs no OnUserEarnedReward event.
        if constexpr (std::is_same_v<Handle, RewardedAd>) Handle::OnUserEarnedReward.Raise(r);
    }
};

class HouseBanner final : public BannerView, public Ad {
  public:
    HouseBanner(HouseAds& sdk, std::string unit, AdSize s)
        : Ad(sdk, Kind::Banner, std::move(unit)) {
        size = s;
    }
    ~HouseBanner() override { HouseAdsAccess::Destroy(*this); }

    void LoadAd(const AdRequest&) override { HouseAdsAccess::Load(*this); }
    void Destroy() override { HouseAdsAccess::Destroy(*this); }

    void RaiseLoaded() override { OnAdLoaded.Raise(); }
    void RaiseFailedToLoad(const AdError& e) override { OnAdFailedToLoad.Raise(e); }
};

// An event of `ad`, delivered later on the main thread unless the ad is gone by then.
template <class F>
std::function<void()> Deliver(const std::shared_ptr<Ad>& ad, F raise) {
    // Holds the ad weakly, so a queued event does not keep a dropped handle alive. The state is
    // checked on delivery, which also silences events queued before Destroy was called.
    return [weak = std::weak_ptr<Ad>(ad), raise] {
        if (std::shared_ptr<Ad> a = weak.lock(); a && a->state != State::Destroyed) raise(*a);
    };
}

// std::clamp would pass NaN through, so non-finite input becomes 0: 1.7 gives 1, and infinity
// gives 0.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

HouseAds::HouseAds(Engine& engine, HouseAdsSettings settings)
    : engine_(engine), settings_(settings), random_(settings.seed) {
    settings_.fillRate = Clamp01(settings_.fillRate);
    settings_.showFailureRate = Clamp01(settings_.showFailureRate);
    if (!std::isfinite(settings_.loadLatency) || settings_.loadLatency < 0.0f)
        settings_.loadLatency = 0.0f;
}

HouseAds::~HouseAds() = default;

void HouseAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
    configuration_ = configuration;
    configured_ = true;
}

void HouseAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    Post([this, onComplete = std::move(onComplete)] {
        initialized_ = true;
        if (onComplete) onComplete(InitializationStatus{true, "house ads"});
    });
}

std::shared_ptr<InterstitialAd> HouseAds::CreateInterstitialAd(const std::string& unitId) {
    return std::make_shared<FullScreenAd<InterstitialAd>>(*this, Ad::Kind::Interstitial, unitId);
}

std::shared_ptr<RewardedAd> HouseAds::CreateRewardedAd(const std::string& unitId) {
    return std::make_shared<FullScreenAd<RewardedAd>>(*this, Ad::Kind::Rewarded, unitId);
}

int HouseAds::FullWidth() const {
    const UiSystem* ui = engine_.GetSubsystem<UiSystem>();
    return ui ? static_cast<int>(ui->screenSize().x) : 1920;
}

// Takes 9% of the short side, at least 24 pixels but at most 15% of that side; the cap wins on
// tiny screens. A 1920 by 1080 screen gives 97, a short side of 200 gives 24, and one of 100 gives
// 15.
AdSize HouseAds::CurrentOrientationAnchoredAdaptiveBannerAdSize(int width) const {
    const UiSystem* ui = engine_.GetSubsystem<UiSystem>();
    const Vec2 screen = ui ? ui->screenSize() : Vec2(1920.0f, 1080.0f);
    const float across = std::min(screen.x, screen.y);  // the screen's short side
    const float height = std::min(std::max(24.0f, std::round(0.09f * across)), 0.15f * across);
    return AdSize{std::max(0, width), static_cast<int>(height)};
}

std::shared_ptr<BannerView> HouseAds::CreateBannerView(const std::string& unitId, AdSize size,
                                                       AdPosition) {
    return std::make_shared<HouseBanner>(*this, unitId, size);
}

// Ignores a request while a load is under way or an ad is ready, so repeated calls start one load.
// An ad that is Idle or Used passes.
void HouseAds::StartLoad(const std::shared_ptr<Ad>& ad) {
    if (ad->state == State::Loading || ad->state == State::Loaded || ad->state == State::Showing ||
        ad->state == State::Destroyed)
        return;
    if (ad->unitId.empty()) {
        Post(Deliver(ad, [](Ad& a) {
            a.RaiseFailedToLoad({AdError::Code::InvalidRequest, "the ad unit id is empty"});
        }));
        return;
    }
    ad->state = State::Loading;
    ad->loadLeft = settings_.loadLatency;
    // Both draws are made now, so a run's results do not hang on the order loads finish in.
    ad->willFill = random_.Value() < settings_.fillRate || settings_.fillRate >= 1.0f;
    // Each accepted load advances the rotation, filled or not: a counter of 5 gives card 2, the
    // next load card 0.
    ad->card = nextCard_++ % house_cards::kCount;
    loading_.push_back(ad);
}

void HouseAds::Show(const std::shared_ptr<Ad>& ad) {
    if (ad->kind == Ad::Kind::Banner) return;
    if (ad->state != State::Loaded || showing() != Showing::None) {
        const char* why =
            ad->state != State::Loaded ? "the ad is not loaded" : "another ad is on the screen";
        Post(Deliver(ad, [why](Ad& a) { a.RaiseFailedToShow({AdError::Code::NotReady, why}); }));
        return;
    }
    // A show that fails uses the ad up, as a network's would.
    const bool fails =
        settings_.showFailureRate > 0.0f &&
        (settings_.showFailureRate >= 1.0f || random_.Value() < settings_.showFailureRate);
    // Rates of 0 and 1 are settled above without a draw, so they leave the random sequence
    // untouched.
    if (fails) {
        ++counts_.showFailures;
        ad->state = State::Used;
        Post(Deliver(ad, [](Ad& a) {
            a.RaiseFailedToShow({AdError::Code::Internal, "the ad could not be shown"});
        }));
        return;
    }
    ad->state = State::Showing;
    ++(ad->kind == Ad::Kind::Rewarded ? counts_.rewardedShown : counts_.interstitialsShown);
    // shown_ and shownSeconds_ are set before the card is built because UpdateCard below reads
    // both.
    shown_ = ad;
    shownSeconds_ = 0.0f;
    rewardPaid_ = false;
    resumeScale_ = engine_.time.timeScale;
    engine_.time.timeScale = 0.0f;
    if (UiSystem* ui = engine_.GetSubsystem<UiSystem>()) {
        ui->CancelAllPointers();
        ui->SetKeysBlocked(true);
    }

    const bool rewarded = ad->kind == Ad::Kind::Rewarded;
    card_ = house_cards::BuildFullScreen(engine_, ad->card, rewarded, [this] { Close(); });
    UpdateCard();
    Post(Deliver(ad, [](Ad& a) { a.RaiseOpening(); }));
}

// Marks the ad Destroyed before the clean-up, so a queued event is dropped and a second call, such
// as the one from the destructor, returns at once. No closed event is posted.
void HouseAds::Destroy(Ad& ad) {
    if (ad.state == State::Destroyed) return;
    const bool onScreen = ad.state == State::Showing;
    ad.state = State::Destroyed;
    if (onScreen) TakeDown();
    if (ad.kind == Ad::Kind::Banner && strip_) {
        // Called from the handle's destructor the weak reference has expired already: the
        // strip then belongs to nobody.
        std::shared_ptr<Ad> shown = banner_.lock();
        if (!shown || shown.get() == &ad) RemoveBanner();
    }
}

HouseAds::Showing HouseAds::showing() const {
    std::shared_ptr<Ad> ad = shown_.lock();
    if (!ad || ad->state != State::Showing) return Showing::None;
    return ad->kind == Ad::Kind::Rewarded ? Showing::Rewarded : Showing::Interstitial;
}

GameObject* HouseAds::closeControl() const {
    return showing() == Showing::None ? nullptr : card_.close.get();
}

const Text* HouseAds::countdownLabel() const {
    return showing() == Showing::None ? nullptr : card_.countdown.get();
}

GameObject* HouseAds::bannerStrip() const {
    return strip_.get();
}

// Reached from the card's button and from the back key, so the interstitial's wait is enforced
// here too. A rewarded ad closed early pays nothing, since Tick stops counting once the state is
// Used.
void HouseAds::Close() {
    std::shared_ptr<Ad> ad = shown_.lock();
    if (!ad || ad->state != State::Showing) return;
    if (ad->kind == Ad::Kind::Interstitial && shownSeconds_ < settings_.interstitialCloseAfter)
        return;  // the close control is not live yet
    ad->state = State::Used;
    TakeDown();
    Post(Deliver(ad, [](Ad& a) { a.RaiseClosed(); }));
}

// Works from card_ and not from the ad, because during a handle's destructor shown_ can no longer
// be locked.
void HouseAds::TakeDown() {
    if (GameObject* root = card_.root.get()) engine_.Remove(*root);
    card_ = {};
    shown_.reset();
    engine_.time.timeScale = resumeScale_;
    if (UiSystem* ui = engine_.GetSubsystem<UiSystem>()) ui->SetKeysBlocked(false);
}

void HouseAds::ProcessInput() {
    // The back key belongs to the ad on the screen: it closes it when its close control is
    // live, and the game beneath never hears it.
    if (showing() != Showing::None) {
        if (Device* device = engine_.GetSubsystem<Device>(); device && device->backPressed()) {
            device->SetBackPressed(false);
            Close();
        }
    }
    // Uses unscaled time, since the ad's own pause would stop a scaled clock and the countdown
    // with it.
    Tick(engine_.time.unscaledDeltaTime);
    AdsSdk::ProcessInput();
    HoldPause();
}

// A second hold catches a time scale set by the rest of the frame.
void HouseAds::EndFrame() {
    HoldPause();
    UpdateBanner();
}

void HouseAds::HoldPause() {
    if (showing() == Showing::None) return;
    // The game asked for another time scale under the ad (a reward that resumes play): it
    // takes effect when the ad closes.
    if (engine_.time.timeScale != 0.0f) {
        // If the game was paused at 0 and a reward handler sets 1, 1 is saved here, and play
        // resumes at that speed on closing.
        resumeScale_ = engine_.time.timeScale;
        engine_.time.timeScale = 0.0f;
    }
}

void HouseAds::Tick(float dt) {
    // Loads under way.
    std::vector<std::weak_ptr<Ad>> still;
    // Posted events must not run inside this loop: a handler that loads again would push into
    // loading_ while it is being walked. Ads destroyed or dropped during loading are left out of
    // still and so forgotten.
    for (auto& weak : loading_) {
        std::shared_ptr<Ad> ad = weak.lock();
        if (!ad || ad->state != State::Loading) continue;
        ad->loadLeft -= dt;
        if (ad->loadLeft > 1e-6f) {
            still.push_back(weak);
            continue;
        }
        if (ad->willFill) {
            ++counts_.loadsFilled;
            ad->state = State::Loaded;
            // The state must be Loaded by now, because ShowBanner ends in UpdateBanner, which
            // removes the strip of an ad in another state.
            if (ad->kind == Ad::Kind::Banner) ShowBanner(ad);
            Post(Deliver(ad, [](Ad& a) { a.RaiseLoaded(); }));
        } else {
            ++counts_.loadsUnfilled;
            ad->state = State::Idle;
            Post(Deliver(ad, [](Ad& a) {
                a.RaiseFailedToLoad({AdError::Code::NoFill, "no ad to show"});
            }));
        }
    }
    loading_.swap(still);

    // The full-screen ad on screen.
    std::shared_ptr<Ad> ad = shown_.lock();
    if (ad && ad->state == State::Showing) {
        shownSeconds_ += dt;
        // rewardPaid_ keeps the reward to one per showing, though the ad stays up after it. The
        // slack is the same 1e-4 as in SetRewardedCountdown, where the label turns to "Reward
        // earned!".
        if (ad->kind == Ad::Kind::Rewarded && !rewardPaid_ &&
            shownSeconds_ >= settings_.rewardedLength - 1e-4f) {
            rewardPaid_ = true;
            ++counts_.rewardsEarned;
            Post(Deliver(ad, [](Ad& a) { a.RaiseReward({"reward", 1.0}); }));
        }
        UpdateCard();
    }
}

void HouseAds::UpdateCard() {
    std::shared_ptr<Ad> ad = shown_.lock();
    if (!ad) return;
    if (ad->kind == Ad::Kind::Interstitial) {
        const float left = settings_.interstitialCloseAfter - shownSeconds_;
        house_cards::SetInterstitialCountdown(card_, left);
    } else {
        // The floor keeps the division valid for a length of 0. With a length of 30 and 7.5
        // seconds shown, 22.5 are left and the share watched is 0.25.
        const float length = std::max(settings_.rewardedLength, 1e-3f);
        house_cards::SetRewardedCountdown(card_, length - shownSeconds_, shownSeconds_ / length);
    }
}

// One strip is kept at a time: the newest banner to load replaces the one before it, whose ad
// stays Loaded but unseen.
void HouseAds::ShowBanner(const std::shared_ptr<Ad>& ad) {
    RemoveBanner();
    banner_ = ad;
    strip_ = house_cards::BuildBanner(engine_, ad->card);
    UpdateBanner();
}

void HouseAds::UpdateBanner() {
    std::shared_ptr<Ad> ad = banner_.lock();
    if (!ad || ad->state != State::Loaded || !strip_) {
        if (strip_) RemoveBanner();
        return;
    }
    // Adaptive: the strip follows the screen's size as it changes.
    const int height = CurrentOrientationAnchoredAdaptiveBannerAdSize(FullWidth()).height;
    const UiSystem* ui = engine_.GetSubsystem<UiSystem>();
    house_cards::SizeBanner(*strip_, static_cast<float>(height),
                            ui ? ui->screenSize() : Vec2(1920.0f, 1080.0f));
    SetInset(static_cast<float>(height));
}

void HouseAds::RemoveBanner() {
    if (GameObject* strip = strip_.get()) engine_.Remove(*strip);
    strip_.reset();
    banner_.reset();
    SetInset(0.0f);
}

void HouseAds::SetInset(float pixels) {
    if (UiSystem* ui = engine_.GetSubsystem<UiSystem>()) ui->SetBottomInset(pixels);
}

}  // namespace sky
