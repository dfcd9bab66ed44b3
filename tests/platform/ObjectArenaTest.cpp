#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/ObjectArena.h"
#include "platform/engine/Template.h"

namespace sky::test {

namespace {

struct Held {
    std::byte* p;
    std::size_t size;
    arena::Region region;
};

uintptr_t At(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

}  // namespace

// Blocks of every size class, a large one and an empty one, in every region, live at once:
// each aligned, none overlapping another (each keeps the pattern written into it), and each
// freed and asked again in any order.
TEST(ObjectArena, LiveBlocksAreAlignedAndApart) {
    const std::size_t sizes[] = {
        0, 1, 15, 16, 17, 100, 1000, arena::kLargestBlock, arena::kLargestBlock + 1, 10000};
    const arena::Region regions[] = {arena::Region::General, arena::Region::Moving,
                                     arena::Region::Physics};
    std::vector<Held> held;
    for (int round = 0; round < 3; ++round)
        for (arena::Region r : regions)
            for (std::size_t s : sizes) {
                auto* p = static_cast<std::byte*>(arena::Allocate(s, r));
                ASSERT_EQ(At(p) % arena::kAlignment, 0u) << "size " << s;
                std::memset(p, static_cast<int>(held.size() & 0xff), s);
                held.push_back({p, s, r});
            }
    // Every other block back, and asked for again: the blocks handed out anew must not
    // land on one still held.
    for (size_t i = 0; i < held.size(); i += 2) arena::Free(held[i].p, held[i].size);
    for (size_t i = 0; i < held.size(); i += 2) {
        held[i].p = static_cast<std::byte*>(arena::Allocate(held[i].size, held[i].region));
        std::memset(held[i].p, static_cast<int>(i & 0xff), held[i].size);
    }
    for (size_t i = 0; i < held.size(); ++i)
        for (std::size_t k = 0; k < held[i].size; ++k)
            ASSERT_EQ(held[i].p[k], static_cast<std::byte>(i & 0xff)) << "block " << i;
    for (const Held& h : held) arena::Free(h.p, h.size);
}

// The point of the regions: the roots of spawned templates sit together, their children
// (a car's wheels and lights) elsewhere, and a root freed makes room for the next root, not
// for a child.
TEST(ObjectArena, SpawnRootsSitTogetherApartFromTheirChildren) {
    if (!arena::Enabled()) GTEST_SKIP() << "blocks come from the ordinary heap in this build";
    Engine engine;
    const Template car{"car", [](GameObject& root) {
                           for (int i = 0; i < 8; ++i) root.engine().CreateObject("part", &root);
                       }};
    std::vector<GameObject*> roots;
    for (int i = 0; i < 40; ++i) roots.push_back(&engine.Spawn(car));
    const auto [lo, hi] = std::minmax_element(roots.begin(), roots.end(),
                                              [](auto* a, auto* b) { return At(a) < At(b); });
    // 40 roots back to back, not 40 roots with 320 parts between them.
    EXPECT_LT(At(*hi) - At(*lo), 40 * 2 * sizeof(GameObject));
    for (GameObject* r : roots)
        for (int i = 0; i < r->childCount(); ++i) {
            const uintptr_t c = At(r->GetChild(i));
            EXPECT_TRUE(c < At(*lo) || c > At(*hi)) << "a part among the roots";
        }
    // A root removed: the next spawn's root takes its place.
    GameObject* gone = roots[5];
    engine.Remove(*gone);
    engine.RunFrame(0.0f);
    EXPECT_EQ(&engine.Spawn(car), gone);
}

// Followers (a building's ceiling volumes) and their components sit together, apart from the
// still objects of the buildings they hang from and those objects' components.
TEST(ObjectArena, FollowersSitTogetherWithTheirComponents) {
    if (!arena::Enabled()) GTEST_SKIP() << "blocks come from the ordinary heap in this build";
    struct Part : Component {};
    Engine engine;
    std::vector<uintptr_t> followers, still;
    for (int i = 0; i < 40; ++i) {
        GameObject& building = engine.CreateObject("building");
        still.push_back(At(&building.AddComponent<Part>()));
        for (int k = 0; k < 4; ++k) {
            GameObject& part = engine.CreateObject("part", &building);
            still.push_back(At(&part));
            still.push_back(At(&part.AddComponent<Part>()));
        }
        GameObject& ceiling = engine.CreateFollower("ceiling", &building);
        followers.push_back(At(&ceiling));
        followers.push_back(At(&ceiling.AddComponent<Part>()));
    }
    const auto [lo, hi] = std::minmax_element(followers.begin(), followers.end());
    EXPECT_LT(*hi - *lo, 40 * 2 * (sizeof(GameObject) + sizeof(Part)));
    for (uintptr_t s : still) EXPECT_TRUE(s < *lo || s > *hi) << "a still object among them";
}

}  // namespace sky::test
