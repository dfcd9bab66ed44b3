/*
 * Checks how cameras are fitted to the screen and how one follows an object. The fitting tests
 * give the render world a screen size, run a frame and compare the camera's rectangle, in
 * fractions of the screen, with a centred 16:9 picture. One of them also lays out a canvas to show
 * that the interface and the camera agree on that picture. The following tests move a target or
 * choose a finish framing, then read the camera's transform and the effects that were started.
 */
#include <gtest/gtest.h>

#include "level/CameraSize.h"
#include "level/FollowTarget.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace sky::test {

// The ratio of window aspect to 16:9 decides where the bars go. For 1024x768 it is 1.333 / 1.778 =
// 0.75, below 1, so the height becomes 0.75 and y is (1 - 0.75) / 2 = 0.125. For 2400x1080 it is
// 1.25, above 1, so the width becomes 1 / 1.25 = 0.8 and x is 0.1.
TEST(CameraSize, ViewportTable) {
    struct Case {
        int w, h;
        ViewRect want;
    };
    const Case cases[] = {
        {1920, 1080, {0, 0, 1, 1}},  // exactly 16:9: the whole screen
        {1280, 720, {0, 0, 1, 1}},
        {1024, 768, {0, 0.125f, 1, 0.75f}},               // 4:3: bars above and below
        {2400, 1080, {0.1f, 0, 0.8f, 1}},                 // 20:9: bars at the sides
        {1080, 1920, {0, 0.341796875f, 1, 0.31640625f}},  // portrait
    };
    for (const Case& c : cases) {
        Engine engine;
        engine.AddSubsystem(std::make_unique<RenderWorld>()).SetScreenSize(c.w, c.h);
        GameObject& o = engine.CreateObject("cam");
        auto& cam = o.AddComponent<Camera>();
        auto& size = o.AddComponent<CameraSize>();
        size.targetAspect = 4.0f;  // whatever the scene holds, the target is 16:9
        engine.RunFrame(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(size.targetAspect, 16.0f / 9.0f);
        EXPECT_NEAR(cam.rect.x, c.want.x, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(cam.rect.y, c.want.y, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(cam.rect.width, c.want.width, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(cam.rect.height, c.want.height, 1e-5f) << c.w << "x" << c.h;
        // scaleHeight keeps the plain ratio even when the bars are at the sides: 1.25 for
        // 2400x1080, not the 0.8 used as the width.
        EXPECT_NEAR(size.scaleHeight, size.windowAspect / size.targetAspect, 1e-6f);
    }
}

// Every change of the screen is fitted again in the frame that first draws it: a resized
// window, full screen, a phone turned upright and back; also for a camera that was off while
// the screen changed.
TEST(CameraSize, RefitsWheneverTheScreenChanges) {
    Engine engine;
    RenderWorld& world = engine.AddSubsystem(std::make_unique<RenderWorld>());
    world.SetScreenSize(1280, 720);
    GameObject& o = engine.CreateObject("cam");
    auto& cam = o.AddComponent<Camera>();
    auto& size = o.AddComponent<CameraSize>();
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(cam.rect.width, 1.0f);

    // The wanted rectangle comes from FitRect itself, so this checks that the fit was applied for
    // the current size; the numbers themselves are pinned by the table test. The aspect check does
    // not lean on FitRect and would catch a wrong shape.
    const auto expectFit = [&](int w, int h, const char* what) {
        const ViewRect want = CameraSize::FitRect(static_cast<float>(w) / h, 16.0f / 9.0f);
        EXPECT_NEAR(cam.rect.x, want.x, 1e-6f) << what;
        EXPECT_NEAR(cam.rect.y, want.y, 1e-6f) << what;
        EXPECT_NEAR(cam.rect.width, want.width, 1e-6f) << what;
        EXPECT_NEAR(cam.rect.height, want.height, 1e-6f) << what;
        EXPECT_NEAR(size.windowAspect, static_cast<float>(w) / h, 1e-6f) << what;
        // The viewport in pixels has the picture's shape.
        EXPECT_NEAR(cam.Aspect(w, h), 16.0f / 9.0f, 1e-3f) << what;
    };
    const struct {
        int w, h;
        const char* what;
    } steps[] = {
        {1000, 1000, "a square window"},   {2532, 1170, "a phone on its side"},
        {1170, 2532, "the phone upright"}, {2532, 1170, "turned back"},
        {1920, 1080, "full screen"},
    };
    for (const auto& s : steps) {
        world.SetScreenSize(s.w, s.h);
        // Exactly one frame runs between the change and the check, so a fit that came a frame late
        // would fail.
        engine.RunFrame(1.0f / 60.0f);
        expectFit(s.w, s.h, s.what);
    }

    // The camera misses the frame in which the size changes. No frame runs after it is switched on
    // again, so the fit has to happen as part of becoming active.
    o.SetActive(false);
    world.SetScreenSize(800, 600);
    engine.RunFrame(1.0f / 60.0f);
    o.SetActive(true);
    expectFit(800, 600, "switched on after the change");
}

// With no render world there is no screen size to read, and the camera keeps the full rectangle
// instead of failing.
TEST(CameraSize, HeadlessStandsForA16By9Screen) {
    Engine engine;
    GameObject& o = engine.CreateObject("cam");
    auto& cam = o.AddComponent<Camera>();
    o.AddComponent<CameraSize>();
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(cam.rect.width, 1.0f);
    EXPECT_FLOAT_EQ(cam.rect.height, 1.0f);
}

// The interface is laid out in the picture the camera draws, never on the bars beside it:
// a rectangle covering the canvas covers exactly the camera's viewport, on every screen.
TEST(CameraSize, TheInterfaceCoversThePictureExactly) {
    Engine engine;
    RenderWorld& world = engine.AddSubsystem(std::make_unique<RenderWorld>());
    UiSystem& ui = engine.AddSubsystem(std::make_unique<UiSystem>(engine));
    GameObject& o = engine.CreateObject("cam");
    auto& cam = o.AddComponent<Camera>();
    o.AddComponent<CameraSize>();
    GameObject& canvas = ui::CreateCanvas(engine, "Canvas", 0).gameObject();
    GameObject& cover = ui::CreateStretched(canvas, "Cover").gameObject();
    const int screens[][2] = {{2532, 1170}, {1170, 2532}, {1280, 720}, {1000, 1000}, {2400, 1080}};
    for (const auto& s : screens) {
        // The render world and the interface hold separate screen sizes, so both must be told
        // before the frame or the two layouts would be for different screens.
        world.SetScreenSize(s[0], s[1]);
        ui.SetScreenSize(s[0], s[1]);
        engine.RunFrame(1.0f / 60.0f);
        UiPlacement p;
        ASSERT_TRUE(ui.Placement(cover, p));
        Vec2 c[4];
        p.Corners(c);  // bottom left first; screen y runs down
        const float w = static_cast<float>(s[0]), h = static_cast<float>(s[1]);
        // The camera's rectangle measures y from the bottom and the placement measures it from the
        // top, hence h - y. On 1000x1000 the rectangle has y 0.21875 and height 0.5625, so the
        // bottom corner lands at 781.25 and the top one at 218.75.
        EXPECT_NEAR(c[0].x, cam.rect.x * w, 0.01f) << s[0] << "x" << s[1];
        EXPECT_NEAR(c[0].y, h - cam.rect.y * h, 0.01f) << s[0] << "x" << s[1];
        EXPECT_NEAR(c[2].x, (cam.rect.x + cam.rect.width) * w, 0.01f) << s[0] << "x" << s[1];
        EXPECT_NEAR(c[2].y, h - (cam.rect.y + cam.rect.height) * h, 0.01f) << s[0] << "x" << s[1];
    }
}

// The engine must stay the first member: the objects below are created from it, and members are
// initialised in the order they are declared.
class Follow : public ::testing::Test {
  protected:
    Engine engine;
    GameObject& spider = engine.CreateObject("spider");
    GameObject& camObj = engine.CreateObject("cam");
    FollowTarget& follow = camObj.AddComponent<FollowTarget>();
};

// The offset is added along the world's axes, not the camera's: (4, 5, 100) + (0, 2, -8) = (4, 7,
// 92), although the camera is pitched by 10 degrees.
TEST_F(Follow, KeepsTheOffsetAndNeverTurnsTheCamera) {
    camObj.transform.SetPosition({1, 2, 3});
    camObj.transform.SetEulerAngles({10, 0, 0});
    follow.offset = Vec3(0, 2, -8);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(camObj.transform.position(), Vec3(1, 2, 3));  // no target: stays
    follow.target = &spider;
    spider.transform.SetPosition({4, 5, 100});
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_NEAR(glm::distance(camObj.transform.position(), Vec3(4, 7, 92)), 0.0f, 1e-4f);
    EXPECT_NEAR(camObj.transform.eulerAngles().x, 10.0f, 1e-3f);
}

// The flag picks the first framing. Without it the dance number decides: 0 and below share one
// framing, 1 has its own, and 2 and above share another.
TEST_F(Follow, FinishFramingsByDanceNumber) {
    struct Case {
        bool f1;
        int dance;
        Vec3 offset, euler;
    };
    const Case cases[] = {
        {true, 2, {0, 2.9f, -0.7f}, {56, -3.5f, 0}},
        {false, -3, {0.7f, 0.67f, 1.02f}, {26, -126, 0}},
        {false, 0, {0.7f, 0.67f, 1.02f}, {26, -126, 0}},
        {false, 1, {0, 2.77f, 0.9f}, {84.26f, 180, 0}},
        {false, 2, {1.7f, 1, 0}, {28.2f, -90, 0}},
        {false, 7, {1.7f, 1, 0}, {28.2f, -90, 0}},
    };
    for (const Case& c : cases) {
        // The same camera goes through all the cases with no frame between, so a call must replace
        // both offset and rotation at once and leave nothing of the framing before.
        follow.TdCamFin(c.f1, c.dance);
        EXPECT_EQ(follow.offset, c.offset) << c.dance;
        const Quat want = EulerToQuat(c.euler);
        // A quaternion and its negative are the same turn, so the size of the dot product is
        // compared, not its sign.
        EXPECT_NEAR(std::abs(glm::dot(camObj.transform.rotation(), want)), 1.0f, 1e-5f) << c.dance;
    }
}

// The flag also picks the list of effects: false plays fin2Partics and leaves fin1Partics silent,
// true plays fin1Partics.
TEST_F(Follow, FramingsPlayTheirOwnEffects) {
    auto& first = engine.CreateObject("fx1").AddComponent<ParticleSystem>();
    auto& dance = engine.CreateObject("fx2").AddComponent<ParticleSystem>();
    follow.fin1Partics = {&first};
    follow.fin2Partics = {&dance, nullptr};  // a missing effect is skipped
    follow.TdCamFin(false, 1);
    EXPECT_FALSE(first.isPlaying());
    EXPECT_TRUE(dance.isPlaying());
    follow.TdCamFin(true, 0);
    EXPECT_TRUE(first.isPlaying());
}

}  // namespace sky::test
