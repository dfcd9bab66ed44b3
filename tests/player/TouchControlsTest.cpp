// The power button and the fly buttons, driven through the interface's real pointer and key
// events on the sandbox's HUD, with the player's spider from its template.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/GameManager.h"
#include "dev/SandboxHud.h"
#include "platform/audio/AudioMixer.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "player/AutoSwing.h"
#include "player/FlyControlBut.h"
#include "player/PowerButton.h"
#include "player/SwingScene.h"
#include "scenes/GameManagerData.h"

namespace sky::test {

namespace {

// The sandbox HUD at 1920x1080, where one reference unit is one pixel.
struct Controls : SwingScene {
    // The engine owns this subsystem and the reference only borrows it. It is bound after the
    // SwingScene base has been built, because adding it needs a finished engine.
    UiSystem& ui;
    PowerButton* button = nullptr;
    // Centres on the screen, y down.
    const Vec2 powerAt{1920.0f - SandboxHudLayout::kPowerFromRight,
                       1080.0f - SandboxHudLayout::kPowerFromBottom};
    // Both fly buttons sit 100 pixels inward from the ends of a span of 260 either side of the
    // screen's middle, so up is at 540 - 260 + 100 = 380 and down at 540 + 260 - 100 = 700.
    const Vec2 upAt{150.0f, 540.0f - 260.0f + 100.0f};
    const Vec2 downAt{150.0f, 540.0f + 260.0f - 100.0f};

    // Order matters here: the screen size is set before the controls are built and pressed at
    // pixel positions, and the power button is read from the HUD only after BuildSandboxHud. The
    // last frame lets the new objects settle before a test sends input.
    explicit Controls(bool gravity = false)
        : SwingScene(false, true, gravity),
          ui(engine.AddSubsystem(std::make_unique<UiSystem>(engine))) {
        ui.SetScreenSize(1920, 1080);
        BuildSandboxHud(engine, *hud);
        hud->FindSpider(*spider);
        button = hud->powerButton.get();
        Frames(1);
    }
    // The charge is read from the spider, not the button, because the button's own value is back
    // at 0 after a throw.
    float SwungWith() const { return spider->power; }
    // A throw shows as canSwing going false, so this can be asked only of a spider that was free
    // to swing beforehand.
    bool Swung() const { return !spider->canSwing; }
    bool GaugeShown() const { return hud->pSlider->gameObject().activeSelf(); }
};

}  // namespace

// The charge after n held frames is 6.0 + 0.4 * n, capped at 10.4: 6.4 after one frame, 6.8 after
// two, and 6.0 + 11 * 0.4 = 10.4 after eleven. Reaching the cap does not throw by itself; only the
// release does.
TEST(PowerButton, ChargesPerFrameAndFiresOnRelease) {
    Controls c;
    c.hud->canSwi = true;
    c.ui.PointerDown(7, c.powerAt);
    c.Frames(1);
    EXPECT_TRUE(c.button->pressed);
    EXPECT_TRUE(c.GaugeShown());
    EXPECT_FLOAT_EQ(c.button->value(), 6.4f);
    EXPECT_FLOAT_EQ(c.hud->pSlider->value(), 6.4f);
    c.Frames(1);
    EXPECT_FLOAT_EQ(c.button->value(), 6.8f);
    c.Frames(30);  // far past the eleven frames that reach the ceiling
    EXPECT_FLOAT_EQ(c.button->value(), 10.4f);
    EXPECT_FALSE(c.Swung());

    c.ui.PointerUp(7, c.powerAt);
    c.Frames(1);
    EXPECT_TRUE(c.Swung());
    EXPECT_FLOAT_EQ(c.SwungWith(), 10.4f);
    EXPECT_FALSE(c.button->pressed);
    EXPECT_FALSE(c.GaugeShown());
    // The gauge is compared with its own minimum because a slider cannot show less than that,
    // while the button's value does go back to exactly 0.
    EXPECT_FLOAT_EQ(c.hud->pSlider->value(), c.hud->pSlider->minValue());  // reset by 0
    EXPECT_EQ(c.button->value(), 0.0f);
}

// The lock is looked at when the press arrives, and a refused press leaves no trace: no gauge, no
// charge, and nothing for a later release to fire.
TEST(PowerButton, PressWhileSwingingIsLockedIsIgnored) {
    Controls c;
    c.hud->canSwi = false;
    c.ui.PointerDown(1, c.powerAt);
    c.Frames(5);
    EXPECT_FALSE(c.button->pressed);
    EXPECT_FALSE(c.GaugeShown());
    EXPECT_EQ(c.button->value(), 0.0f);
    // Unlocking before the release rules out the lock as the reason for no throw; what is missing
    // is the accepted press.
    c.hud->canSwi = true;
    c.ui.PointerUp(1, c.powerAt);  // a release with no accepted press
    c.Frames(1);
    EXPECT_FALSE(c.Swung());
}

// Charge is added by frames, not by the press. With no frame between down and up the throw goes
// out with 0, not with the 6.0 that the charge formula starts from.
TEST(PowerButton, ReleaseBeforeTheFirstFrameFiresWithNoCharge) {
    Controls c;
    c.hud->canSwi = true;
    c.ui.PointerDown(1, c.powerAt);
    c.ui.PointerUp(1, c.powerAt);  // both in the same input phase
    c.Frames(1);
    EXPECT_TRUE(c.Swung());
    EXPECT_EQ(c.SwungWith(), 0.0f);
}

// A release during the lock is dropped, so the button still counts as held and goes on charging.
// Three frames give 7.2, and the next twenty carry it to the cap of 10.4.
TEST(PowerButton, ReleaseWhileLockedKeepsTheFullChargeForTheNextRelease) {
    Controls c;
    c.hud->canSwi = true;
    c.ui.PointerDown(1, c.powerAt);
    c.Frames(3);
    c.hud->canSwi = false;  // fly mode began during the hold, say
    c.ui.PointerUp(1, c.powerAt);
    c.Frames(20);
    EXPECT_TRUE(c.button->pressed);
    EXPECT_FALSE(c.Swung());
    EXPECT_FLOAT_EQ(c.button->value(), 10.4f);
    EXPECT_TRUE(c.GaugeShown());

    c.hud->canSwi = true;
    // This press and release share one frame, so the 10.4 thrown can only be the charge kept from
    // the first hold. A new press does not restart a charge that is still held.
    c.ui.PointerDown(2, c.powerAt);
    c.ui.PointerUp(2, c.powerAt);
    c.Frames(1);
    EXPECT_TRUE(c.Swung());
    EXPECT_FLOAT_EQ(c.SwungWith(), 10.4f);
}

// The key follows the same path as a finger: three held frames give 6.0 + 3 * 0.4 = 7.2, and the
// frame that handles the release adds nothing.
TEST(PowerButton, SpaceBarActsAsThePowerButton) {
    Controls c;
    c.hud->canSwi = true;
    c.ui.KeyDown(UiKey::Space);
    c.Frames(3);
    c.ui.KeyUp(UiKey::Space);
    c.Frames(1);
    EXPECT_FLOAT_EQ(c.SwungWith(), 7.2f);
}

// The finger never lifts here, so the frame after StartLevel also shows that a cleared hold does
// not begin charging again by itself.
TEST(PowerButton, StartLevelClearsAHeldCharge) {
    Controls c;
    c.hud->canSwi = true;
    c.ui.PointerDown(1, c.powerAt);
    c.Frames(2);
    c.hud->StartLevel();
    c.Frames(1);
    EXPECT_FALSE(c.button->pressed);
    EXPECT_EQ(c.button->value(), 0.0f);
}

// The auto-swing driver plays the real controls: it taps START, and its hold of N frames
// throws with the charge the button reaches in N frames.
TEST(AutoSwing, StartsTheLevelAndThrowsWithTheButtonsCharge) {
    struct Case {
        int holdFrames;
        float charge;
    };
    // The cases stand on both sides of the cap: ten frames give 10.0, eleven reach 10.4, and
    // thirty stay there.
    for (const Case k : {Case{1, 6.4f}, Case{10, 10.0f}, Case{11, 10.4f}, Case{30, 10.4f}}) {
        Controls c(true);
        auto& driver = c.engine.CreateObject("AutoSwing").AddComponent<AutoSwing>();
        driver.holdFrames = k.holdFrames;
        ASSERT_TRUE(c.RunUntil([&] { return c.spider->isStart; }, 0.2f)) << "START tapped";
        EXPECT_FALSE(c.hud->startLevel->activeSelf()) << "the panel goes as its control makes it";
        ASSERT_TRUE(c.RunUntil([&] { return c.Swung(); }, 3.0f));
        EXPECT_NEAR(c.SwungWith(), k.charge, 1e-4f) << "held " << k.holdFrames;
        EXPECT_FALSE(c.button->pressed);
        // The driver's count is read one frame after the throw is seen, so the check does not
        // depend on whether driver or spider runs first.
        c.Frames(1);
        EXPECT_EQ(driver.swings, 1);
    }
}

// The flags belong to separate pointers: lifting finger 1 clears upFly and leaves downFly to
// finger 2.
TEST(FlyControlBut, EachButtonHoldsItsOwnFlagAndBothCanBeHeld) {
    Controls c;
    c.hud->ShowFlyPanel(true);
    c.ui.PointerDown(1, c.upAt);
    c.Frames(1);
    EXPECT_TRUE(c.spider->upFly);
    EXPECT_FALSE(c.spider->downFly);
    c.ui.PointerDown(2, c.downAt);  // a second finger
    c.Frames(1);
    EXPECT_TRUE(c.spider->upFly);
    EXPECT_TRUE(c.spider->downFly);
    c.ui.PointerUp(1, c.upAt);
    c.Frames(1);
    EXPECT_FALSE(c.spider->upFly);
    EXPECT_TRUE(c.spider->downFly);
    c.ui.PointerUp(2, Vec2(900.0f, 900.0f));  // released elsewhere: the up still reaches it
    c.Frames(1);
    EXPECT_FALSE(c.spider->downFly);
}

TEST(HudToggles, SwitchTheMixerSaveAndShowTheirMark) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // save files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sky-toggles-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // The inner block ends the engine and its storage before the folder is removed below.
        Controls c;
        auto& mixer = c.engine.AddSubsystem(std::make_unique<AudioMixer>());
        // Both volumes start at 0 dB, which is neither the off value nor the on value checked
        // below, so those readings must come from the toggles.
        mixer.Expose("musVol", 0.0f);
        mixer.Expose("fxVol", 0.0f);
        c.engine.AddSubsystem(std::make_unique<Storage>(dir.string()));
        c.engine.Construct([&] { AddGameManager(c.engine); });
        c.Frames(1);
        GameManager& gm = *GameManager::manager;
        ASSERT_TRUE(gm.fxOn);
        const Vec2 soundAt{1920.0f - SandboxHudLayout::kSoundFromRight,
                           SandboxHudLayout::kTogglesFromTop};
        const Vec2 musicAt{1920.0f - SandboxHudLayout::kMusicFromRight,
                           SandboxHudLayout::kTogglesFromTop};

        c.ui.PointerDown(1, soundAt);
        c.ui.PointerUp(1, soundAt);
        c.Frames(1);
        float db = 0.0f;
        EXPECT_FALSE(gm.fxOn);
        ASSERT_TRUE(mixer.GetFloat("fxVol", db));
        EXPECT_EQ(db, -80.0f);
        EXPECT_FALSE(c.hud->soundImg->enabled());
        EXPECT_TRUE(std::filesystem::exists(dir / "playerInfo.dat"));

        // Two taps on different buttons are sent within one frame with the same pointer id, and
        // both must count.
        c.ui.PointerDown(1, musicAt);
        c.ui.PointerUp(1, musicAt);
        c.ui.PointerDown(1, soundAt);
        c.ui.PointerUp(1, soundAt);
        c.Frames(1);
        EXPECT_FALSE(gm.musicOn);
        EXPECT_FALSE(c.hud->musicImg->enabled());
        EXPECT_TRUE(gm.fxOn);
        ASSERT_TRUE(mixer.GetFloat("fxVol", db));
        // Switching on sets 3 dB rather than bringing back the 0 dB the mixer began with.
        EXPECT_EQ(db, 3.0f);
        EXPECT_TRUE(c.hud->soundImg->enabled());
    }
    std::filesystem::remove_all(dir);
}

}  // namespace sky::test
