// Render components keep their state with no GL renderer, and join and leave the render
// world's lists as they become active and inactive.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace sky::test {

// The object moves in every recorded frame, so there is always a new point to add. One second at
// 60 frames gives about 60 points, and the limits leave room for rounding at the old end. A
// quarter of a second is 15 frames, hence at most 16.
TEST(RenderComponents, TrailRecordsHeadlessAndForgetsPointsOlderThanItsTime) {
    Engine engine;
    GameObject& o = engine.CreateObject("flyer");
    auto& trail = o.AddComponent<TrailRenderer>();
    trail.time = 1.0f;
    for (int i = 0; i < 60; ++i) {
        o.transform.TranslateWorld(Vec3(0, 0, 1.0f));
        engine.RunFrame(1.0f / 60.0f);
    }
    const size_t full = trail.points().size();
    EXPECT_GE(full, 58u);
    EXPECT_LE(full, 61u);
    trail.time = 0.25f;  // a fading trail shortens at once
    o.transform.TranslateWorld(Vec3(0, 0, 1.0f));
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_LE(trail.points().size(), 16u);
    trail.time = 0.0f;
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(trail.points().empty());
    // The time is made long again before the trail is switched off; with time still 0 the list
    // would be empty anyway and the check would prove nothing.
    trail.time = 5.0f;
    trail.SetEnabled(false);
    o.transform.TranslateWorld(Vec3(0, 0, 1.0f));
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(trail.points().empty());  // off: nothing recorded
}

// The lifetime of 0.5 s is 30 frames, so the burst is still alive after 20 and gone after 40.
TEST(RenderComponents, BurstPlaysUntilItsLastParticleDiesWithoutTouchingTheGamesRandom) {
    Engine engine(42);
    // A twin engine with the same seed draws no numbers. If the burst took even one from the
    // engine's generator, the two would give different next values at the end.
    Engine reference(42);
    GameObject& o = engine.CreateObject("coin");
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.lifetime = 0.5f;
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particles().size(), static_cast<size_t>(ps.burstCount));
    for (int i = 0; i < 20; ++i) engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(ps.isPlaying());
    for (int i = 0; i < 20; ++i) engine.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(engine.random().NextU32(), reference.random().NextU32());
}

// Asking for material() gives the renderer its own copy and puts it in that renderer's
// sharedMaterial. From then on a change of colour reaches only a, while b and the handle held here
// still show red.
TEST(RenderComponents, OwnMaterialIsACopyAndTheSharedOneStaysAsItWas) {
    Engine engine;
    auto shared = Material::Make("paint", ShaderKind::Lit, Vec4(1, 0, 0, 1));
    auto& a =
        engine.CreateObject("a").AddComponent<MeshRenderer>(Mesh::Shared(Mesh::Shape::Box), shared);
    auto& b =
        engine.CreateObject("b").AddComponent<MeshRenderer>(Mesh::Shared(Mesh::Shape::Box), shared);
    a.material().SetColor("_BaseColor", Vec4(0, 0, 1, 1));
    EXPECT_EQ(a.sharedMaterial->color(), Vec4(0, 0, 1, 1));
    EXPECT_EQ(b.sharedMaterial->color(), Vec4(1, 0, 0, 1));
    EXPECT_EQ(shared->GetColor("_BaseColor"), Vec4(1, 0, 0, 1));
    // A name that was never set gives back the caller's fallback.
    EXPECT_EQ(shared->GetColor("_Missing", Vec4(0.5f)), Vec4(0.5f));
}

class WithWorld : public ::testing::Test {
  protected:
    WithWorld() : world(engine.AddSubsystem(std::make_unique<RenderWorld>())) {}
    // The engine must be declared before world, whose initialiser adds the subsystem to it. The
    // engine owns the render world; the fixture only refers to it.
    Engine engine;
    RenderWorld& world;
};

// The lists hold only renderers that are enabled and whose object and parents are active.
// Switching the parent off must therefore take out the child's mesh and sprite although neither
// was touched.
TEST_F(WithWorld, ListsFollowActivationEnablingAndRemoval) {
    GameObject& parent = engine.CreateObject("parent");
    GameObject& child = engine.CreateObject("child", &parent);
    auto& mesh = child.AddComponent<MeshRenderer>(Mesh::Shared(Mesh::Shape::Box),
                                                  Material::Make("m", ShaderKind::Lit, Vec4(1)));
    auto& sprite = child.AddComponent<SpriteRenderer>();
    // This renderer has no mesh or material and is still counted, so joining the list depends on
    // being active, not on having something to draw.
    engine.CreateObject("other").AddComponent<MeshRenderer>();
    EXPECT_EQ(world.meshes.size(), 2u);
    EXPECT_EQ(world.sprites.size(), 1u);
    parent.SetActive(false);
    EXPECT_EQ(world.meshes.size(), 1u);
    EXPECT_EQ(world.sprites.size(), 0u);
    parent.SetActive(true);
    // The parent is on again but the sprite itself is off, so the mesh comes back to two and the
    // sprite does not return.
    sprite.SetEnabled(false);
    EXPECT_EQ(world.meshes.size(), 2u);
    EXPECT_EQ(world.sprites.size(), 0u);
    // The order within the list is not relied on, since leaving and joining again may move an
    // entry.
    EXPECT_EQ(world.meshes.items()[0] == &mesh || world.meshes.items()[1] == &mesh, true);
    engine.Remove(parent);
    // The list is checked only after a frame has run, which gives the removal time to be carried
    // out.
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(world.meshes.size(), 1u);
}

// Fifty boxes with fifty colours must end up in two batches, one for each shader, because the
// colour travels with the instance and not with the batch.
TEST_F(WithWorld, DrawListBatchesByMeshAndShaderWhateverTheColour) {
    GameObject& camObj = engine.CreateObject("cam");
    auto& cam = camObj.AddComponent<Camera>();
    const MeshRef box = Mesh::Shared(Mesh::Shape::Box);
    for (int i = 0; i < 50; ++i) {
        GameObject& o = engine.CreateObject("b");
        o.transform.SetLocalPosition(Vec3(0.1f * static_cast<float>(i), 0, 10));
        o.AddComponent<MeshRenderer>(
            box, Material::Make("m", i % 2 ? ShaderKind::Lit : ShaderKind::Facade,
                                Vec4(static_cast<float>(i) / 50.0f, 0, 0, 1)));
    }
    // Out of view: behind the camera, and far off to the side.
    engine.CreateObject("behind")
        .AddComponent<MeshRenderer>(box, Material::Make("m", ShaderKind::Lit, Vec4(1)))
        .transform()
        .SetLocalPosition(Vec3(0, 0, -10));
    // At z = 10 the boxes above reach only to x = 4.9 and stay in view, while x = 100 is far
    // outside it.
    engine.CreateObject("aside")
        .AddComponent<MeshRenderer>(box, Material::Make("m", ShaderKind::Lit, Vec4(1)))
        .transform()
        .SetLocalPosition(Vec3(100, 0, 10));
    GameObject& coil = engine.CreateObject("coil");
    coil.transform.SetLocalPosition(Vec3(0, 0, 5));
    // A sprite renderer that has a mesh is drawn through the mesh batches. The coin below has none
    // and goes to the sprite list.
    coil.AddComponent<SpriteRenderer>().mesh = Mesh::Shared(Mesh::Shape::Helix);
    engine.CreateObject("coin").AddComponent<SpriteRenderer>();
    GameObject& fig = engine.CreateObject("fig");
    auto& skin = fig.AddComponent<SkinnedMeshRenderer>();
    skin.mesh = box;
    // An empty bone slot still counts towards boneCount, so the bone numbers stored in the
    // vertices keep their meaning.
    skin.bones = {&fig, nullptr};

    DrawList list;
    list.Build(world, cam, 1280, 720);
    ASSERT_EQ(list.batches.size(), 3u);    // lit boxes, facade boxes, the coil spring
    // The 51 are the fifty boxes and the coil; the coin and the skinned figure are counted in
    // their own lists.
    EXPECT_EQ(list.instanceCount(), 51u);  // the two out of view are culled
    EXPECT_EQ(list.sprites.size(), 1u);
    ASSERT_EQ(list.skinned.size(), 1u);
    EXPECT_EQ(list.skinned[0].boneCount, 2u);
    for (const MeshBatch& b : list.batches) {
        if (b.shader == ShaderKind::Facade) {
            EXPECT_EQ(b.instances[0].extra.x, 1.0f);  // the box's scale
        }
        // The camera was never moved from the origin, so the length of an instance's translation
        // is its distance from the lens.
        for (size_t i = 1; i < b.instances.size(); ++i)  // nearest first
            EXPECT_LE(glm::length(Vec3(b.instances[i - 1].model[3])),
                      glm::length(Vec3(b.instances[i].model[3])));
    }

    // A steady second frame gives the same lists.
    list.Build(world, cam, 1280, 720);
    // Build has to empty its lists before filling them; otherwise the second call would leave 102
    // instances.
    EXPECT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.instanceCount(), 51u);
}

// What comes between the camera and what it keeps in sight is drawn see-through (glowing
// things dimmed), and so is anything thin across the view just past the lens; the rest stays
// solid (a building beside the camera, the road below it included), and the followed
// object's own meshes are never faded.
TEST_F(WithWorld, DrawListFadesWhatComesBetweenTheCameraAndWhatItKeepsInSight) {
    // The camera stays at the origin looking along +z, so the line of sight to the spider is the z
    // axis from 0 to 20. The positions in the table can be read as distances from that line.
    GameObject& camObj = engine.CreateObject("cam");
    auto& cam = camObj.AddComponent<Camera>();
    GameObject& spider = engine.CreateObject("spider");
    spider.transform.SetLocalPosition(Vec3(0, 0, 20));
    cam.keepInSight = &spider;

    struct Case {
        const char* name;
        Vec3 at, size, euler;
        ShaderKind shader;
        bool faded;
    };
    // The cases come close to the limits on purpose. The first bar spans y from 0.05 to 0.55, so
    // it misses the line itself by 0.05 and must still fade. The ledge begins at z = 21.5, just
    // beyond the spider, and stays solid. The facade beside the lens has its near wall at x = -1.5
    // and stays solid too, being wide along the view instead of thin across it.
    const Case cases[] = {
        {"bar across the sight", {0, 0.3f, 10}, {14, 0.5f, 0.4f}, {}, ShaderKind::Unlit, true},
        {"car on the lens", {0.5f, -0.8f, 0.5f}, {2, 1.2f, 4.4f}, {}, ShaderKind::Lit, true},
        {"facade beside the sight", {-3, 0, 10}, {2, 40, 12}, {}, ShaderKind::Facade, false},
        {"box well off the sight", {3, 0, 10}, {1, 1, 1}, {}, ShaderKind::Lit, false},
        {"ledge beyond the spider", {0, 0, 23}, {4, 1, 3}, {}, ShaderKind::Lit, false},
        {"strand across the sight",
         {0, 0, 8},
         {0.07f, 10, 0.07f},
         {0, 0, 90},
         ShaderKind::Glow,
         true},
        {"strand just past the lens", {0.6f, 0, 2}, {0.07f, 10, 0.07f}, {}, ShaderKind::Glow, true},
        {"strand far aside", {9, 0, 12}, {0.07f, 10, 0.07f}, {}, ShaderKind::Glow, false},
        {"bar across the lens's edge", {2, 1.5f, 2}, {6, 0.5f, 0.4f}, {}, ShaderKind::Unlit, true},
        {"thin bar well past the lens", {6, 3, 8}, {6, 0.5f, 0.4f}, {}, ShaderKind::Unlit, false},
        {"facade just beside the lens", {-2.5f, 0, 6}, {2, 40, 12}, {}, ShaderKind::Facade, false},
        {"road under the lens", {0, -2.3f, 40}, {10, 0.02f, 100}, {}, ShaderKind::Lit, false},
        {"kerb under the lens",
         {-1.5f, -2.3f, 30},
         {0.25f, 0.34f, 100},
         {},
         ShaderKind::Lit,
         false},
        {"thin bar behind the lens",
         {0, 0.5f, -1.5f},
         {6, 0.5f, 0.4f},
         {},
         ShaderKind::Unlit,
         false},
    };
    std::vector<Material*> materials;
    for (const Case& c : cases) {
        GameObject& o = engine.CreateObject(c.name);
        o.transform.SetLocalPosition(c.at);
        o.transform.SetLocalScale(c.size);
        o.transform.SetLocalEulerAngles(c.euler);
        const MeshRef mesh =
            Mesh::Shared(c.shader == ShaderKind::Glow ? Mesh::Shape::Cylinder : Mesh::Shape::Box);
        materials.push_back(
            o.AddComponent<MeshRenderer>(mesh, Material::Make(c.name, c.shader, Vec4(1)))
                .sharedMaterial.get());
    }
    // The spider's own marker sits on the sight line, right in front of it.
    GameObject& marker = engine.CreateObject("marker", &spider);
    // Placed 1.5 in front of a spider at z = 20, the marker lands at (0, 0, 18.5), which is where
    // the last solid check looks for it.
    marker.transform.SetLocalPosition(Vec3(0, 0, -1.5f));
    marker.AddComponent<MeshRenderer>(Mesh::Shared(Mesh::Shape::Box),
                                      Material::Make("marker", ShaderKind::Lit, Vec4(1)));

    DrawList list;
    list.Build(world, cam, 1280, 720);
    // Instances carry no names, so a case is recognised by the translation in its matrix. This
    // needs a different position for every case. The result points into the draw list and is good
    // only until the next Build.
    const auto find = [&](const std::vector<MeshBatch>& batches, const Vec3& at) {
        for (const MeshBatch& b : batches)
            for (const InstanceData& i : b.instances)
                if (glm::distance(Vec3(i.model[3]), at) < 1e-4f) return &i;
        return static_cast<const InstanceData*>(nullptr);
    };
    for (const Case& c : cases) {
        const InstanceData* solid = find(list.batches, c.at);
        const InstanceData* seeThrough = find(list.faded, c.at);
        // Glowing things stay in the ordinary batches whether faded or not, and only their alpha
        // drops to kFadeAlpha. They are therefore told apart by colour, not by list.
        if (c.shader == ShaderKind::Glow) {
            ASSERT_NE(solid, nullptr) << c.name;
            EXPECT_EQ(seeThrough, nullptr) << c.name;
            EXPECT_FLOAT_EQ(solid->color.a, c.faded ? DrawList::kFadeAlpha : 1.0f) << c.name;
        } else {
            // The others move from one list to the other and must be in exactly one of them. A
            // solid case has to be found in the batches, so being culled would fail the test
            // instead of passing as not faded.
            EXPECT_EQ(solid == nullptr, c.faded) << c.name;
            EXPECT_EQ(seeThrough != nullptr, c.faded) << c.name;
        }
    }
    EXPECT_NE(find(list.batches, Vec3(0, 0, 18.5f)), nullptr) << "the spider's own stays solid";

    // With nothing kept in sight, nothing is faded.
    cam.keepInSight = nullptr;
    list.Build(world, cam, 1280, 720);
    // Batches kept from the build before may remain in the list as long as they hold no instances,
    // so both forms count as nothing faded.
    EXPECT_TRUE(list.faded.empty() ||
                std::all_of(list.faded.begin(), list.faded.end(),
                            [](const MeshBatch& b) { return b.instances.empty(); }));
    // Case 5 is the strand across the sight, dimmed in the first build. Its alpha must be back at
    // 1, which shows that the dimming is worked out anew and not stored in the material.
    EXPECT_FLOAT_EQ(find(list.batches, cases[5].at)->color.a, 1.0f);
}

}  // namespace sky::test
