// The endless run in its own scene, assembled as `skyswing --headless --scene 2` assembles
// it: the score before and after the start, the multiplier through pizzas and parts with the
// colours, stars and minimap of each part, the leapfrog of the sections, a fall with its
// continue and its game over (high score and leaderboard report), the retry, and the run
// played by the game's own player, repeatable by seed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/GameManager.h"
#include "dev/EndlessRecorder.h"
#include "endless/ArcadeManager.h"
#include "endless/EndlessPart.h"
#include "hud/Hud.h"
#include "level/FollowTarget.h"
#include "level/MoveCar.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/AppSettings.h"
#include "platform/services/LocalGamesService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/Spider.h"
#include "scenes/EndlessScene.h"
#include "scenes/Program.h"

namespace sky::test {

namespace {

struct EndlessRun {
    Options options;
    Engine engine;
    ArcadeManager* run = nullptr;
    Hud* hud = nullptr;
    int interstitials = 0;

    explicit EndlessRun(uint64_t seed = 1, bool autoplay = false) : engine(seed) {
        options.seed = seed;
        options.scene = 2;
        options.autoplay = autoplay;
        options.dataDir = (std::filesystem::path(::testing::TempDir()) /
                           ("endless-run-" + std::to_string(seed) + (autoplay ? "p" : "") + "-" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                              .string();
        std::filesystem::remove_all(options.dataDir);
        AssembleGame(engine, RunMode::Headless, options);
        std::string error;
        EXPECT_TRUE(StartFirstScene(engine, options, error)) << error;
        run = engine.FindObjectOfType<ArcadeManager>();
        hud = engine.FindObjectOfType<Hud>();
        hud->adRequests.interstitial = [this] { ++interstitials; };
        Frames(1);
        // Tips already seen: none holds the run.
        GameManager& gm = *GameManager::manager;
        gm.flyTaken = gm.coinTaken = gm.coilSTaken = gm.pizzaTaken = gm.jumpTutoShowed = true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
    }
    Spider& spider() { return *run->spider(); }
    void Start() {
        hud->StartLevel();
        Frames(1);
    }
    // Holds the spider still in the air, so that a test's seconds count without a fall.
    void Hover() { spider().rigid->isKinematic = true; }
    bool AtBorn() {
        const Vec3 p = spider().transform().position();
        return p.x == 0.0f && p.z == EndlessLayout::kBornZ &&
               std::abs(p.y - EndlessLayout::kBornY) < 1.0f;
    }
    int LitStars() const {
        int n = 0;
        for (const Ref<Image>& s : hud->stars) n += s->color.g > 0.9f ? 1 : 0;
        return n;
    }
    Vec4 Sky() { return run->cam->gameObject().GetComponent<Camera>()->backgroundColor; }
    Vec4 Fog() { return RenderSettings::Find(engine)->fogColor; }
};

Vec4 Palette(const float (&c)[4]) {
    return Vec4(c[0], c[1], c[2], c[3]);
}

}  // namespace

TEST(EndlessRun, ScoreIsWholeSecondsTimesTheMultiplierHalvesToEven) {
    struct Case {
        float seconds;
        int32_t carpan, score;
    } cases[] = {{0.0f, 1, 0}, {0.49f, 4, 0}, {2.5f, 3, 6}, {3.5f, 3, 12}, {10.6f, 5, 55}};
    for (const Case& c : cases) EXPECT_EQ(ArcadeScore(c.seconds, c.carpan), c.score) << c.seconds;
}

TEST(EndlessRun, BeforeTheStartNothingCounts) {
    EndlessRun r;
    EXPECT_EQ(r.interstitials, 1) << "the run opens with an interstitial";
    r.Frames(120);
    EXPECT_EQ(r.run->score, 0);
    EXPECT_EQ(r.hud->scoreText->text, "0");
    EXPECT_EQ(r.hud->carpanText->text, "x1");
    EXPECT_EQ(r.run->partNum, 101);
    EXPECT_EQ(r.LitStars(), 1);
    EXPECT_EQ(r.hud->miniMap->minValue(), EndlessLayout::kBornZ);
    EXPECT_EQ(r.hud->miniMap->maxValue(), EndlessLayout::kPoints[0]);
    EXPECT_TRUE(r.run->end1->activeSelf());
    EXPECT_FALSE(r.run->end2->activeSelf());
    EXPECT_GT(r.run->end1->FindChild("Builds")->childCount(), 10);
    EXPECT_TRUE(r.AtBorn()) << "standing on the start ledge";
}

// Pizzas add to the multiplier and each part multiplies it by its number; every part but
// the last shows its own colours, stars and stretch of the minimap.
TEST(EndlessRun, PizzasAndPartsRaiseTheMultiplierAndRecolourTheSky) {
    EndlessRun r;
    r.Start();
    r.Hover();
    r.run->carpan += 1;  // a pizza
    EXPECT_EQ(r.run->carpan, 2);
    r.run->LevelUp(2);
    EXPECT_EQ(r.run->carpan, 4);
    r.run->carpan += 1;
    r.run->LevelUp(3);
    EXPECT_EQ(r.run->carpan, 15);
    for (int part = 3; part <= 5; ++part) {
        if (part > 3) r.run->LevelUp(part);
        SCOPED_TRACE(part);
        EXPECT_EQ(r.LitStars(), part);
        EXPECT_EQ(r.Sky(), Palette(EndlessPalette::kSky[part - 1]));
        EXPECT_EQ(r.Fog(), Palette(EndlessPalette::kFog[part - 1]));
        EXPECT_EQ(r.hud->miniMap->minValue(), EndlessLayout::kPoints[part - 2]);
        EXPECT_EQ(r.hud->miniMap->maxValue(), EndlessLayout::kPoints[part - 1]);
    }
    EXPECT_NE(Palette(EndlessPalette::kSky[0]), Palette(EndlessPalette::kSky[3]));
    const int32_t before = r.run->carpan;
    r.run->LevelUp(6);
    EXPECT_EQ(r.run->carpan, before * 6);
    EXPECT_EQ(r.LitStars(), 5);
    EXPECT_EQ(r.Sky(), Palette(EndlessPalette::kSky[4]));
    EXPECT_EQ(r.hud->miniMap->maxValue(), EndlessLayout::kPoints[4]);
    // The whole score follows the multiplier at once.
    r.Frames(60);
    EXPECT_EQ(r.run->score, ArcadeScore(r.run->time(), r.run->carpan));
    EXPECT_EQ(r.hud->carpanText->text, "x" + std::to_string(r.run->carpan));
}

TEST(EndlessRun, SectionsLeapfrogOneMoveAtATime) {
    EndlessRun r;
    r.Start();
    r.Hover();
    r.run->EndContinue(true);  // the first section's trigger moves the second ahead of it
    EXPECT_TRUE(r.run->end2->activeSelf());
    EXPECT_EQ(r.run->end2->transform.position().z, EndlessLayout::kSectionLength);
    EXPECT_GT(r.run->end2->FindChild("Builds")->childCount(), 10);
    r.run->EndContinue(false);  // within 2 s: ignored
    EXPECT_EQ(r.run->end1->transform.position().z, 0.0f);
    r.Frames(125);
    r.run->EndContinue(false);
    EXPECT_EQ(r.run->end1->transform.position().z, 2.0f * EndlessLayout::kSectionLength);
    EXPECT_EQ(r.run->sectionMoves(), 2);
    r.Frames(1);
    // The moved section holds only its new fill.
    const auto& part = *r.run->end1->GetComponent<EndlessPart>();
    EXPECT_EQ(static_cast<int>(part.elevators.size()),
              r.run->end1->FindChild("Builds")->childCount());
}

// Each section carries its own traffic, which goes along when the section is moved ahead:
// cars that come round to the start of their lane after a move come back inside the
// section, not where the section stood before.
TEST(EndlessRun, TrafficStaysWithItsSectionAcrossMoves) {
    EndlessRun r;
    r.Start();
    r.Hover();
    for (bool first : {true, false, true}) {
        r.run->EndContinue(first);
        r.Frames(150);
    }
    r.Frames(40 * 60);  // long enough for every lane to come round more than once
    for (GameObject* section : {r.run->end1.get(), r.run->end2.get()}) {
        std::vector<MoveCar*> cars;
        section->GetComponentsInChildren<MoveCar>(cars);
        ASSERT_GT(cars.size(), 20u) << section->name;
        const float z = section->transform.position().z;
        EXPECT_GT(z, 0.0f) << "moved ahead";
        for (MoveCar* car : cars) {
            const float at = car->transform().position().z;
            EXPECT_GE(at, z + EndlessPart::kCursorZ - 3.0f) << section->name;
            EXPECT_LE(at, z + EndlessPart::kCursorZ + EndlessLayout::kSectionLength + 3.0f)
                << section->name;
        }
    }
}

// A fall stops the count under the failure panel; the continue resumes it where it stood.
// Declining ends the run: the high score is kept and reported, and a retry starts afresh.
TEST(EndlessRun, AFallAContinueTheGameOverAndARetry) {
    EndlessRun r;
    std::vector<int64_t> reported;
    r.hud->leaderboard.authenticated = [] { return true; };
    r.hud->leaderboard.report = [&](int64_t s) { reported.push_back(s); };
    r.Start();
    r.Hover();
    r.run->carpan = 3;
    r.Frames(150);
    const int32_t atFall = r.run->score;
    EXPECT_EQ(atFall, ArcadeScore(r.run->time(), 3));
    EXPECT_GE(atFall, 6);
    r.spider().SpiderFail();
    r.Frames(60);
    EXPECT_TRUE(r.hud->arcFail->activeInHierarchy());
    EXPECT_EQ(r.run->score, atFall);
    r.hud->RewardEarn(4);
    r.Frames(1);
    r.Hover();
    EXPECT_FALSE(r.hud->arcFail->activeInHierarchy());
    const float resumedAt = r.run->time();
    r.Frames(120);
    EXPECT_GT(r.run->time(), resumedAt + 1.9f) << "the time goes on from where it stood";

    r.spider().SpiderFail();
    r.Frames(1);
    EXPECT_TRUE(r.hud->arcFailCntBDis->activeInHierarchy()) << "one continue per run";
    const int32_t final = r.run->score;
    r.hud->ShowEndOver();
    r.hud->ShowEndOver();  // once per run
    EXPECT_TRUE(r.hud->arcOver->activeInHierarchy());
    EXPECT_EQ(GameManager::manager->highScore, final);
    EXPECT_EQ(reported, std::vector<int64_t>{final});
    EXPECT_EQ(r.hud->finalScoreText->text, "Score : " + std::to_string(final));

    Ref<GameObject> old = &r.spider().gameObject();
    r.hud->StartGame();
    r.Frames(1);
    EXPECT_FALSE(old);
    EXPECT_TRUE(r.AtBorn());
    EXPECT_EQ(r.run->score, 0);
    EXPECT_EQ(r.run->time(), 0.0f);
    EXPECT_EQ(r.run->carpan, 1);
    EXPECT_EQ(r.run->partNum, 101);
    EXPECT_FALSE(r.hud->endOverShowed);
    EXPECT_EQ(r.run->end1->transform.position(), Vec3(0.0f));
    EXPECT_FALSE(r.run->end2->activeSelf());
    EXPECT_GT(r.run->end1->FindChild("Builds")->childCount(), 10);
}

// The game over reaches the games service of the program as it is assembled: the run's
// score goes onto the settings' leaderboard.
TEST(EndlessRun, TheGameOverReportsTheScoreToTheLeaderboard) {
    EndlessRun r;
    r.Start();
    r.Hover();
    r.run->carpan = 7;
    r.Frames(200);
    r.spider().SpiderFail();
    r.Frames(1);
    const int32_t score = r.run->score;
    ASSERT_GT(score, 0);
    r.hud->ShowEndOver();
    r.Frames(2);
    auto* games = r.engine.GetSubsystem<LocalGamesService>();
    ASSERT_NE(games, nullptr);
    const auto& board = games->Board(SettingsOf(r.engine).leaderboardId);
    ASSERT_FALSE(board.empty());
    EXPECT_EQ(board.front().score, score);
}

// After a fall the game's own player ends the run and starts the next one.
TEST(EndlessRun, TheGamesOwnPlayerEndsARunAfterAFallAndStartsAgain) {
    EndlessRun r(2, true);
    r.Frames(5 * 60);
    ASSERT_TRUE(r.spider().isStart);
    r.spider().SpiderFail();
    r.Frames(3 * 60);
    const auto* rec = r.engine.FindObjectOfType<EndlessRecorder>();
    EXPECT_EQ(rec->runs, 2);
    EXPECT_GT(GameManager::manager->highScore, 0) << "the first run's score was kept";
    EXPECT_FALSE(r.hud->arcOver->activeInHierarchy());
    EXPECT_TRUE(r.spider().isStart) << "the new run is under way";
}

// The scene is left for the menu and opened again: the sections empty themselves as the
// scene goes, and the new run starts whole.
TEST(EndlessRun, LeavingForTheMenuAndComingBackStartsAFreshRun) {
    EndlessRun r;
    r.Start();
    r.Frames(120);
    r.hud->ExitToMenu();
    r.Frames(30);
    EXPECT_EQ(r.engine.FindObjectOfType<ArcadeManager>(), nullptr);
    r.engine.LoadSceneNow(2);
    r.Frames(2);
    auto* run = r.engine.FindObjectOfType<ArcadeManager>();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->score, 0);
    ASSERT_NE(run->spider(), nullptr);
    EXPECT_GT(run->end1->FindChild("Builds")->childCount(), 10);
    EXPECT_EQ(r.engine.FindObjectsOfType<Spider>().size(), 1u);
}

// The game's own player swings down the endless street; one seed gives one run.
TEST(EndlessRun, PlayedByTheGamesOwnPlayerTheSameSeedGivesTheSameRun) {
    auto play = [](uint64_t seed) {
        EndlessRun r(seed, true);
        r.Frames(60 * 60);
        const auto* rec = r.engine.FindObjectOfType<EndlessRecorder>();
        return std::tuple(rec->hash, rec->bestScore, rec->sectionsMoved);
    };
    const auto a = play(1);
    EXPECT_EQ(a, play(1));
    EXPECT_GT(std::get<1>(a), 40) << "the score grows";
    EXPECT_GE(std::get<2>(a), 2) << "the sections leapfrog";
}

}  // namespace sky::test
