#include "dev/AdPreview.h"

#include "ads/AdMobAds.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/GamesService.h"

namespace sky {

namespace {

class AdPreview : public Component {
  public:
    std::string kind;
    bool leaderboard = false;

    void OnUpdate() override {
        if (leaderboard) {
            leaderboard = false;
            if (auto* games = engine().GetSubsystem<GamesService>()) games->ShowLeaderboardUI();
        }
        if (kind.empty()) return;
        AdMobAds* ads = AdMobAds::ads.get();
        if (!ads) return;  // spawned by the game manager at its start
        // Waits for a loaded ad, and after a while asks anyway, as an impatient player does:
        // so a run with --ad-fill 0 shows what the player then sees.
        waited += engine().time.unscaledDeltaTime;
        const bool impatient = waited >= kPatience;
        if (kind == "banner") {
            ads->RequestBannerAd();
        } else if (kind == "interstitial") {
            if (!impatient && (!ads->interstitialAd || !ads->interstitialAd->IsLoaded())) return;
            ads->ShowInterstitial();
        } else {
            if (!impatient && !ads->r1 && !ads->r2 && !ads->r3) return;
            ads->ShowRewardedAd(0);
        }
        kind.clear();
    }

  private:
    static constexpr float kPatience = 3.0f;  // real seconds
    float waited = 0.0f;
};

}  // namespace

void StartAdPreview(Engine& engine, const std::string& adKind, bool leaderboard) {
    if (adKind.empty() && !leaderboard) return;
    GameObject& object = engine.CreateObject("AdPreview");
    engine.MarkPersistent(object);
    auto& preview = object.AddComponent<AdPreview>();
    preview.kind = adKind;
    preview.leaderboard = leaderboard;
}

}  // namespace sky
