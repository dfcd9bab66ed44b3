// The sandbox HUD's looks: the caption inside the power button's face, the toggles' struck-
// through icons while off, and the power button showing held, shut and ready.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "dev/SandboxHud.h"
#include "hud/Hud.h"
#include "look/HudLook.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiSystem.h"
#include "player/PowerButton.h"
#include "player/Spider.h"
#include "scenes/SceneChecks.h"
#include "scenes/SceneIndex.h"
#include "scenes/Scenes.h"

namespace sky::test {

namespace {

using L = SandboxHudLayout;

// The sandbox on a 1920x1080 screen, where one reference unit is one pixel (y down here).
struct HudScene : ::testing::Test {
    Engine engine{1};
    UiSystem& ui = engine.AddSubsystem(std::make_unique<UiSystem>(engine));
    Hud* hud = nullptr;
    const Vec2 powerAt{1920.0f - L::kPowerFromRight, 1080.0f - L::kPowerFromBottom};
    const Vec2 soundAt{1920.0f - L::kSoundFromRight, L::kTogglesFromTop};
    const Vec2 musicAt{1920.0f - L::kMusicFromRight, L::kTogglesFromTop};

    void SetUp() override {
        // The points above are worked out for this size: with y running down, the power button's
        // centre lies kPowerFromBottom above 1080. A change here has to be made there too.
        ui.SetScreenSize(1920, 1080);
        RegisterScenes(engine);
        engine.LoadSceneNow(kSandboxScene);
        hud = engine.FindObjectOfType<Hud>();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests use
        // hud without checking it again.
        ASSERT_NE(hud, nullptr);
        Run(1);
    }
    // The manager is static and would outlive this test's engine; clearing it keeps switched-off
    // toggles from reaching the next test in the same process.
    void TearDown() override { GameManager::manager.reset(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.RunFrame(kFrame);
    }
    // Quads of `sprite` drawn within `radius` of a screen point.
    int SpriteQuadsAt(UiSprite sprite, const Vec2& at, float radius) {
        const UiDrawList& list = ui.BuildDrawList();
        Vec2 uv0, uv1;
        ui.atlas().SpriteUv(sprite, uv0, uv1);
        int n = 0;
        for (const UiQuad& q : list.quads) {
            if (q.kind != UiQuadKind::Sprite || q.color.a <= 0.0f) continue;
            // The smallest and largest UV over the four corners give the rectangle whatever order
            // the corners come in. The starting values are the opposite ends of the 0 to 1 UV
            // range, so the first corner replaces them.
            Vec2 lo(1.0f), hi(0.0f), centre(0.0f);
            for (int k = 0; k < 4; ++k) {
                lo = glm::min(lo, q.uv[k]), hi = glm::max(hi, q.uv[k]);
                // A quarter of each corner sums to their mean: x values of 10, 10, 30 and 30 give
                // 20.
                centre += q.pos[k] * 0.25f;
            }
            n += glm::distance(lo, uv0) < 1e-5f && glm::distance(hi, uv1) < 1e-5f &&
                 glm::distance(centre, at) < radius;
        }
        return n;
    }
};

}  // namespace

TEST_F(HudScene, SwingCaptionStaysWellInsideTheRedFace) {
    const float faceRadius = L::kPowerSize / 2.0f - L::kPowerRing;
    int glyphs = 0;
    float farthest = 0.0f;
    for (const UiQuad& q : ui.BuildDrawList().quads) {
        if (q.kind != UiQuadKind::Glyph) continue;
        bool onButton = false;
        // One corner inside the button is enough, so a letter that spills over the edge is still
        // measured and its outer corners count towards the farthest distance.
        for (const Vec2& p : q.pos) onButton |= glm::distance(p, powerAt) < L::kPowerSize / 2.0f;
        if (!onButton) continue;
        ++glyphs;
        for (const Vec2& p : q.pos) farthest = std::max(farthest, glm::distance(p, powerAt));
    }
    // Without this count a missing caption would leave farthest at 0 and pass the margin check
    // below.
    EXPECT_EQ(glyphs, 5) << "S, W, I, N, G";
    EXPECT_LT(farthest, 0.8f * faceRadius) << "a clear margin to the face's edge";
}

TEST_F(HudScene, TogglesShowTheStruckThroughIconWhileOff) {
    const float r = L::kToggleSize / 2.0f;
    struct Look {
        const Vec2& at;
        UiSprite on, off;
    };
    const Look toggles[] = {{soundAt, UiSprite::SoundOn, UiSprite::SoundOff},
                            {musicAt, UiSprite::MusicOn, UiSprite::MusicOff}};
    for (const Look& t : toggles) {
        EXPECT_EQ(SpriteQuadsAt(t.on, t.at, r), 1);
        EXPECT_EQ(SpriteQuadsAt(t.off, t.at, r), 0);
    }
    // Both toggles are clicked before a frame runs, and the flags are asserted ahead of the icons,
    // so a click that did not register is told apart from a wrong drawing.
    for (const Look& t : toggles) {
        ui.PointerDown(1, t.at);
        ui.PointerUp(1, t.at);
    }
    Run(1);
    ASSERT_FALSE(GameManager::manager->fxOn);
    ASSERT_FALSE(GameManager::manager->musicOn);
    for (const Look& t : toggles) {
        EXPECT_EQ(SpriteQuadsAt(t.on, t.at, r), 0) << "no dim 'on' icon";
        EXPECT_EQ(SpriteQuadsAt(t.off, t.at, r), 1);
    }
    ui.PointerDown(1, soundAt);
    ui.PointerUp(1, soundAt);
    Run(1);
    EXPECT_EQ(SpriteQuadsAt(UiSprite::SoundOn, soundAt, r), 1);
    EXPECT_EQ(SpriteQuadsAt(UiSprite::SoundOff, soundAt, r), 0);
    // Music stays off while sound comes back: each toggle's icon follows its own flag.
    EXPECT_EQ(SpriteQuadsAt(UiSprite::MusicOff, musicAt, r), 1);
}

// Walks one button through Locked, Ready, Pressed, Locked and Ready. Each stage starts from the
// frames already run, so an added or removed Run shifts the timing of the checks after it.
TEST_F(HudScene, PowerButtonShowsHeldShutAndWhenItIsReadyAgain) {
    auto* look = engine.FindObjectOfType<PowerButtonLook>();
    ASSERT_NE(look, nullptr);
    GameObject* face = look->faceObject.get();
    ASSERT_NE(face, nullptr);
    using S = PowerButtonLook::State;
    EXPECT_EQ(look->state(), S::Locked) << "before the start a press is not taken";
    EXPECT_FALSE(look->refill->enabled()) << "and there is no time to wait for";

    hud->StartLevel();
    // The wait is bounded, so a gate that never opens ends in the failed assertion below instead
    // of a hang.
    for (int i = 0; i < 120 && !hud->canSwi; ++i) Run(1);
    Run(1);
    ASSERT_EQ(look->state(), S::Ready);
    // A copy, because the face's colour changes below; the last stage compares against it.
    const Vec4 ready = look->face->color;

    ui.PointerDown(1, powerAt);
    Run(3);
    EXPECT_EQ(look->state(), S::Pressed);
    EXPECT_LT(face->transform.localScale().x, 1.0f) << "pushed in";
    EXPECT_LT(look->face->color.r, ready.r) << "darker";
    EXPECT_EQ(look->ring->color, look->chargingRingColor);

    ui.PointerUp(1, powerAt);
    Run(1);  // the throw: shut at once, though the HUD's gate follows at the next physics step
    EXPECT_EQ(look->state(), S::Locked) << "no ready flash between the release and the lock";
    Run(2);
    ASSERT_FALSE(hud->canSwi) << "the throw shuts the gate";
    EXPECT_EQ(look->state(), S::Locked);
    EXPECT_EQ(look->face->color, look->lockedColor);
    // That makes 15 frames since the release (1 + 2 + 12). The wide band from 0.35 to 0.75 leaves
    // room for the lock starting a step later.
    Run(12);  // about half the lock
    EXPECT_TRUE(look->refill->enabled());
    EXPECT_GT(look->refillAmount(), 0.35f);
    EXPECT_LT(look->refillAmount(), 0.75f);
    EXPECT_NEAR(look->refill->fillAmount, look->refillAmount(), 1e-6f);

    for (int i = 0; i < 60 && !hud->canSwi; ++i) Run(1);
    ASSERT_TRUE(hud->canSwi);
    // A single frame, since the pop is short: 30 frames later the scale is back at 1.
    Run(1);
    EXPECT_EQ(look->state(), S::Ready);
    EXPECT_EQ(look->face->color, ready);
    EXPECT_FALSE(look->refill->enabled());
    EXPECT_GT(face->transform.localScale().x, 1.0f) << "a pop as it becomes ready";
    Run(30);
    // EXPECT_FLOAT_EQ tolerates just 4 units in the last place, so the scale has to settle on 1
    // and not merely approach it.
    EXPECT_FLOAT_EQ(face->transform.localScale().x, 1.0f);
}

}  // namespace sky::test
