// The main menu as a player meets it, headless on a phone-sized screen: the sound toggles
// and their save, the back key, the earned unlocks, the web addresses, the city selection
// and the carousels with their locks, stars and a level whose file is missing, the
// come-back timer across restarts, and the size of every control a thumb uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menu/MainSpider.h"
#include "menu/RateUs.h"
#include "platform/services/AppSettings.h"
#include "platform/ui/Text.h"
#include "scenes/GameHud.h"
#include "tests/menu/MenuRun.h"

namespace sky::test {

namespace {

// Plays a restart: the old game is destroyed and a new one opened over the same folders, so only
// what was saved survives. The returned reference belongs to the new run, and any reference or
// pointer into the old one is dead after the call.
GameManager& Reloaded(const MenuFolders& f, std::unique_ptr<MenuRun>& run) {
    // The old run has to go first; otherwise make_unique would build the second game while the
    // first is still alive.
    run.reset();
    run = std::make_unique<MenuRun>(f);
    // No set-up function is passed, so nothing overwrites the values that were loaded.
    run->Open(nullptr);
    return run->gm();
}

}  // namespace

TEST(MainMenu, SoundTogglesSwitchShowAndSurviveARestart) {
    MenuFolders f("toggles");
    auto run = std::make_unique<MenuRun>(f);
    run->Open();
    EXPECT_TRUE(run->Shown("Menu/Home/SoundToggle/On"));
    EXPECT_FALSE(run->Shown("Menu/Home/SoundToggle/Off"));
    ASSERT_TRUE(run->Tap("Menu/Home/SoundToggle"));
    ASSERT_TRUE(run->Tap("Menu/Home/MusicToggle"));
    // One frame lets the On and Off images catch up with the flags before they are checked.
    run->Frames(1);
    EXPECT_FALSE(run->gm().fxOn);
    EXPECT_FALSE(run->Shown("Menu/Home/SoundToggle/On"));
    EXPECT_TRUE(run->Shown("Menu/Home/SoundToggle/Off"));
    EXPECT_FALSE(run->Shown("Menu/Home/MusicToggle/On"));

    // Saved at the tap: the next start has them off, and shows them off.
    GameManager& again = Reloaded(f, run);
    EXPECT_FALSE(again.fxOn);
    EXPECT_FALSE(again.musicOn);
    EXPECT_FALSE(run->Shown("Menu/Home/SoundToggle/On"));
    // Music was saved as off, so this tap turns it on again, and the second restart shows that the
    // toggle is saved in both directions. `again` must not be used after that restart.
    ASSERT_TRUE(run->Tap("Menu/Home/MusicToggle"));
    EXPECT_TRUE(Reloaded(f, run).musicOn);
}

// Back undoes one layer at a time: carousel to cities, cities to home, then the message panel over
// home. Only a press with nothing left to close asks to quit.
TEST(MainMenu, BackKeyClosesTheTopPanelFirstAndQuitsFromHome) {
    MenuFolders f("back");
    MenuRun run(f);
    run.Open();
    ASSERT_TRUE(run.Tap("Menu/Home/Play"));
    ASSERT_TRUE(run.Tap("Menu/Cities/Go"));
    EXPECT_TRUE(run.Shown("Menu/Carousel0"));
    ASSERT_TRUE(run.Tap("Menu/Home/Endless") == false);  // home is behind the carousel
    run.Back();
    EXPECT_TRUE(run.Shown("Menu/Cities"));
    EXPECT_FALSE(run.clock->quitRequested());
    run.Back();
    EXPECT_TRUE(run.Shown("Menu/Home"));
    ASSERT_TRUE(run.Tap("Menu/Home/Endless"));  // too early: the panel says so
    EXPECT_TRUE(run.Shown("Menu/EndlessClose"));
    EXPECT_EQ(run.menu().PanelShown(), "EndlessClose");
    run.Back();
    EXPECT_FALSE(run.Shown("Menu/EndlessClose"));
    EXPECT_FALSE(run.clock->quitRequested());
    run.Back();
    EXPECT_TRUE(run.clock->quitRequested());
    // Quitting is a request recorded by the clock, so the menu scene is still the active one.
    EXPECT_EQ(run.engine.activeScene(), kMenuScene);
}

TEST(MainMenu, EarnedUnlocksAtTheMenusStart) {
    // Both bounds are strict: level 25 and a score of 250000 open nothing, level 26 clears lockG
    // and 250001 clears lockL. Each of the last two cases crosses one bound only, which shows that
    // the two locks are independent.
    struct Case {
        int lastLevel, highScore;
        bool lockG, lockL;
    };
    for (const Case& c : {Case{25, 250000, true, true}, Case{26, 250000, false, true},
                          Case{0, 250001, true, false}}) {
        MenuFolders f("unlocks");
        auto run = std::make_unique<MenuRun>(f);
        run->Open([&](GameManager& g) {
            // Called first, so that the case's own values replace what it sets.
            MenuRun::Returning(g);
            g.lastLevel = c.lastLevel;
            g.highScore = c.highScore;
        });
        EXPECT_EQ(run->gm().lockG, c.lockG) << c.lastLevel;
        EXPECT_EQ(run->gm().lockL, c.lockL) << c.highScore;
        // An unlock is saved as it happens.
        GameManager& again = Reloaded(f, run);
        // The restart gets no set-up function, so these locks come from the save.
        EXPECT_EQ(again.lockG, c.lockG);
        EXPECT_EQ(again.lockL, c.lockL);
    }
}

TEST(MainMenu, OnlyHttpAndHttpsAddressesReachTheDevice) {
    MenuFolders f("urls");
    MenuRun run(f);
    run.Open();
    // Covers other schemes, an address with no host, a space or a line break inside, an empty
    // address and one with no scheme.
    for (const char* bad :
         {"javascript:alert(1)", "file:///etc/passwd", "ftp://example.com/x", "https://",
          "http://exa mple.com", "https://example.com/\n--help", "", "example.com"}) {
        EXPECT_FALSE(MainMenu::OpenPage(run.engine, bad)) << bad;
        // The refused addresses are tried first, while no page has been opened yet, so one that
        // slipped through to the device would show here.
        EXPECT_EQ(run.clock->lastUrl(), "") << bad;
    }
    // The scheme is matched without regard to case, and the characters of a query are let through.
    EXPECT_TRUE(MainMenu::OpenPage(run.engine, "HTTPS://example.com/a?b=c;d"));
    ASSERT_TRUE(run.Tap("Menu/Home/Videos"));
    EXPECT_EQ(run.clock->lastUrl(), AppSettings().videoChannel);
}

TEST(MainMenu, RateButtonsSetTheFlagSaveAndOpenTheStore) {
    MenuFolders f("rate");
    auto run = std::make_unique<MenuRun>(f);
    run->Open();
    GameObject& panel = run->engine.CreateObject("RatePanel");
    auto& rate = panel.AddComponent<RateUs>();
    rate.storePage = AppSettings().storePage;
    // Choice 2 does three things: it sets isRated, saves, and opens the page given in storePage.
    rate.RateButtons(2);
    EXPECT_EQ(run->clock->lastUrl(), AppSettings().storePage);
    EXPECT_TRUE(Reloaded(f, run).isRated);
    // The restart destroyed the first panel along with its engine, so each step builds a new one
    // in the current run.
    GameObject& again = run->engine.CreateObject("RatePanel");
    again.AddComponent<RateUs>().RateButtons(1);  // later: asked again, even once rated
    EXPECT_FALSE(Reloaded(f, run).isRated);
    // The flag was just saved as false, so the true read after the restart can only come from
    // choice 0.
    run->engine.CreateObject("RatePanel").AddComponent<RateUs>().RateButtons(0);
    EXPECT_TRUE(Reloaded(f, run).isRated);
}

TEST(MainMenu, MenuSpiderPosesByPanel) {
    MenuFolders f("pose");
    MenuRun run(f);
    run.Open();
    auto* spider = run.engine.FindObjectOfType<MainSpider>();
    ASSERT_NE(spider, nullptr);
    // The home pose; the shop pose below stands at x -0.82, turned to 177 degrees.
    EXPECT_NEAR(spider->transform().position().x, 0.02f, 1e-4f);
    ASSERT_TRUE(run.Tap("Menu/Home/ShopButton"));
    EXPECT_EQ(spider->pos, 1);
    EXPECT_NEAR(spider->transform().position().x, -0.82f, 1e-4f);
    EXPECT_NEAR(spider->transform().eulerAngles().y, 177.0f, 1e-2f);
    run.menu().GetMainSpider(2);  // the trigger only: it stays where it stood
    EXPECT_NEAR(spider->transform().position().x, -0.82f, 1e-4f);
    // Leaving the shop brings the home pose back, although the call with 2 came in between.
    ASSERT_TRUE(run.Tap("Menu/Shop/Back"));
    EXPECT_NEAR(spider->transform().position().x, 0.02f, 1e-4f);
}

// --- Cities and carousels ------------------------------------------------------------------

TEST(CitySelection, EntriesLocksAndTheCarouselsStart) {
    // The rows sit on the borders between cities. The first city holds level indexes 0 to 8, the
    // second 9 to 22 and the third 23 to 32, while carousel positions count from 1: index 32 is 32
    // - 23 + 1 = 10. At 33 every level is done, so endless opens and the carousel stays on its
    // last position.
    struct Case {
        int lastLevel;
        int entry;                       // selected at the start
        bool lock2, lock3, endlessLock;  // lock images shown
        int carousel, position;          // the carousel opened from it, its start
    };
    for (const Case& c :
         {Case{0, 0, true, true, true, 0, 1}, Case{9, 1, false, true, true, 1, 1},
          Case{23, 2, false, false, true, 2, 1}, Case{32, 2, false, false, true, 2, 10},
          Case{33, 2, false, false, false, 2, 10}}) {
        MenuFolders f("cities");
        MenuRun run(f);
        run.Open([&](GameManager& g) {
            MenuRun::Returning(g);
            g.lastLevel = c.lastLevel;
        });
        ASSERT_TRUE(run.Tap("Menu/Home/Play"));
        auto* levels = run.engine.FindObjectOfType<Levels>();
        ASSERT_NE(levels, nullptr);
        EXPECT_EQ(levels->selectedCity, c.entry) << c.lastLevel;
        EXPECT_TRUE(run.Shown("Menu/Cities/Marker" + std::to_string(c.entry)));
        EXPECT_EQ(run.Shown("Menu/Cities/City2/Lock"), c.lock2) << c.lastLevel;
        EXPECT_EQ(run.Shown("Menu/Cities/City3/Lock"), c.lock3) << c.lastLevel;
        // The endless lock goes only at lastLevel 33; at 32 the last level is still to be played.
        EXPECT_EQ(run.Shown("Menu/Cities/EndlessRun/Lock"), c.endlessLock) << c.lastLevel;
        ASSERT_TRUE(run.Tap("Menu/Cities/Go"));
        auto* city = run.At("Menu/Carousel" + std::to_string(c.carousel)).GetComponent<City>();
        EXPECT_EQ(city->selectedLevel, c.position) << c.lastLevel;
        EXPECT_TRUE(run.Shown("Menu/Carousel" + std::to_string(c.carousel) + "/Play"));
    }
}

TEST(CitySelection, ArrowsWrapAndTheGoButtonFollowsTheLocks) {
    MenuFolders f("arrows");
    MenuRun run(f);
    run.Open();
    ASSERT_TRUE(run.Tap("Menu/Home/Play"));
    auto* levels = run.engine.FindObjectOfType<Levels>();
    // Left from entry 0 wraps to entry 3, the endless run, and Right from there wraps back to 0.
    ASSERT_TRUE(run.Tap("Menu/Cities/Left"));
    EXPECT_EQ(levels->selectedCity, 3);
    EXPECT_FALSE(run.Shown("Menu/Cities/Go"));  // endless is locked
    // Tap returns false for a control that cannot be reached, so the hidden button does not react
    // either.
    EXPECT_FALSE(run.Tap("Menu/Cities/Go"));
    ASSERT_TRUE(run.Tap("Menu/Cities/Right"));
    EXPECT_EQ(levels->selectedCity, 0);
    EXPECT_TRUE(run.Shown("Menu/Cities/Go"));
    ASSERT_TRUE(run.Tap("Menu/Cities/City2"));  // a tap on an entry selects it
    EXPECT_EQ(levels->selectedCity, 1);
    EXPECT_TRUE(run.Shown("Menu/Cities/Marker1"));
    EXPECT_FALSE(run.Shown("Menu/Cities/Marker0"));
    EXPECT_FALSE(run.Shown("Menu/Cities/Go"));  // a locked city cannot be entered
}

TEST(CitySelection, CarouselStarsLocksEdgesAndPlay) {
    MenuFolders f("carousel");
    MenuRun run(f);
    run.Open([](GameManager& g) {
        MenuRun::Returning(g);
        // Level indexes 0 to 2 are finished and 3 is next. coinStars goes by index, while the
        // panels are numbered one higher, so coinStars[0] belongs to Level1.
        g.lastLevel = 3;
        g.coinStars[0] = 2;
        g.coinStars[1] = 0;
        g.coinStars[2] = 1;
    });
    ASSERT_TRUE(run.Tap("Menu/Home/Play"));
    ASSERT_TRUE(run.Tap("Menu/Cities/Go"));
    auto* city = run.At("Menu/Carousel0").GetComponent<City>();
    EXPECT_EQ(city->selectedLevel, 4);  // level index 3, the next to play
    // What a panel shows once the carousel brings it in.
    auto marks = [&](int level) {
        // Writes x for a lit star and a dot for a dark one. activeSelf reads the star's own flag,
        // so panels that the carousel is not showing at the moment can be checked too. A finished
        // level has one star plus its star coins.
        std::string m;
        for (int i = 0; i < 3; ++i)
            m += run.At("Menu/Carousel0/Level" + std::to_string(level) + "/Face/Stars/Star" +
                        std::to_string(i))
                         .activeSelf()
                     ? "x"
                     : ".";
        return m;
    };
    EXPECT_EQ(marks(1), "xxx");  // finished with both star coins
    EXPECT_EQ(marks(2), "x..");  // finished, none
    EXPECT_EQ(marks(3), "xx.");  // one
    EXPECT_EQ(marks(4), "...");  // the next to play
    EXPECT_EQ(marks(5), "...");  // locked
    EXPECT_FALSE(run.At("Menu/Carousel0/Level4/Lock").activeSelf());
    EXPECT_TRUE(run.At("Menu/Carousel0/Level5/Lock").activeSelf());
    EXPECT_TRUE(run.Shown("Menu/Carousel0/Play"));

    ASSERT_TRUE(run.Tap("Menu/Carousel0/Right"));
    EXPECT_EQ(city->selectedLevel, 5);
    EXPECT_FALSE(run.Shown("Menu/Carousel0/Play"));  // locked: no play button to press
    EXPECT_FALSE(run.Tap("Menu/Carousel0/Play"));
    // From 5 to 9 takes four steps; the remaining taps must change nothing. Their results are
    // ignored because the arrow need not accept a tap at the end.
    for (int i = 0; i < 10; ++i) run.Tap("Menu/Carousel0/Right");
    EXPECT_EQ(city->selectedLevel, 9);  // never the edge panel in the middle
    EXPECT_TRUE(run.Shown("Menu/Carousel0/EdgeEnd"));
    // Eight steps lead from 9 back to 1, and the last two taps test the stop at this end.
    for (int i = 0; i < 10; ++i) run.Tap("Menu/Carousel0/Left");
    EXPECT_EQ(city->selectedLevel, 1);
    EXPECT_TRUE(run.Shown("Menu/Carousel0/EdgeStart"));

    // A swipe to the left shows the next level; a short drag does nothing.
    UiPlacement at;
    // Level 1 is in the middle now, so its centre on the screen is a point where a swipe can
    // begin.
    ASSERT_TRUE(run.ui->Placement(run.At("Menu/Carousel0/Level1"), at));
    const Vec2 from = at.ScreenCenter();
    // The distance between press and release decides: 20 to the left is ignored and 120 turns one
    // page, so the limit lies somewhere between them.
    run.ui->PointerDown(2, from);
    run.ui->PointerUp(2, from - Vec2(20.0f, 0.0f));
    run.Frames(1);
    EXPECT_EQ(city->selectedLevel, 1);
    run.ui->PointerDown(2, from);
    run.ui->PointerUp(2, from - Vec2(120.0f, 0.0f));
    run.Frames(1);
    EXPECT_EQ(city->selectedLevel, 2);

    // Level 0's file is there: it opens in the story scene.
    ASSERT_TRUE(run.Tap("Menu/Carousel0/Left"));
    ASSERT_TRUE(run.Tap("Menu/Carousel0/Play"));
    // Position 1 in the first city is level index 0.
    EXPECT_EQ(run.gm().selectedLevel, 0);
    EXPECT_EQ(run.engine.activeScene(), kStoryScene);
}

TEST(CitySelection, ALevelWhoseFileIsMissingIsRefusedWithAMessage) {
    MenuFolders f("missing");
    MenuRun run(f);
    run.Open([](GameManager& g) {
        MenuRun::Returning(g);
        // Makes the carousel open on level index 1, which is unlocked. The play button is
        // therefore there, and only the absent file can stop the level.
        g.lastLevel = 1;
    });
    ASSERT_TRUE(run.Tap("Menu/Home/Play"));
    ASSERT_TRUE(run.Tap("Menu/Cities/Go"));
    ASSERT_TRUE(run.Tap("Menu/Carousel0/Play"));  // level 1: no file in this build
    run.Frames(2);
    EXPECT_EQ(run.engine.activeScene(), kMenuScene);
    EXPECT_TRUE(run.Shown("Menu/Notice"));
    // The message counts levels from 1 as the panels do, so index 1 reads as Level 2.
    EXPECT_NE(run.At("Menu/Notice/Message").GetComponent<Text>()->text.find("Level 2"),
              std::string::npos);
    ASSERT_TRUE(run.Tap("Menu/Notice/Ok"));
    EXPECT_TRUE(run.Shown("Menu/Carousel0"));  // back where the player was
    // One step left is level 0, whose file exists: after a refusal the menu must still be able to
    // start a level.
    ASSERT_TRUE(run.Tap("Menu/Carousel0/Left"));
    ASSERT_TRUE(run.Tap("Menu/Carousel0/Play"));
    EXPECT_EQ(run.engine.activeScene(), kStoryScene);
}

// --- Come-back timer -----------------------------------------------------------------------

TEST(ComebackTimer, FirstLaunchCountdownAndRewardAcrossRestarts) {
    MenuFolders f("timer");
    // The moment of the first launch; the visits below set their clocks relative to it.
    const std::time_t t0 = 1772355600;
    {
        // The block ends this run before the next one opens the same folders.
        MenuRun run(f, t0);
        // Loads the scene directly instead of calling Open, since a first launch leaves the menu
        // at once for the story scene.
        run.engine.LoadSceneNow(kMenuScene);
        run.Frames(1);
        // Straight into level 0, with the moment saved.
        EXPECT_EQ(run.engine.activeScene(), kStoryScene);
        EXPECT_TRUE(run.gm().firstTimeGeted);
    }
    // The text shows one second less than what is left of 24 hours, without leading zeros. After
    // 3661 s, 82739 s are left and 22:58:58 is shown. At exactly 86400 s the count is one second
    // below zero, which the parts write as -1:59:59, and the coins come a second later.
    struct Visit {
        std::time_t after;
        const char* text;  // nullptr: the panel is hidden
        int coins;
    };
    for (const Visit& v :
         {Visit{0, "23:59:59", 0}, Visit{1, "23:59:58", 0}, Visit{3661, "22:58:58", 0},
          Visit{86399, "0:0:0", 0}, Visit{86400, "-1:59:59", 0}, Visit{86401, nullptr, 50},
          Visit{200000, nullptr, 50}}) {
        // Each visit is a fresh start over the same folders, so the first moment and the payment
        // must both come from the save.
        MenuRun run(f, t0 + v.after);
        run.Open(nullptr);
        EXPECT_EQ(run.engine.activeScene(), kMenuScene);
        auto* timer = run.engine.FindObjectOfType<ComebackTimer>();
        ASSERT_NE(timer, nullptr);
        // The last visit still finds 50 and not 100: the reward is paid once.
        EXPECT_EQ(run.gm().coins, v.coins) << v.after;
        if (v.text) {
            EXPECT_TRUE(run.Shown("Menu/Home/ComeBack")) << v.after;
            EXPECT_EQ(timer->remainingTimeT->text, v.text) << v.after;
        } else {
            EXPECT_FALSE(run.Shown("Menu/Home/ComeBack")) << v.after;
            // After the payment the timer stops counting, and the saved flag keeps later starts
            // from paying again.
            EXPECT_FALSE(timer->calculate);
            EXPECT_TRUE(run.gm().comeBackGeted);
        }
    }
}

TEST(ComebackTimer, AClockSetBackWaitsAndAPaidRecordKeepsItsMoment) {
    MenuFolders f("timer-back");
    const std::time_t t0 = 1772355600;
    {
        MenuRun first(f, t0);
        first.engine.LoadSceneNow(kMenuScene);
        first.Frames(1);
    }
    {
        MenuRun run(f, t0 - 7200);  // two hours before the first launch
        run.Open(nullptr);
        // With the clock earlier than the saved moment the wait is simply not over: nothing is
        // paid and the panel stays.
        EXPECT_EQ(run.gm().coins, 0);
        EXPECT_TRUE(run.Shown("Menu/Home/ComeBack"));
    }
    // Kept outside the block because it is compared after the run it was read from is gone.
    DateTime first;
    {
        // 90000 s is 25 hours, past the 24-hour wait, so this start pays the 50 coins.
        MenuRun run(f, t0 + 90000);
        run.Open(nullptr);
        EXPECT_EQ(run.gm().coins, 50);
        first = run.gm().firstOpenTime;
    }
    MenuRun run(f, t0 + 900000);
    run.Open(nullptr);
    EXPECT_EQ(run.gm().coins, 50);  // once only
    // Neither the payment nor a later start may write a new first moment.
    EXPECT_EQ(run.gm().firstOpenTime, first);
}

// --- Thumbs --------------------------------------------------------------------------------

// Every button a touch reaches on each screen is at least 48 pixels each way on a 844x390
// phone page, and no two reachable ones overlap.
TEST(MainMenu, EveryReachableControlIsThumbSized) {
    MenuFolders f("thumbs");
    MenuRun run(f);
    run.Open([](GameManager& g) {
        MenuRun::Returning(g);
        g.comeBackGeted = false;
        g.firstOpenTime = DateTime::FromLocal(LocalDateTime{2026, 3, 1, 9, 0, 0});
        g.lockL = false;
    });
    // Examines the screen as it stands: collects every button a touch at its centre would reach,
    // measures it and compares it with those already collected.
    auto check = [&](const std::string& screen) {
        std::vector<std::pair<std::string, std::pair<Vec2, Vec2>>> seen;
        for (Button* b : run.engine.FindObjectsOfType<Button>()) {
            UiPlacement at;
            if (!run.ui->Placement(b->gameObject(), at)) continue;
            // The topmost element at the centre may be a label or image inside the button, so the
            // loop climbs the parents until it meets the button. If it never does, something else
            // takes the touch and the button is skipped.
            GameObject* hit = run.ui->Raycast(at.ScreenCenter());
            while (hit && hit != &b->gameObject()) hit = hit->parent();
            if (!hit) continue;
            Vec2 c[4];
            at.Corners(c);
            // Taking the least and greatest of all four corners gives an upright box whatever
            // order they come in, even for a turned button.
            Vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
            Vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
            EXPECT_GE(hi.x - lo.x, 48.0f) << screen << ": " << b->gameObject().name;
            EXPECT_GE(hi.y - lo.y, 48.0f) << screen << ": " << b->gameObject().name;
            // The comparisons are strict, so buttons that only share an edge, such as 0 to 48 and
            // 48 to 96, do not count as overlapping.
            for (const auto& [name, box] : seen)
                EXPECT_FALSE(lo.x < box.second.x && box.first.x < hi.x && lo.y < box.second.y &&
                             box.first.y < hi.y)
                    << screen << ": " << b->gameObject().name << " overlaps " << name;
            seen.push_back({b->gameObject().name, {lo, hi}});
        }
        // A screen where nothing could be reached would otherwise pass without one check.
        EXPECT_GE(seen.size(), 3u) << screen;
    };
    check("home");
    ASSERT_TRUE(run.Tap("Menu/Home/Play"));
    check("cities");
    ASSERT_TRUE(run.Tap("Menu/Cities/Go"));
    check("carousel");
    // Two steps back, carousel to cities and cities to home, where the shop button is.
    run.Back();
    run.Back();
    ASSERT_TRUE(run.Tap("Menu/Home/ShopButton"));
    for (const char* tab : {"PowersTab", "HeroesTab", "OutfitsTab", "BoostersTab"}) {
        ASSERT_TRUE(run.Tap(std::string("Menu/Shop/Box/") + tab));
        run.gm().coins = 3;  // the powers tab's cost panel and its buy button
        // The result is ignored because this button belongs to the powers tab, and on the other
        // tabs the tap is expected to find nothing.
        run.Tap("Menu/Shop/Box/Powers/Plus0");
        check(tab);
    }
}

}  // namespace sky::test
