// The dressed sandbox: its looks never change the swing, every animation state has a pose,
// throws are seen with the hand that throws, strands are drawn from that hand, the effects
// play, and the spider wears the selected outfit.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "dev/SandboxLook.h"
#include "dev/SandboxStreet.h"
#include "hud/Hud.h"
#include "look/AnimatorPose.h"
#include "look/SpiderFigure.h"
#include "look/SpiderLook.h"
#include "look/SpiderOutfits.h"
#include "look/StrandLine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "player/Spider.h"
#include "scenes/SceneChecks.h"
#include "scenes/SceneIndex.h"
#include "scenes/Scenes.h"
#include "scenes/SpiderTemplates.h"

namespace sky::test {

namespace {

constexpr int kBareSandbox = 90;  // the street without its looks, for comparison

uint64_t SwingHash(bool dressed, float seconds) {
    Engine engine(1);
    RegisterScenes(engine);
    engine.RegisterScene(kBareSandbox, [](Engine& e) { BuildSandboxStreet(e); });
    engine.LoadSceneNow(dressed ? kSandboxScene : kBareSandbox);
    EXPECT_EQ(engine.FindObjectOfType<SkinnedMeshRenderer>() != nullptr, dressed);
    EXPECT_TRUE(StartAutoSwing(engine));
    while (engine.time.time < seconds) engine.RunFrame(kFrame);
    return engine.FindObjectOfType<SwingRecorder>()->hash;
}

struct DressedSandbox : ::testing::Test {
    Engine engine{1};
    Spider* spider = nullptr;
    SpiderLook* look = nullptr;

    void SetUp() override {
        // The figure is posed, and its strands drawn from the posed hands, for a renderer.
        engine.AddSubsystem(std::make_unique<RenderWorld>());
        RegisterScenes(engine);
        engine.LoadSceneNow(kSandboxScene);
        GameObject* o = engine.FindObject("PlayerSpider");
        ASSERT_NE(o, nullptr);
        spider = o->GetComponent<Spider>();
        look = o->GetComponent<SpiderLook>();
        ASSERT_NE(spider, nullptr);
        ASSERT_NE(look, nullptr);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.RunFrame(kFrame);
    }
    // Frames until `done` holds, at most `limit`.
    template <class F>
    bool RunUntil(F done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) engine.RunFrame(kFrame);
        return done();
    }
    void StartRun() {
        Run(1);
        spider->hud->StartLevel();
        ASSERT_TRUE(RunUntil([&] { return spider->hud->canSwi; }));
    }
    // Swings and waits until the new strand is drawn; returns its line.
    StrandLine* Throw(float power) {
        GameObject* before = spider->currentWeb.get();
        EXPECT_TRUE(spider->canSwing);
        spider->Swing(power);
        EXPECT_TRUE(
            RunUntil([&] { return spider->currentWeb && spider->currentWeb.get() != before; }));
        if (!spider->currentWeb) return nullptr;
        Run(2);  // the strand starts, then its line follows the posed hand
        return spider->currentWeb ? spider->currentWeb->GetComponent<StrandLine>() : nullptr;
    }
};

}  // namespace

TEST(SandboxLook, DressedSandboxSwingsExactlyLikeTheBareOne) {
    EXPECT_EQ(SwingHash(true, 12.0f), SwingHash(false, 12.0f));
}

TEST(SandboxLook, EveryStateOfTheSpidersControllerHasAPose) {
    const auto clips = SpiderFigure::Clips();
    int posed = 0;
    for (const AnimLayerDef& layer : SpiderAnimController()->layers)
        for (const AnimClip& state : layer.states) {
            if (state.name == "Empty") continue;  // switches its layer off
            EXPECT_NE(clips->Find(state.name), nullptr) << layer.name << " / " << state.name;
            ++posed;
        }
    EXPECT_GE(posed, 16);
}

// A layer leaving a posed clip for an empty state fades out by weight, and one coming from
// an empty state fades in, instead of snapping to the rest pose.
TEST(SandboxLook, AnimatorLayersFadeInAndOutOfEmptyStatesByWeight) {
    Engine engine;
    auto& anim = engine.CreateObject("spider").AddComponent<Animator>();
    anim.controller = SpiderAnimController();
    anim.OnCreate();
    const auto clips = SpiderFigure::Clips();
    std::vector<PoseLayer> layers;
    anim.SetLayerWeight(1, 1.0f);
    anim.SetTrigger("S10");
    anim.Advance(0.025f);  // half way through the 0.05 s fade in
    AnimatorPose::Read(anim, *clips, layers);
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[1].clip, "S10");
    EXPECT_TRUE(layers[1].fromClip.empty());
    EXPECT_NEAR(layers[1].weight, 0.5f, 1e-3f);
    anim.Advance(1.0f);  // thrown; hanging
    AnimatorPose::Read(anim, *clips, layers);
    EXPECT_EQ(layers[1].clip, "Hang1");
    EXPECT_NEAR(layers[1].weight, 1.0f, 1e-5f);
    anim.SetTrigger("S1Exit");
    anim.Advance(0.025f);  // a quarter of the 0.1 s fade out
    AnimatorPose::Read(anim, *clips, layers);
    EXPECT_EQ(layers[1].clip, "Hang1");
    EXPECT_NEAR(layers[1].weight, 0.75f, 1e-3f);
    anim.Advance(0.2f);
    AnimatorPose::Read(anim, *clips, layers);
    Pose pose;
    EXPECT_FALSE(clips->LayerPose(layers[1], pose)) << "faded out: the layer poses nothing";
    EXPECT_EQ(layers[0].clip, "Idle");
}

TEST_F(DressedSandbox, ThrowsAlternateHandsAndTheStrandStartsAtTheThrowingHand) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    GameObject* handL = look->parts.armL.get();
    GameObject* handR = look->parts.armR.get();
    for (int i = 0; i < 4; ++i) {
        StrandLine* line = Throw(8.0f);
        ASSERT_NE(line, nullptr) << "throw " << i;
        // The first throw plays the "S1" set: the left hand; then they alternate.
        const bool left = i % 2 == 0;
        GameObject* hand = left ? handL : handR;
        GameObject* other = left ? handR : handL;
        EXPECT_EQ(line->hand(), hand) << "throw " << i;
        EXPECT_GT(hand->transform.position().y, other->transform.position().y + 0.3f)
            << "the throwing arm is raised, throw " << i;
        EXPECT_LT(glm::distance(line->from(), hand->transform.position()), 1e-3f);
        ASSERT_NE(line->line(), nullptr);
        EXPECT_GT(line->to().y, line->from().y) << "the strand goes up";
        ASSERT_TRUE(RunUntil([&] { return spider->canSwing; }, 120));
    }
}

TEST_F(DressedSandbox, ShotAndAirJumpPlayTheirBursts) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    ASSERT_NE(Throw(8.0f), nullptr);
    bool shotBurst = false;
    for (ParticleSystem* ps : engine.FindObjectsOfType<ParticleSystem>())
        shotBurst |= ps->gameObject().parent() == spider->armL.get() && ps->isPlaying();
    EXPECT_TRUE(shotBurst) << "a burst at the throwing hand";
    ASSERT_TRUE(RunUntil([&] { return !spider->isJumped; }));
    const size_t before = engine.FindObjectsOfType<ParticleSystem>().size();
    spider->Jump();
    Run(1);
    const auto after = engine.FindObjectsOfType<ParticleSystem>();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_TRUE(after.back()->isPlaying());
}

TEST_F(DressedSandbox, StrandLinesGoWithTheirStrandsAndARestartKeepsNone) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    StrandLine* line = Throw(8.0f);
    ASSERT_NE(line, nullptr);
    Ref<GameObject> drawn = line->line();
    ASSERT_TRUE(drawn);
    Ref<GameObject> strand = spider->currentWeb;
    ASSERT_TRUE(RunUntil([&] { return !strand; }, 200)) << "every strand goes after 2 s";
    Run(1);
    EXPECT_FALSE(drawn) << "its line goes with it";
    ASSERT_NE(Throw(8.0f), nullptr);
    engine.LoadScene(kSandboxScene);  // R in the window, with a strand out
    Run(2);
    EXPECT_EQ(engine.FindObjectsOfType<StrandLine>().size(), 0u);
    EXPECT_NE(engine.FindObject("PlayerSpider"), nullptr);
}

TEST_F(DressedSandbox, FigureLeansAlongTheStrandWhileHanging) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    ASSERT_NE(Throw(8.0f), nullptr);
    ASSERT_TRUE(RunUntil([&] { return HingeJoint::IsLive(spider->hinge); }, 120));
    Run(10);
    EXPECT_GT(look->lean(), 5.0f) << "the strand runs up and forward: the body leans forward";
}

// The controller's one state between throws is posed by the body's motion: a spider that is
// never thrown falls with its arms flung up, and stands where it lands, arms down.
TEST_F(DressedSandbox, FigureFallsWithArmsUpAndStandsWhereItLands) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    auto* pose = spider->gameObject().GetComponent<AnimatorPose>();
    ASSERT_NE(pose, nullptr);
    GameObject* head = look->parts.bones[SpiderFigure::Head].get();
    GameObject* chest = look->parts.bones[SpiderFigure::Chest].get();
    ASSERT_TRUE(head && chest);
    const auto handsAbove = [&](const GameObject& bone) {
        return look->parts.armL->transform.position().y > bone.transform.position().y &&
               look->parts.armR->transform.position().y > bone.transform.position().y;
    };
    ASSERT_TRUE(RunUntil([&] { return spider->rigid->velocity().y < -9.0f; }, 300));
    Run(30);
    EXPECT_GT(pose->falling(), 0.9f);
    EXPECT_TRUE(handsAbove(*head)) << "falling: the arms are flung up";
    ASSERT_TRUE(RunUntil([&] { return pose->standing() > 0.95f; }, 900)) << "it lands and stands";
    EXPECT_LT(spider->transform().position().y, 2.0f) << "on the street";
    EXPECT_LT(pose->falling(), 0.05f);
    EXPECT_FALSE(handsAbove(*chest)) << "standing: the arms hang down";
    // A throw takes over at once from the standing pose.
    spider->Swing(8.0f);
    Run(20);
    EXPECT_LT(pose->standing(), 0.5f);
}

TEST(SandboxLook, SpiderWearsTheSelectedCharactersOutfit) {
    GameManager gm;
    gm.selectedChar = 1;
    gm.ghostOutfit = 3;
    GameManager::manager = &gm;
    Engine engine(1);
    RegisterScenes(engine);
    engine.LoadSceneNow(kSandboxScene);
    engine.RunFrame(kFrame);
    Spider* s = engine.FindObject("PlayerSpider")->GetComponent<Spider>();
    ASSERT_TRUE(s->alpha && s->joint && s->customChar);
    const CustomChar& outfits = *s->customChar;
    EXPECT_EQ(s->alpha->material(), outfits.ghostAM[3]);
    EXPECT_EQ(s->joint->material(), outfits.ghostJM[3]);
    EXPECT_EQ(s->joint->materials.size(), 2u) << "the lenses keep their own material";
    GameManager::manager.reset();
}

TEST_F(DressedSandbox, FadingTrailsShortenEveryPhysicsStep) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    ASSERT_TRUE(spider->flyTrail[0] && spider->flyTrail[1]);
    for (auto& t : spider->flyTrail) t->time = 5.0f;
    spider->shutingR = true;
    const int steps = 10;
    for (int i = 0; i < steps; ++i) spider->OnPhysicsStep();
    for (auto& t : spider->flyTrail) EXPECT_NEAR(t->time, 5.0f - 0.03f * steps, 1e-4f);
}

}  // namespace sky::test
