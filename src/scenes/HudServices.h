// The HUD's ad and leaderboard requests wired to the ad manager and the games service, so
// that the HUD itself knows neither: its continue controls ask AdMobAds for a rewarded ad,
// its interstitial moments for an interstitial, and the endless game-over panel reports the
// score to the leaderboard whose id is in the settings and opens the service's screen.
#pragma once

namespace sky {

class Engine;
class Hud;

void ConnectHudServices(Engine& engine, Hud& hud);

}  // namespace sky
