/*
 * Installs up to two persistent components: a driver that triggers the requested ad or leaderboard
 * screen, and a recorder that counts toasts. Both look up AdMobAds::ads afresh in each update that
 * needs it, since the ad manager may not exist yet. AddAdSummary later joins the recorder's count
 * with the HouseAds counters.
 */
#include "dev/AdPreview.h"

#include "ads/AdMobAds.h"
#include "platform/app/RunSummary.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/GamesService.h"
#include "platform/services/HouseAds.h"

namespace sky {

namespace {

class AdPreview : public Component {
  public:
    std::string kind;
    bool leaderboard = false;

    void OnUpdate() override {
        if (leaderboard) {
            // Cleared before the call, so the request is spent even when there is no GamesService.
            leaderboard = false;
            if (auto* games = engine().GetSubsystem<GamesService>()) games->ShowLeaderboardUI();
        }
        if (kind.empty()) return;
        AdMobAds* ads = AdMobAds::ads.get();
        if (!ads) return;  // spawned by the game manager at its start
        // Waits for a loaded ad, and after a while asks anyway, as an impatient player does:
        // so a run with --ad-fill 0 shows what the player then sees.
        waited += engine().time.unscaledDeltaTime;
        // Time adds up only in frames where an ad manager exists, so the 3 seconds run from its
        // appearance, not from launch.
        const bool impatient = waited >= kPatience;
        if (kind == "banner") {
            ads->RequestBannerAd();
        } else if (kind == "interstitial") {
            if (!impatient && (!ads->interstitialAd || !ads->interstitialAd->IsLoaded())) return;
            ads->ShowInterstitial();
        } else {
            // Any kind other than the two above lands here; one filled slot of the three is enough
            // to go ahead.
            if (!impatient && !ads->r1 && !ads->r2 && !ads->r3) return;
            ads->ShowRewardedAd(0);
        }
        kind.clear();
    }

  private:
    static constexpr float kPatience = 3.0f;  // real seconds
    float waited = 0.0f;
};

// Counts the toasts as they appear; the manager keeps no tally of its own.
class AdRecorder : public Component {
  public:
    int toasts = 0;

    void OnUpdate() override {
        const AdMobAds* ads = AdMobAds::ads.get();
        const bool up = ads && ads->toastShown();
        // Counts only the change from hidden to shown: hidden, shown, shown, hidden, shown makes
        // 2.
        if (up && !wasUp_) ++toasts;
        wasUp_ = up;
    }

  private:
    bool wasUp_ = false;
};

}  // namespace

void StartAdPreview(Engine& engine, const std::string& adKind, bool leaderboard) {
    // Comes before the early return below, so toasts are counted even in runs that request no
    // preview.
    if (engine.GetSubsystem<AdsSdk>()) {
        GameObject& object = engine.CreateObject("AdRecorder");
        engine.MarkPersistent(object);
        object.AddComponent<AdRecorder>();
    }
    if (adKind.empty() && !leaderboard) return;
    GameObject& object = engine.CreateObject("AdPreview");
    engine.MarkPersistent(object);
    auto& preview = object.AddComponent<AdPreview>();
    preview.kind = adKind;
    preview.leaderboard = leaderboard;
}

void AddAdSummary(Engine& engine, RunSummary& summary) {
    const HouseAds* house = engine.GetSubsystem<HouseAds>();
    const AdRecorder* rec = engine.FindObjectOfType<AdRecorder>();
    const int toasts = rec ? rec->toasts : 0;
    if (!house) return;
    const HouseAds::Counts& c = house->counts();
    // A run that showed only a banner adds no lines.
    if (c.interstitialsShown + c.rewardedShown + c.showFailures + toasts == 0) return;
    summary.Add("interstitialsShown", static_cast<int64_t>(c.interstitialsShown));
    summary.Add("rewardedShown", static_cast<int64_t>(c.rewardedShown));
    summary.Add("rewardsEarned", static_cast<int64_t>(c.rewardsEarned));
    summary.Add("adShowFailures", static_cast<int64_t>(c.showFailures));
    summary.Add("noAdToasts", static_cast<int64_t>(toasts));
}

}  // namespace sky
