// Canvas scaling and rectangle placement across screen sizes and aspect ratios.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace sky::test {

namespace {

// One screen with the scale factors expected on it. They are written down here rather than taken
// from Canvas, so the scale test has something independent to compare with, and the placement test
// reuses them.
struct Screen {
    const char* name;
    int w, h;
    float expand;  // min(w / 1920, h / 1080)
    float match;   // sqrt((w / 1920) * (h / 1080)), a blend of 0.5
};

const Screen kScreens[] = {
    {"16:9 reference", 1920, 1080, 1.0f, 1.0f},
    {"1280x720", 1280, 720, 2.0f / 3.0f, 2.0f / 3.0f},
    {"4:3 tablet", 1024, 768, 1024.0f / 1920.0f, 0.61584028f},
    {"19.5:9 phone", 2340, 1080, 1.0f, 1.10397f},
    {"844x390 phone", 844, 390, 390.0f / 1080.0f, 0.39842f},
    {"portrait", 1080, 1920, 1080.0f / 1920.0f, 1.0f},
};

// Bounding box of an object's corners on the screen.
struct Box {
    // In screen pixels with y down, so min is the top left corner and max the bottom right.
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
};

// Takes the extremes of all four corners instead of trusting two opposite ones, so the box is also
// right for a rotated rectangle. A failed placement is reported with the object's name, but the
// function still returns a box, since it has to return a value.
Box ScreenBox(const UiSystem& ui, const GameObject& object) {
    UiPlacement p;
    EXPECT_TRUE(ui.Placement(object, p)) << object.name;
    Vec2 c[4];
    p.Corners(c);
    Box b{c[0], c[0]};
    for (const Vec2& v : c) {
        b.min = glm::min(b.min, v);
        b.max = glm::max(b.max, v);
    }
    return b;
}

// Compares x and y separately so that a failure names the axis. The default tolerance is a
// hundredth of a pixel.
void ExpectNear(const Vec2& got, const Vec2& want, const char* what, float tol = 0.01f) {
    EXPECT_NEAR(got.x, want.x, tol) << what << " x";
    EXPECT_NEAR(got.y, want.y, tol) << what << " y";
}

class UiLayout : public ::testing::Test {
  protected:
    Engine engine;
    UiSystem& ui = engine.AddSubsystem(std::make_unique<UiSystem>(engine));
    // Area and scale mode keep their defaults. Tests that need the whole screen or the blended
    // scale set them themselves.
    Canvas& canvas = ui::CreateCanvas(engine, "Canvas", 0);
    GameObject& root = canvas.gameObject();
};

}  // namespace

TEST(CanvasScale, ExpandAndMatchRulesAcrossScreens) {
    const Vec2 ref(1920.0f, 1080.0f);
    for (const Screen& s : kScreens) {
        const Vec2 screen(static_cast<float>(s.w), static_cast<float>(s.h));
        EXPECT_NEAR(Canvas::ScaleFactor(screen, ref, CanvasScaleMode::Expand, 0.5f), s.expand,
                    1e-4f)
            << s.name;
        EXPECT_NEAR(Canvas::ScaleFactor(screen, ref, CanvasScaleMode::MatchWidthOrHeight, 0.5f),
                    s.match, 1e-4f)
            << s.name;
        // The ends of the blend match one side exactly.
        EXPECT_NEAR(Canvas::ScaleFactor(screen, ref, CanvasScaleMode::MatchWidthOrHeight, 0.0f),
                    s.w / 1920.0f, 1e-4f);
        // The last argument is the weight of the height: at 0 the scale follows the width alone,
        // at 1 the height alone.
        EXPECT_NEAR(Canvas::ScaleFactor(screen, ref, CanvasScaleMode::MatchWidthOrHeight, 1.0f),
                    s.h / 1080.0f, 1e-4f);
        // Expand always fits the whole reference area on the screen.
        EXPECT_LE(1920.0f * s.expand, s.w + 0.01f) << s.name;
        EXPECT_LE(1080.0f * s.expand, s.h + 0.01f) << s.name;
    }
}

TEST(CanvasScale, DegenerateSizesGiveOne) {
    const Vec2 ref(1920.0f, 1080.0f);
    // A screen without width would otherwise give a scale of 0 and collapse everything on the
    // canvas.
    EXPECT_EQ(Canvas::ScaleFactor(Vec2(0.0f, 1080.0f), ref, CanvasScaleMode::Expand, 0.5f), 1.0f);
    // A reference size of zero would otherwise be a division by zero.
    EXPECT_EQ(Canvas::ScaleFactor(Vec2(800.0f, 600.0f), Vec2(0.0f),
                                  CanvasScaleMode::MatchWidthOrHeight, 0.5f),
              1.0f);
    // A negative ratio has no meaningful blend, whether by roots or logarithms, so this also has
    // to fall back to 1.
    EXPECT_EQ(
        Canvas::ScaleFactor(Vec2(-5.0f, 600.0f), ref, CanvasScaleMode::MatchWidthOrHeight, 0.5f),
        1.0f);
}

TEST_F(UiLayout, AnchoredControlsLandInPlaceOnEveryScreen) {
    // The power button under the right thumb, a centred panel, a top-left label, and a
    // banner stretched along the bottom with 20-unit margins.
    GameObject& power =
        ui::CreateRect(root, "Power", Vec2(1, 0), Vec2(-200, 200), Vec2(300, 300)).gameObject();
    // Power alone gets an image, so it is the one control the raycast at the end of the loop can
    // find.
    ui::AddImage(power, UiSprite::Circle, Vec4(1.0f));
    GameObject& panel =
        ui::CreateRect(root, "Panel", Vec2(0.5f), Vec2(0, 60), Vec2(760, 560)).gameObject();
    RectTransform& labelRect =
        ui::CreateRect(root, "Label", Vec2(0, 1), Vec2(40, -30), Vec2(400, 80));
    // With the pivot in the top left corner, the offset (40, -30) places that corner itself, which
    // is why the check below looks at the label's min.
    labelRect.pivot = Vec2(0, 1);
    // Between stretched anchors the size is added to the anchored span: -40 makes the banner 40
    // units narrower than the canvas, 20 on each side. Its pivot is on the lower edge, so it
    // reaches from 20 to 120 units above the bottom.
    RectTransform& banner = ui::CreateRect(root, "Banner", Vec2(0), Vec2(0, 20), Vec2(-40, 100));
    banner.anchorMax = Vec2(1, 0);
    banner.pivot = Vec2(0.5f, 0);

    // On the picture (the default) the controls keep to the centred 16:9 rectangle, the
    // cameras' viewport; on the whole screen they reach its edges.
    for (const CanvasArea area : {CanvasArea::Picture, CanvasArea::Screen}) {
        canvas.area = area;
        for (const Screen& s : kScreens) {
            SCOPED_TRACE(s.name);
            SCOPED_TRACE(area == CanvasArea::Picture ? "picture" : "screen");
            // Resizing the same canvas again and again also shows that nothing placed for the
            // previous screen is kept.
            ui.SetScreenSize(s.w, s.h);
            const float k = s.expand;
            const bool picture = area == CanvasArea::Picture;
            // On the 4:3 tablet k is 0.533, so the picture is 1024 x 576 and starts at (0, 96),
            // half of the 768 - 576 = 192 pixels left over. On the whole screen the origin is (0,
            // 0) and the size is the screen's own.
            const float W = picture ? 1920 * k : static_cast<float>(s.w);
            const float H = picture ? 1080 * k : static_cast<float>(s.h);
            const Vec2 o = picture ? (Vec2(s.w, s.h) - Vec2(W, H)) * 0.5f : Vec2(0.0f);
            // Screen pixels, y down.
            const Box p = ScreenBox(ui, power);
            // Offsets point up and pixels count down, so 200 units above the bottom edge is H -
            // 200k. On the tablet's picture the centre comes to about (917.3, 565.3).
            ExpectNear(p.center(), o + Vec2(W - 200 * k, H - 200 * k), "power centre");
            ExpectNear(p.size(), Vec2(300 * k), "power size");
            const Box c = ScreenBox(ui, panel);
            ExpectNear(c.center(), o + Vec2(W / 2, H / 2 - 60 * k), "panel centre");
            ExpectNear(c.size(), Vec2(760 * k, 560 * k), "panel size");
            const Box l = ScreenBox(ui, labelRect.gameObject());
            ExpectNear(l.min, o + Vec2(40 * k, 30 * k), "label top left");
            const Box b = ScreenBox(ui, banner.gameObject());
            ExpectNear(b.min, o + Vec2(20 * k, H - 120 * k), "banner top left");
            ExpectNear(b.max, o + Vec2(W - 20 * k, H - 20 * k), "banner bottom right");
            // A touch finds the control where it is drawn.
            EXPECT_EQ(ui.Raycast(p.center()), &power);
        }
    }
}

TEST_F(UiLayout, MatchModeUsesTheBlendedScale) {
    canvas.area = CanvasArea::Screen;
    canvas.scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    // Following the height gives 1080 / 1080 = 1, so units equal pixels and the button keeps its
    // 300. An even blend would give about 1.104 on this screen and fail both checks.
    canvas.matchWidthOrHeight = 1.0f;  // keep the height
    GameObject& power =
        ui::CreateRect(root, "Power", Vec2(1, 0), Vec2(-200, 200), Vec2(300, 300)).gameObject();
    ui.SetScreenSize(2340, 1080);
    const Box p = ScreenBox(ui, power);
    ExpectNear(p.center(), Vec2(2340 - 200, 1080 - 200), "centre");
    ExpectNear(p.size(), Vec2(300), "size");
}

TEST_F(UiLayout, ChildrenFollowParentsWithStretchAndPivot) {
    ui.SetScreenSize(1280, 720);  // scale 2/3
    RectTransform& panel = ui::CreateRect(root, "Panel", Vec2(0.5f), Vec2(0), Vec2(600, 300));
    // A fill that covers the left 40% of the panel less a 15-unit inset.
    RectTransform& fill = ui::CreateStretched(panel.gameObject(), "Fill", 15);
    // Moving the anchor after creation keeps the 15-unit inset, now measured from the 40% line
    // instead of the panel's right edge.
    fill.anchorMax = Vec2(0.4f, 1);
    const Box f = ScreenBox(ui, fill.gameObject());
    const float k = 2.0f / 3.0f;
    // The panel is 400 x 200 pixels with its top left at (440, 260). The inset is 10 pixels, so
    // the fill starts at (450, 270). Its right edge is 440 + 160 - 10 = 590 and its lower edge 460
    // - 10 = 450.
    ExpectNear(f.min, Vec2(640 - 300 * k + 15 * k, 360 - 150 * k + 15 * k), "fill top left");
    ExpectNear(f.max, Vec2(640 - 300 * k + 240 * k - 15 * k, 360 + 150 * k - 15 * k),
               "fill bottom right");
}

TEST_F(UiLayout, LocalScaleAndRotationApplyAboutThePivot) {
    RectTransform& r = ui::CreateRect(root, "R", Vec2(0), Vec2(100, 100), Vec2(200, 100));
    r.pivot = Vec2(0, 0);  // the bottom left corner stays put
    GameObject& o = r.gameObject();
    // The pivot is at pixel (100, 980). Scaling turns 200 x 100 into 400 x 50, which grows right
    // and up from there: x from 100 to 500, y from 930 to 980.
    o.transform.SetLocalScale(Vec3(2.0f, 0.5f, 1.0f));
    Box b = ScreenBox(ui, o);
    ExpectNear(b.min, Vec2(100, 1080 - 100 - 50), "scaled top left");
    ExpectNear(b.max, Vec2(100 + 400, 1080 - 100), "scaled bottom right");

    // A quarter turn counter-clockwise about the pivot: the rectangle now rises from it.
    o.transform.SetLocalScale(Vec3(1.0f));
    o.transform.SetLocalEulerAngles(Vec3(0, 0, 90));
    b = ScreenBox(ui, o);
    // After the turn the 200-unit width points up and the 100-unit height points left, so the box
    // covers x from 0 to 100 and y from 780 to 980.
    ExpectNear(b.min, Vec2(0, 1080 - 100 - 200), "turned top left", 0.05f);
    ExpectNear(b.max, Vec2(100, 1080 - 100), "turned bottom right", 0.05f);

    // A parent's scale carries down to its children.
    GameObject& child = ui::CreateRect(o, "Child", Vec2(0.5f), Vec2(0), Vec2(20, 20)).gameObject();
    // Undoes the rotation, which would otherwise act on the child as well. The child's 20 units
    // then become 60 through the parent's scale of 3.
    o.transform.SetLocalEulerAngles(Vec3(0));
    o.transform.SetLocalScale(Vec3(3.0f));
    ExpectNear(ScreenBox(ui, child).size(), Vec2(60), "child size");
}

TEST_F(UiLayout, PlacementNeedsAnActiveObjectOnAnEnabledCanvas) {
    GameObject& a = ui::CreateRect(root, "A", Vec2(0.5f), Vec2(0), Vec2(10, 10)).gameObject();
    GameObject& loose = engine.CreateObject("NotUi");
    UiPlacement p;
    EXPECT_TRUE(ui.Placement(a, p));
    // An object created directly in the engine has no rectangle and no canvas above it, so there
    // is nothing to place.
    EXPECT_FALSE(ui.Placement(loose, p));
    a.SetActive(false);
    EXPECT_FALSE(ui.Placement(a, p));
    // Made active again so that the disabled canvas is the one reason left for the last failure.
    a.SetActive(true);
    canvas.SetEnabled(false);
    EXPECT_FALSE(ui.Placement(a, p));
}

}  // namespace sky::test
