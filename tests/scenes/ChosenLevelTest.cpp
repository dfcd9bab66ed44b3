// A level chosen on the command line, by a player whose progress is still at the first level:
// the session, the game manager and the HUD all play that level from the first frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/GameManager.h"
#include "hud/Hud.h"
#include "hud/TutorialSc.h"
#include "level/PlayManager.h"
#include "platform/ui/Text.h"
#include "scenes/Program.h"
#include "scenes/SceneIndex.h"

namespace sky::test {

TEST(ChosenLevel, TheHudTheSessionAndTheManagerPlayIt) {
    struct Case {
        int level;
        const char* label;
        bool firstTutorial;
    };
    for (const Case& c :
         {Case{4, "Level 5", false}, Case{0, "Level 1", true}, Case{27, "Level 28", false}}) {
        Engine engine;
        Options options;
        options.scene = kStoryScene;
        options.level = c.level;
        options.levelsDir = SKY_LEVELS_DIR;
        options.dataDir = ::testing::TempDir() + "chosen-level-" + std::to_string(getpid()) + "-" +
                          std::to_string(c.level);
        std::filesystem::remove_all(options.dataDir);
        AssembleGame(engine, RunMode::Headless, options);
        std::string error;
        ASSERT_TRUE(StartFirstScene(engine, options, error)) << error;
        for (int i = 0; i < 2; ++i) engine.RunFrame(1.0f / 60.0f);

        const PlayManager* pm = engine.FindObjectOfType<PlayManager>();
        const Hud* hud = engine.FindObjectOfType<Hud>();
        ASSERT_TRUE(pm && hud && hud->levelText);
        EXPECT_EQ(pm->levelName, c.level);
        EXPECT_EQ(GameManager::manager->selectedLevel, c.level);
        EXPECT_EQ(hud->levelText->text, c.label);
        EXPECT_EQ(!engine.FindObjectsOfType<TutorialSc>().empty(), c.firstTutorial)
            << "the first level's swing tutorial, in level " << c.level;
        std::filesystem::remove_all(options.dataDir);
    }
}

}  // namespace sky::test
