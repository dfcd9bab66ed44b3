// Poses from layers: layer 0 is the base, each later layer overrides by its weight, and a
// cross-fade inside a layer mixes the clip it leaves with the clip it enters.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/FigurePoser.h"
#include "platform/render/PoseBlender.h"
#include "platform/render/RenderWorld.h"

namespace sky::test {

namespace {
// Bone 1's turn about x, in degrees, in a pose.
float PitchOf(const Pose& p) {
    return glm::degrees(2.0f * std::atan2(p.rotations[1].x, p.rotations[1].w));
}

PoseClip Hold(const char* name, float degrees, float time = 0.0f) {
    PoseClip c(name, false);
    PoseKey k;
    k.time = time;
    k.euler = {Vec3(0), Vec3(degrees, 0, 0)};
    c.keys.push_back(k);
    return c;
}
}  // namespace

class PoseBlend : public ::testing::Test {
  protected:
    PoseBlend() : lib(2) {
        lib.Add(Hold("base", 0.0f));
        lib.Add(Hold("swing", 80.0f));
        lib.Add(Hold("fly", -40.0f));
        PoseClip ramp("ramp", false);
        ramp.keys = {Hold("", 0.0f, 0.0f).keys[0], Hold("", 60.0f, 1.0f).keys[0]};
        lib.Add(ramp);
        PoseClip loop = ramp;
        loop.name = "loop";
        loop.loop = true;
        lib.Add(loop);
    }
    PoseBlender lib;
};

TEST_F(PoseBlend, LaterLayersOverrideByTheirWeight) {
    struct Case {
        float w1, w3, pitch;
    };
    const Case cases[] = {{0, 0, 0},   {1, 0, 80},    {0.5f, 0, 40},
                          {1, 1, -40}, {1, 0.5f, 20}, {0, 0.25f, -10}};
    for (const Case& c : cases) {
        std::vector<PoseLayer> layers(4);
        layers[0] = {"base", 0, "", 0, 1, 0.0f};  // weight 0 on layer 0 still counts fully
        layers[1] = {"swing", 0, "", 0, 1, c.w1};
        layers[3] = {"fly", 0, "", 0, 1, c.w3};
        EXPECT_NEAR(PitchOf(lib.Evaluate(layers)), c.pitch, 0.01f) << c.w1 << " " << c.w3;
    }
}

TEST_F(PoseBlend, CrossFadeMixesTheOldClipWithTheNew) {
    std::vector<PoseLayer> layers = {{"swing", 0, "base", 0, 0.25f, 1}};
    EXPECT_NEAR(PitchOf(lib.Evaluate(layers)), 20.0f, 0.01f);
    layers[0].blend = 1.0f;
    EXPECT_NEAR(PitchOf(lib.Evaluate(layers)), 80.0f, 0.01f);
}

TEST_F(PoseBlend, UnknownClipsContributeNothing) {
    std::vector<PoseLayer> layers = {{"swing", 0, "", 0, 1, 1}, {"no such clip", 0, "", 0, 1, 1}};
    EXPECT_NEAR(PitchOf(lib.Evaluate(layers)), 80.0f, 0.01f);
    // Fading out of a known clip into an unknown one goes toward the rest pose.
    layers = {{"gone", 0, "swing", 0, 0.5f, 1}};
    EXPECT_NEAR(PitchOf(lib.Evaluate(layers)), 40.0f, 0.01f);
}

TEST_F(PoseBlend, ClipsHoldTheirEndOrWrapWhenLooping) {
    const PoseClip& ramp = *lib.Find("ramp");
    const PoseClip& loop = *lib.Find("loop");
    EXPECT_NEAR(PitchOf(ramp.Sample(0.5f, 2)), 30.0f, 0.01f);  // eased, but symmetric at the middle
    EXPECT_NEAR(PitchOf(ramp.Sample(3.0f, 2)), 60.0f, 0.01f);
    EXPECT_NEAR(PitchOf(loop.Sample(2.5f, 2)), 30.0f, 0.01f);
}

// A clip keeps its keys' rotations between samples: keys changed, added or taken away
// after a sample are what the next one shows.
TEST(PoseClipKeys, ChangedKeysAreSampledAnew) {
    PoseClip clip = Hold("hold", 20.0f);
    EXPECT_NEAR(PitchOf(clip.Sample(0.0f, 2)), 20.0f, 0.01f);
    clip.keys[0].euler[1].x = 50.0f;
    EXPECT_NEAR(PitchOf(clip.Sample(0.0f, 2)), 50.0f, 0.01f);
    clip.keys.push_back(Hold("", 90.0f, 1.0f).keys[0]);
    EXPECT_NEAR(PitchOf(clip.Sample(2.0f, 2)), 90.0f, 0.01f);
    clip.keys.erase(clip.keys.begin());
    EXPECT_NEAR(PitchOf(clip.Sample(0.0f, 2)), 90.0f, 0.01f);
}

TEST(FigurePoser, WritesRestTimesPoseOntoTheBones) {
    Engine engine;
    auto lib = std::make_shared<PoseBlender>(2);
    lib->Add(Hold("swing", 90.0f));
    GameObject& root = engine.CreateObject("root");
    GameObject& arm = engine.CreateObject("arm", &root);
    arm.transform.SetLocalRotation(AngleAxis(30.0f, Vec3(0, 1, 0)));
    auto& poser = root.AddComponent<FigurePoser>();
    poser.clips = lib;
    poser.bones = {&root, &arm};
    poser.CaptureRest();
    poser.layers = {{"swing", 0, "", 0, 1, 1}};
    poser.Apply();
    poser.Apply();  // applying again does not pile the pose up
    const Quat want = AngleAxis(30.0f, Vec3(0, 1, 0)) * AngleAxis(90.0f, Vec3(1, 0, 0));
    EXPECT_NEAR(std::abs(glm::dot(arm.transform.localRotation(), want)), 1.0f, 1e-5f);
}

// A frame reads the layers from the source and writes the pose onto the bones only for a
// renderer.
TEST(FigurePoser, PosesTheBonesEachFrameOnlyForARenderer) {
    for (bool drawn : {false, true}) {
        Engine engine;
        if (drawn) engine.AddSubsystem(std::make_unique<RenderWorld>());
        auto lib = std::make_shared<PoseBlender>(2);
        lib->Add(Hold("swing", 90.0f));
        GameObject& root = engine.CreateObject("root");
        GameObject& arm = engine.CreateObject("arm", &root);
        auto& poser = root.AddComponent<FigurePoser>();
        poser.clips = lib;
        poser.bones = {&root, &arm};
        poser.CaptureRest();
        int reads = 0;
        poser.source = [&](std::vector<PoseLayer>& layers) {
            ++reads;
            layers = {{"swing", 0, "", 0, 1, 1}};
        };
        engine.RunFrame(1.0f / 60.0f);
        engine.RunFrame(1.0f / 60.0f);
        EXPECT_EQ(reads, drawn ? 2 : 0) << "drawn " << drawn;
        const Quat q = arm.transform.localRotation();
        EXPECT_NEAR(glm::degrees(2.0f * std::atan2(q.x, q.w)), drawn ? 90.0f : 0.0f, 0.01f)
            << "drawn " << drawn;
    }
}

}  // namespace sky::test
