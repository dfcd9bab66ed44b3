#include "scenes/HudServices.h"

#include <string>

#include "ads/AdMobAds.h"
#include "hud/Hud.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/AppSettings.h"
#include "platform/services/GamesService.h"

namespace sky {

void ConnectHudServices(Engine& engine, Hud& hud) {
    // The manager is looked up at each request: it is spawned by the game manager, and it
    // outlives the scenes that hold a HUD.
    hud.adRequests.rewarded = [](int32_t num) {
        if (AdMobAds* ads = AdMobAds::ads.get()) ads->ShowRewardedAd(num);
    };
    hud.adRequests.interstitial = [] {
        if (AdMobAds* ads = AdMobAds::ads.get()) ads->ShowInterstitial();
    };

    Engine* e = &engine;
    hud.leaderboard.authenticated = [e] {
        const GamesService* games = e->GetSubsystem<GamesService>();
        return games && games->IsAuthenticated();
    };
    hud.leaderboard.report = [e](int64_t score) {
        if (GamesService* games = e->GetSubsystem<GamesService>())
            games->ReportScore(score, SettingsOf(*e).leaderboardId, [](bool recorded) {
                if (!recorded) LogDebug("the score was not recorded on the leaderboard");
            });
    };
    hud.leaderboard.show = [e] {
        if (GamesService* games = e->GetSubsystem<GamesService>()) games->ShowLeaderboardUI();
    };
}

}  // namespace sky
