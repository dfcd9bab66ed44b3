// The prompt that stands in for the game on an upright screen, and the clock hold that keeps
// the game still while it (or a hidden page) is up.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/app/ClockHold.h"
#include "platform/app/TurnPhonePrompt.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace sky::test {

TEST(ClockHold, GivesTheClockBackOnlyWhenTheLastReasonGoes) {
    using R = ClockHold::Reason;
    struct Step {
        R reason;
        bool on;
        float gameSets;  // a scale the game sets after the step (< 0: none)
        float want;
    };
    const struct {
        const char* name;
        float start;
        std::vector<Step> steps;
    } cases[] = {
        {"hidden and shown", 1.0f, {{R::PageHidden, true, -1, 0}, {R::PageHidden, false, -1, 1}}},
        {"turned upright while hidden, shown, turned back",
         1.0f,
         {{R::PageHidden, true, -1, 0},
          {R::Upright, true, -1, 0},
          {R::PageHidden, false, -1, 0},
          {R::Upright, false, -1, 1}}},
        {"the finish portal's scale comes back",
         1.8f,
         {{R::Upright, true, -1, 0}, {R::Upright, false, -1, 1.8f}}},
        {"already paused by the game: stays paused",
         0.0f,
         {{R::Upright, true, -1, 0}, {R::Upright, false, -1, 0}}},
        {"a scale the game set while held is kept",
         1.0f,
         {{R::Upright, true, 0.5f, 0.5f}, {R::Upright, false, -1, 0.5f}}},
        {"a reason dropped twice changes nothing",
         1.0f,
         {{R::Upright, true, -1, 0}, {R::PageHidden, false, -1, 0}, {R::Upright, false, -1, 1}}},
    };
    for (const auto& c : cases) {
        Time time;
        time.timeScale = c.start;
        ClockHold hold;
        int i = 0;
        for (const Step& s : c.steps) {
            hold.Set(s.reason, s.on, time);
            if (s.gameSets >= 0) time.timeScale = s.gameSets;
            EXPECT_EQ(time.timeScale, s.want) << c.name << ", step " << i++;
        }
        EXPECT_FALSE(hold.held()) << c.name;
    }
}

class Prompt : public ::testing::Test {
  protected:
    Engine engine;
    UiSystem& ui = engine.AddSubsystem(std::make_unique<UiSystem>(engine));
    TurnPhonePrompt prompt{engine};
    int clicks = 0;

    Prompt() {
        engine.RegisterScene(0, [this](Engine& e) {
            // A button over the whole picture: any tap that reaches the game presses it.
            GameObject& canvas = ui::CreateCanvas(e, "Game", 10).gameObject();
            Button& b = ui::CreateButton(canvas, "Everything", Vec2(0.5f), Vec2(0),
                                         Vec2(1920, 1080), Vec4(1));
            b.AddListener([this] { ++clicks; });
        });
        engine.LoadSceneNow(0);
    }
    // Turns the screen, runs a frame, taps the middle of it and runs another.
    bool TurnAndTap(int w, int h, double seconds = 0.0) {
        ui.SetScreenSize(w, h);
        const bool shown = prompt.Update(w, h, seconds);
        engine.RunFrame(1.0f / 60.0f);
        ui.PointerDown(1, Vec2(w / 2.0f, h / 2.0f));
        ui.PointerUp(1, Vec2(w / 2.0f, h / 2.0f));
        engine.RunFrame(1.0f / 60.0f);
        return shown;
    }
};

TEST_F(Prompt, StandsInForTheGameWhileUprightAndGoesWhenTurned) {
    EXPECT_FALSE(TurnAndTap(2532, 1170));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(engine.FindObject("TurnPhonePrompt"), nullptr);  // made only when needed

    EXPECT_TRUE(TurnAndTap(1170, 2532));
    EXPECT_EQ(clicks, 1) << "a tap on the prompt reached the game";
    // Large type: the title's letters are a tenth of the screen's width.
    GameObject* title = engine.FindObject("Title");
    ASSERT_NE(title, nullptr);
    UiPlacement where;
    ASSERT_TRUE(ui.Placement(*title, where));
    EXPECT_EQ(title->GetComponent<Text>()->text, "Turn your phone");
    EXPECT_GT(title->GetComponent<Text>()->fontSize * where.canvasScale, 0.09f * 1170);
    Vec2 corners[4];
    where.Corners(corners);
    for (const Vec2& c : corners) {
        EXPECT_GE(c.x, 0.0f);
        EXPECT_LE(c.x, 1170.0f);
    }

    // It stays up through a scene load, and goes the moment the phone is on its side.
    engine.LoadSceneNow(0);
    clicks = 0;
    EXPECT_TRUE(TurnAndTap(1170, 2532));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(TurnAndTap(2532, 1170));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(engine.FindObject("Title"));
}

TEST_F(Prompt, AFingerHeldWhileTurningIsLetGo) {
    ui.SetScreenSize(2532, 1170);
    prompt.Update(2532, 1170, 0.0);
    ui.PointerDown(1, Vec2(1266, 585));
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(ui.pressedPointers(), 1);
    ui.SetScreenSize(1170, 2532);
    prompt.Update(1170, 2532, 0.0);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(ui.pressedPointers(), 0);
    ui.PointerUp(1, Vec2(585, 1266));  // the finger lifts on the prompt: no click
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Prompt, ThePhoneTurnsOnItsSideAndBack) {
    ui.SetScreenSize(1170, 2532);
    const auto angleAt = [&](double s) {
        prompt.Update(1170, 2532, s);
        GameObject* phone = engine.FindObject("Phone");
        EXPECT_NE(phone, nullptr);
        const Vec3 x = phone->transform.localRotation() * Vec3(1, 0, 0);
        return glm::degrees(std::atan2(x.y, x.x));
    };
    EXPECT_NEAR(angleAt(0.2), 0.0f, 1e-3f);    // upright
    EXPECT_NEAR(angleAt(1.9), -90.0f, 1e-3f);  // on its side
    EXPECT_NEAR(angleAt(2.6 + 0.2), 0.0f, 1e-3f);
    const float mid = angleAt(1.1);
    EXPECT_LT(mid, -10.0f);
    EXPECT_GT(mid, -80.0f);
}

}  // namespace sky::test
