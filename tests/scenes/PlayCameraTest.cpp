// The play camera over the sandbox street: while the spider hangs, it, its anchor and the
// strand between them are on screen; while it flies, so is the street ahead of it. And the
// street's solid boxes never share a visible face, which would stripe the picture where
// they meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dev/SandboxStreet.h"
#include "level/FollowTarget.h"
#include "look/StreetLook.h"
#include "platform/physics/HingeJoint.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "player/Spider.h"
#include "player/WebStrand.h"
#include "scenes/SceneChecks.h"
#include "scenes/SceneIndex.h"
#include "scenes/Scenes.h"

namespace sky::test {

namespace {

constexpr float kAspect = 16.0f / 9.0f;

// The picture's edges, with a margin; and, low in it, the thumbs' controls' row.
bool OnScreen(const Vec3& v, float margin) {
    return v.z > 0.0f && v.x >= margin && v.x <= 1.0f - margin && v.y >= margin &&
           v.y <= 1.0f - margin;
}

}  // namespace

TEST(PlayCamera, KeepsSpiderAnchorAndStrandInViewWhileHangingAndTheStreetAheadWhileFlying) {
    Engine engine(1);
    RegisterScenes(engine);
    engine.LoadSceneNow(kSandboxScene);
    ASSERT_TRUE(StartAutoSwing(engine));
    Spider* spider = engine.FindObject("PlayerSpider")->GetComponent<Spider>();
    const Camera* cam = engine.FindObject("Main Camera")->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    int hanging = 0, flying = 0;
    float widestArc = 0.0f;  // how far across the picture the anchor moves within one swing
    float arcFrom = 0.0f, arcTo = 0.0f;
    bool wasHanging = false;
    while (engine.time.time < 30.0f) {
        engine.RunFrame(kFrame);
        const Vec3 s = spider->transform().position();
        const Vec3 head = cam->WorldToViewportPoint(s + Vec3(0, 0.9f, 0), kAspect);
        const Vec3 feet = cam->WorldToViewportPoint(s - Vec3(0, 0.9f, 0), kAspect);
        ASSERT_TRUE(OnScreen(head, 0.05f) && OnScreen(feet, 0.05f)) << "t=" << engine.time.time;
        const WebStrand* strand =
            spider->currentWeb ? spider->currentWeb->GetComponent<WebStrand>() : nullptr;
        const bool hangs = HingeJoint::IsLive(spider->hinge) && strand && strand->fix;
        if (hangs) {
            ++hanging;
            const Vec3 anchor = strand->fix->transform.position();
            for (float t : {0.25f, 0.5f, 0.75f, 1.0f}) {
                const Vec3 v = cam->WorldToViewportPoint(s + (anchor - s) * t, kAspect);
                ASSERT_TRUE(OnScreen(v, 0.02f))
                    << "t=" << engine.time.time << " strand at " << t << ": " << v.x << ", " << v.y;
            }
            const float x = cam->WorldToViewportPoint(anchor, kAspect).x;
            if (!wasHanging) arcFrom = arcTo = x;
            arcFrom = std::min(arcFrom, x), arcTo = std::max(arcTo, x);
            widestArc = std::max(widestArc, arcTo - arcFrom);
        } else {
            ++flying;
            // The street ahead: its middle 25 units on, at the spider's height.
            const Vec3 ahead = cam->WorldToViewportPoint(Vec3(0.5f, s.y, s.z + 25.0f), kAspect);
            ASSERT_TRUE(OnScreen(ahead, 0.05f)) << "t=" << engine.time.time;
        }
        wasHanging = hangs;
    }
    EXPECT_GT(hanging, 200);
    EXPECT_GT(flying, 600);
    // Seen from straight behind, the anchor barely moves across the picture while the spider
    // swings under it: the arc runs along the line of sight.
    EXPECT_GT(widestArc, 0.06f) << "the swing's arc runs across the view";
}

// A level session hands the spider to the camera's follower after the camera is built, and a
// new one for every life: the camera keeps whichever it follows in sight.
TEST(PlayCamera, KeepsInSightWhatItFollowsHandedOverLater) {
    Engine engine;
    GameObject& camObj = engine.CreateObject("Main Camera");
    const Camera& cam = StreetLook::AddPlayCamera(engine, camObj, nullptr);
    engine.RunFrame(kFrame);
    EXPECT_EQ(cam.keepInSight.get(), nullptr);
    for (const char* life : {"first", "second"}) {
        GameObject& spider = engine.CreateObject(life);
        camObj.GetComponent<FollowTarget>()->target = &spider;
        engine.RunFrame(kFrame);
        EXPECT_EQ(cam.keepInSight.get(), &spider) << life;
    }
}

// Two solid boxes whose faces lie in one plane and overlap fight over every pixel there.
TEST(PlayCamera, NoTwoSolidBoxesOfTheStreetShareAVisibleFace) {
    Engine engine(1);
    RegisterScenes(engine);
    engine.LoadSceneNow(kSandboxScene);
    engine.RunFrame(kFrame);
    struct Bounds {
        Vec3 lo, hi;
        std::string name;
    };
    std::vector<Bounds> boxes;
    for (const MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
        if (!r->mesh || !r->sharedMaterial || r->sharedMaterial->shader == ShaderKind::Glow)
            continue;
        const Mat4 m = r->transform().localToWorld();
        Bounds b{Vec3(1e9f), Vec3(-1e9f), r->gameObject().name};
        for (int i = 0; i < 8; ++i) {
            const Vec3 c((i & 1) ? r->mesh->boundsMax.x : r->mesh->boundsMin.x,
                         (i & 2) ? r->mesh->boundsMax.y : r->mesh->boundsMin.y,
                         (i & 4) ? r->mesh->boundsMax.z : r->mesh->boundsMin.z);
            const Vec3 w(m * Vec4(c, 1.0f));
            b.lo = glm::min(b.lo, w), b.hi = glm::max(b.hi, w);
        }
        boxes.push_back(b);
    }
    ASSERT_GT(boxes.size(), 300u);
    int shared = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Bounds &a = boxes[i], &b = boxes[j];
            for (int k = 0; k < 3; ++k)
                for (bool high : {false, true}) {
                    const float pa = high ? a.hi[k] : a.lo[k], pb = high ? b.hi[k] : b.lo[k];
                    if (std::abs(pa - pb) > 0.005f) continue;
                    if (k == 1 && !high && std::abs(pa) < 0.05f) continue;  // on the ground
                    bool overlap = true;
                    for (int o = 0; o < 3; ++o)
                        if (o != k)
                            overlap &=
                                std::min(a.hi[o], b.hi[o]) - std::max(a.lo[o], b.lo[o]) > 0.01f;
                    if (overlap && ++shared <= 5)
                        ADD_FAILURE() << a.name << " and " << b.name << " share a face at " << pa;
                }
        }
    EXPECT_EQ(shared, 0);
}

}  // namespace sky::test
