/*
 * Keeps one interstitial and three rewarded ads requested from the SDK and turns the SDK's events
 * into payments, saves and answers to the game. A rewarded show starts in ShowRewardedAd, which
 * stores the reward number and callback; the reward event pays, and the close or failure event
 * then ends the show through Settle. Requests that cannot start a show are answered from a queue
 * that OnUpdate empties. Without an SDK the slots stay empty, so a rewarded request still gets its
 * toast and a NoAdReady answer.
 */
#include "ads/AdMobAds.h"

#include "core/GameManager.h"
#include "hud/Hud.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/AdsSdk.h"

namespace sky {

namespace {

// With no game manager alive this is false, so ads count as allowed.
bool NoAds() {
    const GameManager* gm = GameManager::manager.get();
    return gm && gm->noAds;
}

bool Loaded(const std::shared_ptr<RewardedAd>& ad) {
    return ad && ad->IsLoaded();
}

}  // namespace

void AdMobAds::OnCreate() {
    if (!ads) {
        engine().MarkPersistent(gameObject());
        ads = this;
    } else {
        // A duplicate leaves before sdk_ is set, so its own request methods return early and it
        // never starts the SDK a second time.
        engine().Remove(gameObject());
        return;
    }
    sdk_ = engine().GetSubsystem<AdsSdk>();
    if (!sdk_) {
        LogWarning("No advertising SDK in this run: no ads are shown and no rewards paid");
        return;
    }
    // Not child-directed, not under the age of consent, mature audiences at most.
    sdk_->SetRequestConfiguration(RequestConfiguration{false, false, std::string("MA")});
    // The SDK may call back after this component is gone; the Ref then tests false, where a
    // captured raw pointer would dangle.
    Ref<AdMobAds> self = this;
    sdk_->Initialize([self](const InitializationStatus& status) {
        if (self) self->HandleInitCompleteAction(status);
    });
}

void AdMobAds::OnStart() {
    if (ads.get() != this || !sdk_) return;  // the removed copy reaches this too
    RequestAndLoadInterstitialAd();
    RequestRewardedAds();
}

void AdMobAds::OnUpdate() {
    if (!later_.empty()) {
        // Taken first: a callback may ask for another ad.
        auto due = std::move(later_);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly. Entries
        // added by the callbacks below land here and wait for the next frame, leaving the loop
        // over due undisturbed.
        later_.clear();
        for (auto& [done, how] : due)
            if (done) done(how);
    }
    r1 = Loaded(rewardedAd1);
    r2 = Loaded(rewardedAd2);
    r3 = Loaded(rewardedAd3);
    if (toastLeft_ > 0.0f) {
        toastLeft_ -= engine().time.unscaledDeltaTime;
        // Runs only on the frame where the countdown crosses zero: 2.5 s at 0.1 s a frame hides
        // the toast after about 25 frames.
        if (toastLeft_ <= 0.0f && noAdToast) noAdToast->SetActive(false);
    }
}

void AdMobAds::OnRemove() {
    if (ads.get() != this) return;
    // The banner is the SDK's, not the scene's: take it off the screen with the manager.
    if (bannerView) bannerView->Destroy();
    if (interstitialAd) interstitialAd->Destroy();
    for (auto* slot : {&rewardedAd1, &rewardedAd2, &rewardedAd3})
        if (*slot) (*slot)->Destroy();
}

void AdMobAds::RequestAndLoadInterstitialAd() {
    if (!sdk_) return;
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd = sdk_->CreateInterstitialAd(interstitialId);
    // Handlers are attached before LoadAd, so no event of this load can be missed.
    Ref<AdMobAds> self = this;
    interstitialAd->OnAdLoaded.Subscribe([self] {
        if (self) self->HandleOnAdLoaded();
    });
    interstitialAd->OnAdFailedToLoad.Subscribe([self](const AdError& e) {
        if (self) self->HandleOnAdFailedToLoad(e);
    });
    interstitialAd->OnAdOpening.Subscribe([self] {
        if (self) self->HandleOnAdOpened();
    });
    interstitialAd->OnAdClosed.Subscribe([self] {
        if (self) self->HandleOnAdClosed();
    });
    interstitialAd->LoadAd(AdRequest{});
}

void AdMobAds::ShowInterstitial() {
    if (NoAds()) return;
    if (interstitialAd && interstitialAd->IsLoaded()) interstitialAd->Show();
}

void AdMobAds::RequestRewardedAds() {
    // The flags mirror the slots' loaded state; read it afresh, not as of the last frame.
    r1 = Loaded(rewardedAd1);
    r2 = Loaded(rewardedAd2);
    r3 = Loaded(rewardedAd3);
    // A slot that is not loaded, whether its load failed or is under way, gets a new ad.
    if (!r1) rewardedAd1 = RequestAndLoadRewardedAd();
    if (!r2) rewardedAd2 = RequestAndLoadRewardedAd();
    if (!r3) rewardedAd3 = RequestAndLoadRewardedAd();
}

// Builds one ad with its handlers and starts loading it; the caller stores it in a slot. All three
// slots share the same handlers, which therefore rely on rewardNum and the show flags, not on
// knowing which ad spoke.
std::shared_ptr<RewardedAd> AdMobAds::RequestAndLoadRewardedAd() {
    if (!sdk_) return nullptr;
    std::shared_ptr<RewardedAd> ad = sdk_->CreateRewardedAd(rewardedId);
    Ref<AdMobAds> self = this;
    ad->OnAdLoaded.Subscribe([self] {
        if (self) self->HandleRewardedAdLoaded();
    });
    ad->OnAdOpening.Subscribe([self] {
        if (self) self->HandleRewardedAdOpening();
    });
    ad->OnAdFailedToShow.Subscribe([self](const AdError& e) {
        if (self) self->HandleRewardedAdFailedToShow(e);
    });
    ad->OnAdClosed.Subscribe([self] {
        if (self) self->HandleRewardedAdClosed();
    });
    ad->OnUserEarnedReward.Subscribe([self](const AdReward& r) {
        if (self) self->HandleUserEarnedReward(r);
    });
    ad->LoadAd(AdRequest{});
    return ad;
}

void AdMobAds::ShowRewardedAd(int num, RewardDone done) {
    if (rewardedUp_) {
        // The ad up now was asked for another reward: changing rewardNum would pay that one
        // wrongly.
        later_.emplace_back(std::move(done), RewardOutcome::NotShown);
        return;
    }
    rewardNum = num;
    // Only a loaded ad can be shown: a slot still loading (or failed) is passed over.
    for (auto* slot : {&rewardedAd1, &rewardedAd2, &rewardedAd3}) {
        if (Loaded(*slot)) {
            // All state of the show is set before Show. Clearing earnedThisShow_ keeps a reward
            // earned in the previous show from turning a skipped one into Earned.
            rewardedUp_ = true;
            earnedThisShow_ = false;
            done_ = std::move(done);
            (*slot)->Show();
            return;
        }
    }
    rewardNum = 0;
    ShowToast();
    RequestRewardedAds();
    // Queued, not called here, so the asking screen never hears its callback inside its own call.
    later_.emplace_back(std::move(done), RewardOutcome::NoAdReady);
}

void AdMobAds::RequestBannerAd() {
    // A banner handle already held blocks a second banner.
    if (NoAds() || bannerView || !sdk_) return;
    const AdSize size = sdk_->CurrentOrientationAnchoredAdaptiveBannerAdSize(sdk_->FullWidth());
    bannerView = sdk_->CreateBannerView(bannerId, size, AdPosition::Bottom);
    bannerView->LoadAd(AdRequest{});
}

void AdMobAds::DestroyMyBanner() {
    // The handle stays, so a later RequestBannerAd does nothing.
    if (bannerView) bannerView->Destroy();
}

void AdMobAds::HandleOnAdLoaded() {}
void AdMobAds::HandleOnAdFailedToLoad(const AdError& error) {
    LogDebug("interstitial not loaded: ", error.message);
}
void AdMobAds::HandleOnAdOpened() {}
void AdMobAds::HandleOnAdClosed() {
    RequestAndLoadInterstitialAd();
}
void AdMobAds::HandleRewardedAdLoaded() {}
void AdMobAds::HandleRewardedAdOpening() {}
void AdMobAds::HandleRewardedAdFailedToShow(const AdError& error) {
    LogDebug("rewarded ad not shown: ", error.message);
    // Lowered before Settle, so a callback that asks for another ad at once is not refused as
    // NotShown.
    rewardedUp_ = false;
    Settle(RewardOutcome::NotShown);
}
void AdMobAds::HandleRewardedAdClosed() {
    RequestRewardedAds();
    rewardedUp_ = false;
    // Relies on the reward event having come before the close event.
    Settle(earnedThisShow_ ? RewardOutcome::Earned : RewardOutcome::Skipped);
}
void AdMobAds::HandleUserEarnedReward(const AdReward&) {
    earnedThisShow_ = true;
    EarnReward();
}
void AdMobAds::HandleInitCompleteAction(const InitializationStatus&) {}

void AdMobAds::EarnReward() {
    GameManager* gm = GameManager::manager.get();
    if (Hud* hud = engine().FindObjectOfType<Hud>()) {
        hud->RewardEarn(rewardNum);
    } else if (gm) {
        gm->coins += 4;
    }
    // Saved after paying, so the file includes coins just added.
    if (gm) gm->Save();
}

void AdMobAds::ShowToast() {
    if (!noAdToast) return;
    noAdToast->SetActive(true);
    // Asking again while the toast is up restarts its full time.
    toastLeft_ = toastSeconds;
}

void AdMobAds::Settle(RewardOutcome how) {
    // The callback is moved out first because it may call ShowRewardedAd, which stores a new
    // done_; clearing after the call would wipe that one.
    RewardDone done = std::move(done_);
    done_ = nullptr;
    if (done) done(how);
}

bool AdMobAds::toastShown() const {
    return noAdToast && noAdToast->activeSelf();
}

}  // namespace sky
