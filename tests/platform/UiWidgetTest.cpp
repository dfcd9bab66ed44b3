// Sliders, button state, and the quads that images put in the draw list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace sky::test {

namespace {

// Builds widgets under a single canvas, changes them, and reads the outcome back. Slider tests
// look at the value and the fill's anchors straight after each setter, and button tints are read
// once a frame has run. Image, panel and ordering tests call BuildDrawList and compare the
// corners, colours or count of the quads it returns. The fixture's members depend on each other in
// declaration order: the engine first, then the UI system added to it, then the canvas. The last
// test needs none of this and reads the pixels of an atlas of its own.
class UiWidgets : public ::testing::Test {
  protected:
    Engine engine;
    UiSystem& ui = engine.AddSubsystem(std::make_unique<UiSystem>(engine));
    GameObject& canvas = ui::CreateCanvas(engine, "C", 0).gameObject();
};

// The box starts inside out, so the first point added replaces both corners. Without any quad it
// stays inverted.
struct Bounds {
    Vec2 min{1e9f}, max{-1e9f};
    void Add(const UiQuad& q) {
        for (const Vec2& p : q.pos) {
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
    }
};

}  // namespace

TEST_F(UiWidgets, SliderValueStaysInItsRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float min, max, set, want;
        bool whole;
    };
    // A reversed range spans the same numbers as the ordered one: with 10 and 0 as the ends, 12 is
    // held at 10 and 4 stays 4. NaN has no nearest end and lands on the minimum.
    const Case cases[] = {
        {"inside", 6, 10.4f, 8, 8, false},
        {"below", 6, 10.4f, 0, 6, false},
        {"above", 6, 10.4f, 11, 10.4f, false},
        {"at the top", 0, 3, 3, 3, false},
        {"not a number", 2, 5, nan, 2, false},
        {"infinite", 0, 1, std::numeric_limits<float>::infinity(), 1, false},
        {"reversed range", 10, 0, 12, 10, false},
        {"reversed range, inside", 10, 0, 4, 4, false},
        {"whole numbers", 0, 10, 3.6f, 4, true},
        {"empty range", 5, 5, 7, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Slider& s =
            ui::CreateSlider(canvas, "S", Vec2(0.5f), Vec2(0), Vec2(400, 40), Vec4(1), Vec4(1));
        // Set before the value, so that SetValue already rounds: 3.6 becomes 4.
        s.wholeNumbers = c.whole;
        s.SetMinValue(c.min);
        s.SetMaxValue(c.max);
        s.SetValue(c.set);
        EXPECT_FLOAT_EQ(s.value(), c.want);
        // These two bounds also catch NaN, which fails both comparisons. The empty range 5 to 5
        // could produce it, since its width is zero.
        EXPECT_GE(s.normalizedValue(), 0.0f);
        EXPECT_LE(s.normalizedValue(), 1.0f);
    }
}

TEST_F(UiWidgets, MovingTheRangeClampsTheValueAndTheFillFollows) {
    Slider& s =
        ui::CreateSlider(canvas, "Gauge", Vec2(0.5f), Vec2(0), Vec2(400, 40), Vec4(1), Vec4(1));
    s.SetMaxValue(3);
    s.SetValue(3);
    RectTransform& fill = *s.fillRect;
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 1.0f);
    s.SetMaxValue(2);  // the fly time shrinks
    EXPECT_FLOAT_EQ(s.value(), 2.0f);
    s.SetValue(0.5f);
    EXPECT_FLOAT_EQ(fill.anchorMin.x, 0.0f);
    // 0.5 in the range 0 to 2 is a quarter of the way.
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(fill.anchorMax.y, 1.0f);
    // The value 0.5 is lifted to the new minimum of 1, which is the start of the range 1 to 2, so
    // the fill has no width left.
    s.SetMinValue(1);  // the minimum passes the value
    EXPECT_FLOAT_EQ(s.value(), 1.0f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.0f);

    // The fill's rectangle on the screen covers the part reached, growing from the start.
    s.SetValue(1.5f);  // half way
    // Anchors are only fractions of the parent, so the placements of the fill and its parent are
    // compared as well. Corners 0 and 1 lie along x, and their distance is the width.
    UiPlacement area, part;
    ASSERT_TRUE(ui.Placement(*fill.gameObject().parent(), area));
    ASSERT_TRUE(ui.Placement(fill.gameObject(), part));
    Vec2 a[4], p[4];
    area.Corners(a);
    part.Corners(p);
    EXPECT_NEAR(p[0].x, a[0].x, 0.01f);
    EXPECT_NEAR(p[1].x - p[0].x, (a[1].x - a[0].x) * 0.5f, 0.01f);

    // Other directions anchor from the other edges.
    s.direction = SliderDirection::TopToBottom;
    // The anchors are read after another SetValue, not right after the direction changes. 1.25 in
    // the range 1 to 2 is 0.25, measured down from the top edge: 1 - 0.25 = 0.75.
    s.SetValue(1.25f);  // a quarter
    EXPECT_FLOAT_EQ(fill.anchorMin.y, 0.75f);
    EXPECT_FLOAT_EQ(fill.anchorMax.y, 1.0f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 1.0f);
}

TEST_F(UiWidgets, ButtonShowsPressedAndDisabledTints) {
    Button& b =
        ui::CreateButton(canvas, "B", Vec2(0.5f), Vec2(0), Vec2(300), Vec4(0.2f, 0.4f, 0.6f, 1.0f));
    Image& img = *b.gameObject().GetComponent<Image>();
    EXPECT_EQ(b.targetGraphic.get(), &img);
    // The button is centred on its canvas, so this point has to be the middle of the default
    // screen for the press to land on it.
    ui.PointerDown(1, Vec2(960, 540));
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(img.tint, b.pressedColor);
    // Pressing changes only the tint. The colour is a separate field and keeps what the button was
    // created with.
    EXPECT_EQ(img.color, Vec4(0.2f, 0.4f, 0.6f, 1.0f));  // game code's colour untouched
    ui.PointerUp(1, Vec2(960, 540));
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(img.tint, b.normalColor);
    b.interactable = false;
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(img.tint, b.disabledColor);
}

TEST_F(UiWidgets, ListenersAddedDuringAClickRunFromTheNextOne) {
    Button& b = ui::CreateButton(canvas, "B", Vec2(0.5f), Vec2(0), Vec2(300), Vec4(1));
    int first = 0, added = 0;
    // The listener grows the list it is being called from, so a click must cope with additions
    // while it runs.
    b.AddListener([&] {
        ++first;
        b.AddListener([&] { ++added; });
    });
    b.Click();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(added, 0);
    b.Click();
    // The second click runs the first listener again, which adds another one. That one waits in
    // turn, so the count is 1 and not 2.
    EXPECT_EQ(added, 1);
}

TEST_F(UiWidgets, ImagesDrawTheirRectangleAndGaugesTheirFill) {
    ui.SetScreenSize(1280, 720);
    // Anchored to the top left corner with its centre 300 right and 300 down, the rectangle spans
    // x 150 to 450 and y 225 to 375 in canvas units.
    RectTransform& r = ui::CreateRect(canvas, "Img", Vec2(0, 1), Vec2(300, -300), Vec2(300, 150));
    Image& img = ui::AddImage(r.gameObject(), UiSprite::Star, Vec4(1, 0, 0, 1));
    // Canvas units to pixels: 1280 / 1920 and 720 / 1080 are both 2/3, so the left edge at 150 is
    // drawn at 100.
    const float k = 2.0f / 3.0f;
    {
        const UiDrawList& list = ui.BuildDrawList();
        ASSERT_EQ(list.quads.size(), 1u);
        Bounds b;
        b.Add(list.quads[0]);
        EXPECT_NEAR(b.min.x, 150 * k, 0.01f);
        EXPECT_NEAR(b.max.x, 450 * k, 0.01f);
        EXPECT_NEAR(b.min.y, 225 * k, 0.01f);
        EXPECT_EQ(list.quads[0].color, Vec4(1, 0, 0, 1));
    }
    img.type = ImageType::Filled;
    img.fillAmount = 0.25f;
    img.fillOrigin = FillOrigin::End;
    {
        const UiDrawList& list = ui.BuildDrawList();
        ASSERT_EQ(list.quads.size(), 1u);
        Bounds b;
        b.Add(list.quads[0]);
        // A quarter of the width of 300 is 75 units, so the quad runs from 375 to 450, or 250 to
        // 300 in pixels.
        EXPECT_NEAR(b.min.x, (450 - 75) * k, 0.01f);  // the right quarter
        EXPECT_NEAR(b.max.x, 450 * k, 0.01f);
        // Its atlas coordinates are the right quarter of the sprite's too.
        Vec2 uvMin, uvMax;
        ui.atlas().SpriteUv(UiSprite::Star, uvMin, uvMax);
        // Corner 0 is on the quad's left edge, three quarters of the way across the sprite.
        // Cutting the rectangle alone would squeeze the whole star into the quarter.
        EXPECT_NEAR(list.quads[0].uv[0].x, uvMin.x + (uvMax.x - uvMin.x) * 0.75f, 1e-6f);
    }
    img.fillAmount = 0.0f;
    EXPECT_TRUE(ui.BuildDrawList().quads.empty());
    // Full again, so that being switched off is the only reason left for an empty list.
    img.fillAmount = 1.0f;
    img.SetEnabled(false);  // switched off
    EXPECT_TRUE(ui.BuildDrawList().quads.empty());
}

TEST_F(UiWidgets, RoundedPanelsKeepTheirCornersAtAnySize) {
    RectTransform& r = ui::CreateRect(canvas, "Panel", Vec2(0.5f), Vec2(0), Vec2(800, 100));
    Image& img = ui::AddImage(r.gameObject(), UiSprite::RoundedPanel, Vec4(1));
    img.cornerRadius = 30;
    const UiDrawList& list = ui.BuildDrawList();
    // Three columns by three rows of slices. The corners keep their size while the others take up
    // the rest.
    ASSERT_EQ(list.quads.size(), 9u);
    Bounds corner;
    corner.Add(list.quads[0]);  // top left slice
    EXPECT_NEAR(corner.max.x - corner.min.x, 30.0f, 0.01f);
    EXPECT_NEAR(corner.max.y - corner.min.y, 30.0f, 0.01f);
    // A radius larger than half the short side is limited to it.
    img.cornerRadius = 500;
    const UiDrawList& list2 = ui.BuildDrawList();
    Bounds c2;
    c2.Add(list2.quads[0]);
    // The short side is 100, so the radius of 500 comes down to 50.
    EXPECT_NEAR(c2.max.y - c2.min.y, 50.0f, 0.01f);
}

TEST_F(UiWidgets, DrawListFollowsCanvasOrderThenTreeOrder) {
    // The canvases are created in a different order from their sort numbers of 4, 0 and -1, so
    // creation order cannot pass for the right one. Red rises in the order expected on the list.
    GameObject& top = ui::CreateCanvas(engine, "Top", 4).gameObject();
    GameObject& bottom = ui::CreateCanvas(engine, "Bottom", -1).gameObject();
    const auto add = [](GameObject& parent, float red) {
        RectTransform& r = ui::CreateRect(parent, "I", Vec2(0.5f), Vec2(0), Vec2(10));
        ui::AddImage(r.gameObject(), UiSprite::None, Vec4(red, 0, 0, 1));
        return &r.gameObject();
    };
    add(top, 0.9f);
    GameObject* parent = add(canvas, 0.5f);
    add(*parent, 0.6f);  // a child draws after its parent
    add(bottom, 0.1f);
    const UiDrawList& list = ui.BuildDrawList();
    ASSERT_EQ(list.quads.size(), 4u);
    EXPECT_FLOAT_EQ(list.quads[0].color.r, 0.1f);
    EXPECT_FLOAT_EQ(list.quads[1].color.r, 0.5f);
    EXPECT_FLOAT_EQ(list.quads[2].color.r, 0.6f);
    EXPECT_FLOAT_EQ(list.quads[3].color.r, 0.9f);
}

TEST(UiAtlasArt, EverySpriteHasAShapeInsideItsCell) {
    UiAtlas atlas;
    for (int i = 0; i < static_cast<int>(UiSprite::Count); ++i) {
        SCOPED_TRACE(i);
        Vec2 uvMin, uvMax;
        atlas.SpriteUv(static_cast<UiSprite>(i), uvMin, uvMax);
        if (i == static_cast<int>(UiSprite::None)) {
            const int x = static_cast<int>(uvMin.x * atlas.width()),
                      y = static_cast<int>(uvMin.y * atlas.height());
            // A texel takes two bytes, and the second is the one checked here and below. This
            // entry has no shape, so one solid texel is enough.
            EXPECT_EQ(atlas.pixels()[(y * atlas.width() + x) * 2 + 1], 255);
            continue;
        }
        // Rounded, because the product can fall just short of a whole number and truncation would
        // then start one texel early.
        const int x0 = static_cast<int>(std::lround(uvMin.x * atlas.width()));
        // The padding loop reads the row above this one and columns to the left of x0, so a cell
        // must not touch the atlas's top or left edge.
        const int y0 = static_cast<int>(std::lround(uvMin.y * atlas.height()));
        int covered = 0, partial = 0;
        for (int y = 0; y < UiAtlas::kSpriteCell; ++y)
            for (int x = 0; x < UiAtlas::kSpriteCell; ++x) {
                const uint8_t a = atlas.pixels()[((y0 + y) * atlas.width() + x0 + x) * 2 + 1];
                covered += a == 255;
                partial += a > 0 && a < 255;
            }
        const int cell = UiAtlas::kSpriteCell * UiAtlas::kSpriteCell;
        // At least a twentieth of the cell has to be fully opaque.
        EXPECT_GT(covered, cell / 20);  // a real shape...
        EXPECT_LT(covered, cell);       // ...that is not the whole cell, except the panel
        EXPECT_GT(partial, 0);          // with soft edges
        // Nothing spills into the padding around the cell.
        for (int x = -UiAtlas::kSpritePad; x < UiAtlas::kSpriteCell + UiAtlas::kSpritePad; ++x)
            EXPECT_EQ(atlas.pixels()[((y0 - 1) * atlas.width() + x0 + x) * 2 + 1], 0);
    }
}

}  // namespace sky::test
