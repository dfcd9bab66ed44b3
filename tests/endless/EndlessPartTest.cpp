// The endless sections' generator: every fill over all tiers and booster sets keeps the
// street playable (a ceiling within reach all along, across the join to the next section
// too), puts its pickups on the spiders' line and never inside a building, and stops
// placing 250 units before the section's end; the same seed fills the same street.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "endless/ArcadeManager.h"
#include "endless/EndlessPart.h"
#include "level/Elevator.h"
#include "level/Triggerer.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "scenes/EndlessScene.h"

namespace sky::test {

namespace {

// Two bare sections (no renderers) and a run that is never started, whose part the tests
// set; the game manager holds the boosters.
struct Sections {
    Engine engine;
    GameManager* gm = nullptr;
    ArcadeManager* run = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* spider = nullptr;

    explicit Sections(uint64_t seed = 1, std::vector<bool> ups = std::vector<bool>(6, false))
        : engine(seed) {
        engine.time.fixedDeltaTime = 0.02f;
        PhysicsWorld::Of(engine);
        gm = &engine.CreateObject("GameManager").AddComponent<GameManager>();
        gm->ups = std::move(ups);
        DefineEndlessTemplates(engine, false);
        GameObject& runObj = engine.CreateObject("Run");
        run = &runObj.AddComponent<ArcadeManager>();
        runObj.SetActive(false);  // never starts: the tests drive the sections
        a = &BuildEndlessSection(engine, "End1", 8, false);
        b = &BuildEndlessSection(engine, "End2", 9, false);
        spider = &engine.CreateObject("Spider");
        spider->transform.SetPosition(Vec3(0.0f, 20.0f, 0.0f));
        for (GameObject* s : {a, b}) {
            Part(*s).arcadeManager = run;
            Part(*s).spiTra = spider;
        }
        engine.RunFrame(0.02f);
    }
    static EndlessPart& Part(GameObject& s) { return *s.GetComponent<EndlessPart>(); }

    // The run's way of moving a section: hidden (emptied), moved, shown, filled; then a frame
    // so that the emptied contents are gone.
    void Fill(GameObject& s, const Vec3& at) {
        s.SetActive(false);
        s.transform.SetPosition(at);
        s.SetActive(true);
        Part(s).CreateBuilds();
        engine.RunFrame(0.02f);
    }
};

struct Building {
    float z0, z1, x0, x1, top;
    std::string kind;
};

// The buildings of a section that carry a ceiling, in placement order, as boxes in world
// space, from their ceiling volumes (which span the building's depth).
std::vector<Building> CeilingBuildings(GameObject& section) {
    std::vector<Building> out;
    GameObject* builds = section.FindChild("Builds");
    for (int i = 0; i < builds->childCount(); ++i) {
        GameObject* root = builds->GetChild(i);
        auto* e = root->GetComponentInChildren<Elevator>();
        if (!e) continue;
        GameObject& b = *e->gameObject().parent();
        const float depth = e->gameObject().GetComponent<BoxCollider>()->size.z;
        const Vec3 c = b.transform.position();
        out.push_back({c.z - 0.5f * depth, c.z + 0.5f * depth, c.x - 5.0f, c.x + 5.0f,
                       b.FindChild("Top")->transform.position().y, root->name});
    }
    return out;
}

struct Pickup {
    int code;
    Vec3 world, local;
};
std::vector<Pickup> Pickups(GameObject& section) {
    std::vector<Pickup> out;
    for (const char* c : {"Flies", "Pizzas", "Coins"}) {
        GameObject* container = section.FindChild(c);
        for (int i = 0; i < container->childCount(); ++i) {
            GameObject* p = container->GetChild(i);
            out.push_back({p->GetComponent<Triggerer>()->trigNum, p->transform.position(),
                           p->transform.localPosition()});
        }
    }
    return out;
}

int CountCode(const std::vector<Pickup>& ps, int code) {
    return static_cast<int>(
        std::count_if(ps.begin(), ps.end(), [code](const Pickup& p) { return p.code == code; }));
}

constexpr int kFly = 1, kCoin = 5, kPizza = 7;

}  // namespace

// Thousands of fills: all five tiers, all eight sets of the three boosters the sections
// read, and fifty leapfrogs of the two sections each, every fill checked whole.
TEST(EndlessPart, EveryFillOverTiersAndBoostersKeepsTheStreetPlayable) {
    struct Row {
        int32_t partNum;
        int fly, pizza, coin, range1, range2;
    };
    const Row rows[] = {{101, 2, 1, 0, 30, 35},
                        {2, 1, 2, 0, 35, 38},
                        {3, 2, 2, 1, 37, 44},
                        {4, 1, 2, 2, 44, 50},
                        {5, 3, 3, 3, 46, 65}};
    int fills = 0;
    for (int boosters = 0; boosters < 8; ++boosters) {
        std::vector<bool> ups(6, false);
        ups[2] = boosters & 1;
        ups[4] = boosters & 2;
        ups[5] = boosters & 4;
        for (const Row& row : rows) {
            Sections s(static_cast<uint64_t>(1000 + boosters * 10 + row.partNum), ups);
            s.run->partNum = row.partNum;
            GameObject* anchor = s.a;
            GameObject* moving = s.b;
            s.Fill(*anchor, Vec3(0.0f));
            for (int move = 0; move < 50; ++move, ++fills) {
                SCOPED_TRACE(testing::Message() << "part " << row.partNum << ", boosters "
                                                << boosters << ", move " << move);
                const std::vector<Building> before = CeilingBuildings(*anchor);
                s.Fill(*moving, anchor->GetChild(0)->transform.position());
                const std::vector<Building> bs = CeilingBuildings(*moving);
                EndlessPart& part = Sections::Part(*moving);
                const float origin = moving->transform.position().z;
                const float endZ = part.endPos->transform.position().z;

                // The cursor's walk: from its reset place, by gaps of the tier, stopping
                // once it is 250 units or less from the end.
                ASSERT_FALSE(bs.empty());
                EXPECT_EQ(part.elevators.size(), bs.size());
                EXPECT_FLOAT_EQ(bs.front().z0, origin + EndlessPart::kCursorZ);
                for (size_t i = 1; i < bs.size(); ++i) {
                    const float step = bs[i].z0 - bs[i - 1].z0;
                    EXPECT_GE(step, row.range1 - 0.01f);
                    EXPECT_LT(step, row.range2 - 0.99f + 0.01f);
                }
                EXPECT_LT(bs.back().z0, endZ - EndlessPart::kEndMargin);
                EXPECT_GE(part.build1Pos->transform.position().z, endZ - EndlessPart::kEndMargin);

                // A ceiling within reach all along, over the join from the section behind.
                float reached = before.back().z1;
                for (const Building& b : bs) {
                    EXPECT_LE(b.z0 - reached, EndlessLayout::kReachGap) << "gap before z " << b.z0;
                    reached = std::max(reached, b.z1);
                }
                // Each ceiling reaches over the middle line, where the spiders run.
                for (const Ref<Elevator>& e : part.elevators) {
                    ASSERT_TRUE(e);
                    const auto* box = e->gameObject().GetComponent<BoxCollider>();
                    const float cx = e->transform().position().x + box->center.x;
                    EXPECT_LE(std::abs(cx), 0.01f);
                    EXPECT_GE(box->size.x, 2.0f);
                }

                // Pickups: the tier's counts with the boosters', on the middle line, at
                // whole z steps inside the section, never inside a building.
                const std::vector<Pickup> ps = Pickups(*moving);
                EXPECT_EQ(CountCode(ps, kFly), row.fly);
                EXPECT_EQ(CountCode(ps, kPizza), row.pizza + (ups[4] ? 2 : 0));
                EXPECT_EQ(CountCode(ps, kCoin), row.coin + (ups[2] ? 1 : 0));
                EXPECT_EQ(part.takeCount, (row.partNum == 101 ? 8
                                           : row.partNum == 2 ? 9
                                           : row.partNum == 3 ? 11
                                           : row.partNum == 4 ? 12
                                                              : 15) -
                                              (ups[5] ? 2 : 0));
                for (const Pickup& p : ps) {
                    EXPECT_FLOAT_EQ(p.world.x, 0.0f);
                    EXPECT_GE(p.local.y, p.code == kFly ? 2.0f : 4.0f);
                    EXPECT_LE(p.local.y, 35.0f);
                    EXPECT_GE(p.local.z, -200.0f);
                    EXPECT_LT(p.local.z, 200.0f);
                    EXPECT_EQ(p.local.z, std::floor(p.local.z));
                    for (const Building& b : bs)
                        EXPECT_FALSE(p.world.z >= b.z0 && p.world.z <= b.z1 && p.world.x >= b.x0 &&
                                     p.world.x <= b.x1 && p.world.y <= b.top)
                            << "a pickup inside a building";
                }
                std::swap(anchor, moving);
            }
        }
    }
    EXPECT_EQ(fills, 2000);
}

// The same seed fills the same street; another seed another.
TEST(EndlessPart, FillsAreSeeded) {
    auto layout = [](uint64_t seed) {
        Sections s(seed);
        s.Fill(*s.a, Vec3(0.0f));
        s.Fill(*s.b, s.a->GetChild(0)->transform.position());
        std::vector<float> out;
        for (GameObject* sec : {s.a, s.b}) {
            for (const Building& b : CeilingBuildings(*sec)) out.push_back(b.z0 + b.top);
            for (const Pickup& p : Pickups(*sec)) out.insert(out.end(), {p.world.y, p.world.z});
        }
        return out;
    };
    EXPECT_EQ(layout(7), layout(7));
    EXPECT_NE(layout(7), layout(8));
}

// From the reset cursor (z -220) to an end at z 500, tier 1's gaps of 30 to 34 place 14 to
// 16 buildings.
TEST(EndlessPart, ASectionEndingAt500HoldsFourteenToSixteenTierOneBuildings) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Sections s(seed);
        Sections::Part(*s.a).endPos->transform.SetLocalPosition(Vec3(0.0f, 0.0f, 500.0f));
        s.Fill(*s.a, Vec3(0.0f));
        const size_t n = CeilingBuildings(*s.a).size();
        EXPECT_GE(n, 14u);
        EXPECT_LE(n, 16u);
    }
}

// The last part has no tier: a fill keeps the previous fill's counts and gaps, so booster 4
// adds its two pizzas again each time.
TEST(EndlessPart, TheLastPartKeepsThePreviousFillAndBoostersAddUp) {
    std::vector<bool> ups(6, false);
    ups[4] = true;
    Sections s(3, ups);
    s.run->partNum = 5;
    s.Fill(*s.a, Vec3(0.0f));
    EXPECT_EQ(CountCode(Pickups(*s.a), kPizza), 5);
    s.run->partNum = 6;
    for (int expected : {7, 9, 11}) {
        s.Fill(*s.a, Vec3(0.0f));
        EXPECT_EQ(CountCode(Pickups(*s.a), kPizza), expected);
        EXPECT_EQ(Sections::Part(*s.a).range1, 46);
        EXPECT_EQ(Sections::Part(*s.a).range2, 65);
    }
}

TEST(EndlessPart, HidingASectionEmptiesItAndShowingItAgainDoesNotRefill) {
    Sections s;
    s.Fill(*s.a, Vec3(0.0f));
    ASSERT_FALSE(CeilingBuildings(*s.a).empty());
    s.a->SetActive(false);
    s.engine.RunFrame(0.02f);
    s.a->SetActive(true);
    s.engine.RunFrame(0.02f);
    EXPECT_EQ(s.a->FindChild("Builds")->childCount(), 0);
    EXPECT_TRUE(Pickups(*s.a).empty());
    EXPECT_TRUE(Sections::Part(*s.a).elevators.empty());
    EXPECT_EQ(Sections::Part(*s.a).build1Pos->transform.localPosition(),
              Vec3(EndlessPart::kCursorX, 0.0f, EndlessPart::kCursorZ));
}

}  // namespace sky::test
