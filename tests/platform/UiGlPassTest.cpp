// The GL ES pass, drawn offscreen and read back: colours land where the layout puts them.
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/ui/OffscreenGl.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiGlPass.h"
#include "platform/ui/UiSystem.h"

namespace sky::test {

namespace {

struct Rgba {
    int r, g, b, a;
};

class UiGl : public ::testing::Test {
  protected:
    static constexpr int kW = 480, kH = 270;  // a quarter of the reference screen
    OffscreenGl gl;
    UiGlPass pass;
    Engine engine;
    UiSystem& ui = engine.AddSubsystem(std::make_unique<UiSystem>(engine));
    GameObject& canvas = ui::CreateCanvas(engine, "C", 0).gameObject();
    std::vector<uint8_t> pixels;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gl.Open(kW, kH, error)) << error;
        ASSERT_TRUE(pass.Init(error)) << error;
        ui.SetScreenSize(kW, kH);
    }
    void TearDown() override { pass.Shutdown(); }

    void Draw() {
        gl.Clear(0.0f, 0.0f, 0.0f, 1.0f);
        pass.Draw(ui.BuildDrawList(), ui.atlas(), kW, kH);
        pixels = gl.ReadPixels();
    }
    Rgba At(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * kW + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace

TEST_F(UiGl, RedImageLandsWhereTheLayoutPutsIt) {
    // 400 x 200 reference units at the top left, 100 units in: pixels 25..125 x 25..75.
    RectTransform& r =
        ui::CreateRect(canvas, "Red", Vec2(0, 1), Vec2(100, -100), Vec2(400, 200), Vec2(0, 1));
    ui::AddImage(r.gameObject(), UiSprite::None, Vec4(1, 0, 0, 1));
    Draw();
    EXPECT_EQ(pass.drawCallsLastFrame(), 1);
    const Rgba inside = At(75, 50);
    EXPECT_GT(inside.r, 250);
    EXPECT_LT(inside.g, 5);
    EXPECT_LT(inside.b, 5);
    for (auto [x, y] : {std::pair{20, 50}, {130, 50}, {75, 20}, {75, 80}, {300, 200}}) {
        const Rgba out = At(x, y);
        EXPECT_LT(out.r, 5) << x << "," << y;
    }
}

TEST_F(UiGl, HalfTransparentImageBlendsOverWhatIsBehind) {
    RectTransform& back = ui::CreateRect(canvas, "Blue", Vec2(0.5f), Vec2(0), Vec2(800, 400));
    ui::AddImage(back.gameObject(), UiSprite::None, Vec4(0, 0, 1, 1));
    RectTransform& front = ui::CreateRect(canvas, "Red", Vec2(0.5f), Vec2(0), Vec2(400, 200));
    ui::AddImage(front.gameObject(), UiSprite::None, Vec4(1, 0, 0, 0.5f));
    Draw();
    const Rgba mid = At(kW / 2, kH / 2);
    EXPECT_NEAR(mid.r, 128, 3);
    EXPECT_NEAR(mid.b, 127, 3);
    const Rgba side = At(kW / 2 - 80, kH / 2);
    EXPECT_GT(side.b, 250);
    EXPECT_LT(side.r, 5);
}

TEST_F(UiGl, TextPixelsAreDrawnInsideTheLabel) {
    RectTransform& r = ui::CreateRect(canvas, "Label", Vec2(0.5f), Vec2(0), Vec2(1600, 400));
    Text& t = ui::AddText(r.gameObject(), "Level 12", 160, Vec4(1), TextAnchor::MiddleCenter,
                          UiFontFace::Bold);
    Draw();
    // The label spans pixels 40..440 x 85..185; count lit and partly lit pixels there.
    int lit = 0, soft = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int v = At(x, y).g;
            const bool in = x >= 40 && x < 440 && y >= 85 && y < 185;
            if (!in) {
                outside += v > 0;
                continue;
            }
            lit += v > 200;
            soft += v > 0 && v <= 200;
        }
    EXPECT_GT(lit, 800);  // strokes of solid white
    EXPECT_GT(soft, 50);  // with anti-aliased edges
    EXPECT_EQ(outside, 0);
    // A colour change shows at once, and switching the label off clears it.
    t.color = Vec4(1, 0, 0, 1);
    Draw();
    int red = 0;
    for (int y = 85; y < 185; ++y)
        for (int x = 40; x < 440; ++x) red += At(x, y).r > 200 && At(x, y).g < 30;
    EXPECT_GT(red, 800);
    t.SetEnabled(false);
    Draw();
    int any = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) any += pixels[i] > 0;
    EXPECT_EQ(any, 0);
}

TEST_F(UiGl, CodeDrawnSpritesAreRoundWithSoftEdges) {
    RectTransform& r = ui::CreateRect(canvas, "Circle", Vec2(0.5f), Vec2(0), Vec2(800, 800));
    ui::AddImage(r.gameObject(), UiSprite::Circle, Vec4(1));
    Draw();
    // 200 px across at this screen: full in the middle, empty in the square's corners.
    EXPECT_GT(At(kW / 2, kH / 2).r, 250);
    EXPECT_LT(At(kW / 2 - 90, kH / 2 - 90).r, 5);
    EXPECT_GT(At(kW / 2 - 90, kH / 2).r, 250);
    // Along a row through the centre the edge ramps over a pixel or two, not a hard step.
    int ramp = 0;
    for (int x = kW / 2 - 110; x < kW / 2 - 80; ++x) {
        const int v = At(x, kH / 2).r;
        ramp += v > 10 && v < 245;
    }
    EXPECT_GE(ramp, 1);
    EXPECT_LE(ramp, 4);
}

}  // namespace sky::test
