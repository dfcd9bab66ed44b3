// The HUD of the game's own story scene reaches the ad manager and the games service: its
// continue control asks for a rewarded ad, the endless game-over reports the score to the
// leaderboard named in the settings, and the scores control opens the leaderboard screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "ads/AdMobAds.h"
#include "core/GameManager.h"
#include "hud/Hud.h"
#include "platform/services/AppSettings.h"
#include "platform/services/HouseAds.h"
#include "platform/services/LocalGamesService.h"
#include "scenes/Program.h"
#include "scenes/SceneIndex.h"

namespace sky::test {

TEST(HudServices, TheStoryHudAsksTheAdManagerAndTheLeaderboard) {
    Engine engine;
    Options options;
    options.scene = kStoryScene;
    options.level = 0;
    options.levelsDir = SKY_LEVELS_DIR;
    options.dataDir = ::testing::TempDir() + "hud-services-" + std::to_string(getpid());
    std::filesystem::remove_all(options.dataDir);
    AssembleGame(engine, RunMode::Headless, options);
    std::string error;
    ASSERT_TRUE(StartFirstScene(engine, options, error)) << error;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
    };
    frames(60);  // the ad manager starts and its ads load
    Hud* hud = engine.FindObjectOfType<Hud>();
    ASSERT_NE(hud, nullptr);
    auto* house = engine.GetSubsystem<HouseAds>();
    auto* games = engine.GetSubsystem<LocalGamesService>();
    ASSERT_TRUE(house && games && AdMobAds::ads);

    hud->AdsButtons(3);
    frames(1);
    EXPECT_EQ(house->showing(), HouseAds::Showing::Rewarded);
    EXPECT_EQ(AdMobAds::ads->rewardNum, 3);

    const std::string board = SettingsOf(engine).leaderboardId;
    ASSERT_TRUE(games->Board(board).empty());
    hud->ShowEndOver();  // a score of 0 ties the first high score of 0, so it is reported
    frames(2);
    EXPECT_EQ(games->Board(board).size(), 1u);
    EXPECT_EQ(house->counts().interstitialsShown, 0) << "shown over a rewarded ad";

    hud->ShowLeader();
    frames(1);
    EXPECT_NE(games->panel(), nullptr);
    std::filesystem::remove_all(options.dataDir);
}

}  // namespace sky::test
