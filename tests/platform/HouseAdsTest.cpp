// The house ads back end: loads with their fill and latency, full-screen ads with their
// close rules, rewards and the pause beneath them, the banner and the room it takes, and the
// rule that events come later, on the main thread, never inside the call that caused them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/services/Device.h"
#include "platform/services/HouseAds.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace sky::test {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An engine with the interface and the house ads, and a journal of every event heard.
class HouseAdsRun {
  public:
    // Fields are initialised in the order they are declared, so the engine exists before the three
    // references are taken from it, and the device and interface are in place before the ads are
    // added.
    explicit HouseAdsRun(HouseAdsSettings settings = {})
        : device(engine.AddSubsystem(std::make_unique<Device>())),
          ui(engine.AddSubsystem(std::make_unique<UiSystem>(engine))),
          ads(engine.AddSubsystem(std::make_unique<HouseAds>(engine, settings))) {}

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
    }
    // Rounds to the nearest whole frame, so a quotient just below a whole number does not lose a
    // frame: 2.5 s gives 150 frames, and 0 s gives none.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

    // A tap in the middle of `object`, through the interface as a finger would.
    void Tap(GameObject* object) {
        // A fatal assertion in this helper leaves only Tap. The calling test runs on, with the
        // failure recorded.
        ASSERT_NE(object, nullptr);
        UiPlacement where;
        ASSERT_TRUE(ui.Placement(*object, where));
        ui.PointerDown(1, where.ScreenCenter());
        ui.PointerUp(1, where.ScreenCenter());
        Frames(1);
    }

    // The handlers keep a pointer to this run, so the run must outlive any event the ad can still
    // raise. The tests declare the ad after the run, which destroys the ad first.
    template <class Ad>
    void Listen(Ad& ad, const std::string& tag) {
        ad.OnAdLoaded.Subscribe([this, tag] { heard.push_back(tag + " loaded"); });
        ad.OnAdFailedToLoad.Subscribe([this, tag](const AdError& e) {
            // Every code other than NoFill is written as "failed", which lets a test tell a
            // refused request from an empty inventory.
            heard.push_back(tag + (e.code == AdError::Code::NoFill ? " no fill" : " failed"));
        });
        // The branch is dropped at compile time for a banner, so BannerView need not have these
        // events.
        if constexpr (!std::is_same_v<Ad, BannerView>) {
            ad.OnAdOpening.Subscribe([this, tag] { heard.push_back(tag + " opening"); });
            ad.OnAdFailedToShow.Subscribe(
                [this, tag](const AdError&) { heard.push_back(tag + " failed to show"); });
            ad.OnAdClosed.Subscribe([this, tag] { heard.push_back(tag + " closed"); });
        }
        if constexpr (std::is_same_v<Ad, RewardedAd>)
            ad.OnUserEarnedReward.Subscribe(
                [this, tag](const AdReward&) { heard.push_back(tag + " reward"); });
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& h : heard) n += h == line;
        return n;
    }

    Engine engine;
    Device& device;
    UiSystem& ui;
    HouseAds& ads;
    std::vector<std::string> heard;
};

// With no latency the answer to a load is due on the next frame. The other settings keep their
// defaults, and the tests lean on those for a fill.
HouseAdsSettings Instant() {
    HouseAdsSettings s;
    s.loadLatency = 0.0f;
    return s;
}

}  // namespace

// The first Run takes the two callbacks already queued and returns 2. The one posted meanwhile
// stays for the next Run, which returns 1, so a callback that posts again cannot keep a single Run
// going for ever.
TEST(MainThreadQueue, CallbacksPostedWhileRunningWaitForTheNextRun) {
    MainThreadQueue queue;
    std::vector<std::string> ran;
    queue.Post([&] {
        ran.push_back("first");
        queue.Post([&] { ran.push_back("posted by first"); });
        // Something is queued at this point, so the 0 shows that the nested call is refused, not
        // that it found nothing to do.
        EXPECT_EQ(queue.Run(), 0);  // no run inside a callback
    });
    queue.Post([&] { ran.push_back("second"); });
    EXPECT_EQ(queue.Run(), 2);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(queue.Run(), 1);
    EXPECT_EQ(ran.back(), "posted by first");
}

TEST(HouseAds, LoadsFillOrFailAfterTheirLatencyInRealTime) {
    struct Case {
        const char* what;
        float fill, latency;
        float pausedScale;  // the game's time scale meanwhile
        float notYet, by;   // seconds: no answer at the first, the answer by the second
        const char* answer;
    };
    const Case cases[] = {
        {"instant fill", 1.0f, 0.0f, 1.0f, 0.0f, kFrame, "ad loaded"},
        {"no fill", 0.0f, 0.0f, 1.0f, 0.0f, kFrame, "ad no fill"},
        {"slow fill", 1.0f, 2.0f, 1.0f, 1.9f, 2.1f, "ad loaded"},
        {"slow fill, game frozen", 1.0f, 2.0f, 0.0f, 1.9f, 2.1f, "ad loaded"},
        {"slow no fill", 0.0f, 1.0f, 1.0f, 0.9f, 1.1f, "ad no fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HouseAdsSettings s;
        s.fillRate = c.fill;
        s.loadLatency = c.latency;
        HouseAdsRun run(s);
        // With a scale of 0 the game clock stands still, so the load is answered on time only if
        // its latency is counted in unscaled time.
        run.engine.time.timeScale = c.pausedScale;
        auto ad = run.ads.CreateInterstitialAd("unit");
        run.Listen(*ad, "ad");
        ad->LoadAd({});
        EXPECT_TRUE(run.heard.empty()) << "an event inside LoadAd";
        // For the 2 s latency this runs 114 silent frames, and the next 12 reach 2.1 s. An instant
        // load gets 0 frames here and a single one below.
        run.Seconds(c.notYet);
        EXPECT_TRUE(run.heard.empty());
        run.Seconds(c.by - c.notYet);
        // Exactly one event is allowed, so a load cannot be answered twice or report both a fill
        // and a failure.
        ASSERT_EQ(run.heard.size(), 1u);
        EXPECT_EQ(run.heard[0], c.answer);
        EXPECT_EQ(ad->IsLoaded(), std::string(c.answer) == "ad loaded");
    }
}

TEST(HouseAds, AnEmptyUnitIdFailsToLoad) {
    HouseAdsRun run(Instant());
    auto ad = run.ads.CreateRewardedAd("");
    run.Listen(*ad, "ad");
    ad->LoadAd({});
    run.Frames(2);
    EXPECT_EQ(run.heard, (std::vector<std::string>{"ad failed"}));
}

TEST(HouseAds, InterstitialPausesTheGameAndClosesOnlyAfterFiveSeconds) {
    HouseAdsRun run(Instant());
    auto ad = run.ads.CreateInterstitialAd("unit");
    run.Listen(*ad, "i");
    ad->LoadAd({});
    run.Frames(1);
    // A scale other than 1 shows that closing brings back the game's own value and does not just
    // set it to 1.
    run.engine.time.timeScale = 1.8f;
    ad->Show();
    EXPECT_EQ(run.Count("i opening"), 0) << "opening heard inside Show";
    EXPECT_FALSE(ad->IsLoaded()) << "an ad is shown once";
    run.Frames(1);
    EXPECT_EQ(run.Count("i opening"), 1);
    EXPECT_EQ(run.ads.showing(), HouseAds::Showing::Interstitial);
    EXPECT_EQ(run.engine.time.timeScale, 0.0f);
    // Taken once the pause holds. The later comparison can be exact, because a scale of 0 adds
    // nothing to game time.
    const double gameTime = run.engine.time.time;

    run.Seconds(4.0f);
    run.Tap(run.ads.closeControl());
    EXPECT_EQ(run.ads.showing(), HouseAds::Showing::Interstitial) << "closed before 5 s";
    EXPECT_EQ(run.engine.time.time, gameTime) << "game time ran under the ad";

    // The opening frame, 240 frames, the first tap's frame and these 60 make 302, just past the
    // 300 frames of five seconds.
    run.Seconds(1.0f);
    run.Tap(run.ads.closeControl());
    EXPECT_EQ(run.ads.showing(), HouseAds::Showing::None);
    EXPECT_EQ(run.engine.time.timeScale, 1.8f);
    // The card and the pause are gone as soon as the tap is handled, but the closed event is given
    // one more frame to arrive.
    run.Frames(1);
    EXPECT_EQ(run.Count("i closed"), 1);
    EXPECT_EQ(run.engine.FindObject("HouseInterstitialAd"), nullptr);
}

TEST(HouseAds, RewardedPaysOnceWhenWatchedToTheEndAndNothingWhenSkipped) {
    for (const bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "watched" : "skipped");
        HouseAdsSettings s = Instant();
        s.rewardedLength = 6.0f;
        HouseAdsRun run(s);
        auto ad = run.ads.CreateRewardedAd("unit");
        run.Listen(*ad, "r");
        ad->LoadAd({});
        run.Frames(1);
        ad->Show();
        // Nine seconds run past the six of the ad. After 2.5 s there are 3.5 s left, which the
        // countdown rounds up to 4.
        run.Seconds(watch ? 9.0f : 2.5f);
        const Text* countdown = run.ads.countdownLabel();
        ASSERT_NE(countdown, nullptr);
        EXPECT_EQ(countdown->text, watch ? "Reward earned!" : "Reward in 4 s");
        // The close control of a rewarded ad already works at 2.5 s, so leaving early is possible
        // and costs the reward.
        run.Tap(run.ads.closeControl());
        run.Frames(2);
        EXPECT_EQ(run.Count("r reward"), watch ? 1 : 0);
        EXPECT_EQ(run.Count("r closed"), 1);
        if (watch) {
            // The reward has to come first, so that a game which resumes on the closed event
            // already knows whether it was earned.
            EXPECT_LT(std::find(run.heard.begin(), run.heard.end(), "r reward"),
                      std::find(run.heard.begin(), run.heard.end(), "r closed"));
        }
    }
}

// The scale is 0 when the ad opens and the reward handler writes 1 while it is still up. Game time
// must stay put until the close, and then the newer 1 must win over the 0 found at Show.
TEST(HouseAds, AChangeOfTimeScaleUnderTheAdWaitsForItToClose) {
    HouseAdsSettings s = Instant();
    s.rewardedLength = 1.0f;
    HouseAdsRun run(s);
    auto ad = run.ads.CreateRewardedAd("unit");
    // As a continue does: the reward resumes play.
    ad->OnUserEarnedReward.Subscribe([&](const AdReward&) { run.engine.time.timeScale = 1.0f; });
    ad->LoadAd({});
    run.Frames(1);
    run.engine.time.timeScale = 0.0f;  // a fail panel froze the game
    ad->Show();
    // Twice the length of the ad, so the reward handler has run before game time is sampled.
    run.Seconds(2.0f);
    const double gameTime = run.engine.time.time;
    run.Frames(3);
    EXPECT_EQ(run.engine.time.time, gameTime);
    run.Tap(run.ads.closeControl());
    EXPECT_EQ(run.engine.time.timeScale, 1.0f);
}

TEST(HouseAds, AFailedShowPausesNothingAndUsesTheAdUp) {
    HouseAdsSettings s = Instant();
    s.showFailureRate = 1.0f;
    HouseAdsRun run(s);
    auto ad = run.ads.CreateRewardedAd("unit");
    run.Listen(*ad, "r");
    ad->LoadAd({});
    run.Frames(1);
    ad->Show();
    run.Frames(1);
    // The whole journal is compared, so a stray opening or closed event would fail the test too.
    EXPECT_EQ(run.heard, (std::vector<std::string>{"r loaded", "r failed to show"}));
    EXPECT_EQ(run.ads.showing(), HouseAds::Showing::None);
    EXPECT_EQ(run.engine.time.timeScale, 1.0f);
    EXPECT_FALSE(ad->IsLoaded());

    // An ad that is not loaded fails to show as well, and a second one waits its turn.
    auto other = run.ads.CreateInterstitialAd("unit");
    run.Listen(*other, "i");
    // No LoadAd came before this Show. The caller still gets an answer, as an event on a later
    // frame.
    other->Show();
    run.Frames(1);
    EXPECT_EQ(run.Count("i failed to show"), 1);
}

TEST(HouseAds, AGoneHandleHearsNothingAndTakesItsCardAlong) {
    HouseAdsRun run(Instant());
    auto loading = run.ads.CreateRewardedAd("unit");
    run.Listen(*loading, "dropped");
    loading->LoadAd({});
    // The handle goes while its load is still unanswered, and the pending answer must not reach
    // the handlers.
    loading.reset();
    auto shown = run.ads.CreateInterstitialAd("unit");
    run.Listen(*shown, "destroyed");
    shown->LoadAd({});
    run.Frames(1);
    shown->Show();
    // Destroy follows Show within the same frame, so the opening event is still waiting. It must
    // be dropped, and the card and the pause must go with the handle.
    shown->Destroy();
    run.Frames(2);
    EXPECT_EQ(run.heard, (std::vector<std::string>{"destroyed loaded"}));
    EXPECT_EQ(run.ads.showing(), HouseAds::Showing::None);
    EXPECT_EQ(run.engine.time.timeScale, 1.0f);
}

TEST(HouseAds, TheCardTakesEveryTouchKeyAndBackKeyAndSurvivesASceneLoad) {
    HouseAdsRun run(Instant());
    run.engine.RegisterScene(0, [](Engine&) {});
    run.engine.RegisterScene(1, [](Engine&) {});
    run.engine.LoadSceneNow(0);
    GameObject& canvas = ui::CreateCanvas(run.engine, "Game", 10).gameObject();
    run.engine.MarkPersistent(canvas);  // still there after the scene load below
    int clicks = 0;
    Button& play =
        ui::CreateButton(canvas, "Play", Vec2(0.5f), Vec2(0.0f), Vec2(1800, 1000), Vec4(1));
    play.AddListener([&] { ++clicks; });
    auto ad = run.ads.CreateInterstitialAd("unit");
    ad->LoadAd({});
    run.Frames(1);
    ad->Show();
    run.Frames(1);
    run.Tap(&play.gameObject());
    // The key is bound while the ad is up, so its press has a target and only the ad keeps the
    // click from happening.
    run.ui.BindKey(UiKey::Space, play.gameObject());
    run.ui.KeyDown(UiKey::Space);
    run.ui.KeyUp(UiKey::Space);
    run.Frames(1);
    EXPECT_EQ(clicks, 0);
    // The back key is the ad's, and closes nothing before the close control is live.
    run.device.SetBackPressed(true);
    run.Frames(1);
    // The ad must use up the press even when it is too early to close.
    EXPECT_FALSE(run.device.backPressed()) << "the game would hear the back key";
    EXPECT_EQ(run.ads.showing(), HouseAds::Showing::Interstitial);
    run.engine.LoadScene(1);
    run.Frames(1);
    EXPECT_NE(run.engine.FindObject("HouseInterstitialAd"), nullptr);
    EXPECT_EQ(run.ads.showing(), HouseAds::Showing::Interstitial);
    // By now the close control is live, and the back key does what a tap on it would.
    run.Seconds(5.0f);
    run.device.SetBackPressed(true);
    run.Frames(1);
    EXPECT_EQ(run.ads.showing(), HouseAds::Showing::None);
    run.ui.KeyDown(UiKey::Space);
    run.ui.KeyUp(UiKey::Space);
    run.Frames(1);
    // Exactly one click also shows that the earlier tap and key press were dropped, not held back
    // until the ad closed.
    EXPECT_EQ(clicks, 1) << "keys stay blocked after the ad";
}

TEST(HouseAds, TheBannerTakesTheBottomOfTheScreenAndNoControlIsUnderIt) {
    // A 16:9 screen, a wider one (bars at the sides) and a squarer one (bars above and below).
    for (const Vec2 screen : {Vec2(1280, 720), Vec2(2340, 1080), Vec2(1024, 768)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        HouseAdsRun run(Instant());
        run.ui.SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        GameObject& canvas = ui::CreateCanvas(run.engine, "Hud", 10).gameObject();
        // A control in the bottom corner, as the jump and power buttons are.
        Button& corner = ui::CreateButton(canvas, "Jump", {0.0f, 0.0f}, {130.0f, 130.0f},
                                          {250.0f, 250.0f}, Vec4(1));
        // Kept from before the banner exists, to compare with the layout once it is gone.
        UiPlacement before;
        ASSERT_TRUE(run.ui.Placement(corner.gameObject(), before));

        const AdSize size =
            run.ads.CurrentOrientationAnchoredAdaptiveBannerAdSize(run.ads.FullWidth());
        EXPECT_EQ(size.width, static_cast<int>(screen.x));
        EXPECT_GE(size.height, 24);
        // The cap is a share of the screen height: 108 pixels of 720, 162 of 1080 and about 115 of
        // 768.
        EXPECT_LE(size.height, 0.15f * screen.y);
        auto banner = run.ads.CreateBannerView("unit", size, AdPosition::Bottom);
        run.Listen(*banner, "b");
        banner->LoadAd({});
        run.Frames(2);
        EXPECT_EQ(run.heard, (std::vector<std::string>{"b loaded"}));
        ASSERT_NE(run.ads.bannerStrip(), nullptr);
        GameObject* strip = run.ads.bannerStrip()->FindChild("Strip");
        UiPlacement bar, control;
        ASSERT_TRUE(run.ui.Placement(*strip, bar));
        ASSERT_TRUE(run.ui.Placement(corner.gameObject(), control));
        // Screen y grows downward. Corner 0 is the lower left, 1 the lower right and 3 the upper
        // left.
        Vec2 b[4], c[4];
        bar.Corners(b);
        control.Corners(c);
        EXPECT_NEAR(b[0].y, screen.y, 0.5f);                // on the bottom edge
        EXPECT_NEAR(b[1].x - b[0].x, screen.x, 0.5f);       // the full width
        EXPECT_NEAR(screen.y - b[3].y, size.height, 0.5f);  // as high as the banner size
        // The control's lower edge must lie at or above the strip's upper edge, so the y of the
        // control may not be the larger one.
        EXPECT_LE(c[0].y, b[3].y + 0.01f) << "the control reaches under the banner";

        banner->Destroy();
        run.Frames(1);
        EXPECT_EQ(run.ads.bannerStrip(), nullptr);
        // The room kept for the banner must be given back with it, or controls would stay raised
        // above an empty strip.
        EXPECT_EQ(run.ui.bottomInset(), 0.0f);
        ASSERT_TRUE(run.ui.Placement(corner.gameObject(), control));
        control.Corners(c);
        // From here b holds the control's corners from before the banner, no longer those of the
        // strip.
        before.Corners(b);
        EXPECT_NEAR(c[0].y, b[0].y, 0.01f) << "the layout did not come back";
    }
}

}  // namespace sky::test
