/*
 * Fills and empties one street section. CreateBuilds scatters the pickups, then walks the
 * build1Pos cursor toward endPos, spawning a random building at each stop and handing the spider
 * to its ceiling. OnDisable clears the containers and rewinds the cursor, so a section has to be
 * deactivated between two fills, or new pickups would join the old ones and the row would not
 * restart.
 */
#include "endless/EndlessPart.h"

#include <array>

#include "core/GameManager.h"
#include "endless/ArcadeManager.h"
#include "level/Elevator.h"
#include "platform/engine/Engine.h"

namespace sky {

namespace {

constexpr std::array<EndlessPart::Tier, 5> kTiers{{
    {8, 1, 0, 2, 30, 35},
    {9, 2, 0, 1, 35, 38},
    {11, 2, 1, 2, 37, 44},
    {12, 2, 2, 1, 44, 50},
    {15, 3, 3, 3, 46, 65},
}};

// Pickups stand on the spiders' line across the street, at a random height, somewhere along
// the section.
constexpr float kPickupX = 21.0f, kPickupTopY = 35.0f;
constexpr int kPickupZ0 = -200, kPickupZ1 = 200;

bool Booster(const GameManager* gm, size_t n) {
    return gm && n < gm->ups.size() && gm->ups[n];
}

void DestroyChildren(Engine& engine, const Ref<GameObject>& container) {
    if (!container) return;
    for (int i = 0; i < container->childCount(); ++i) engine.Remove(*container->GetChild(i));
}

}  // namespace

// 101 maps to row 0 and 5 to row 4; for 6 the nullptr makes the callers leave their fields as they
// were.
const EndlessPart::Tier* EndlessPart::TierOf(int32_t partNum) {
    if (partNum == 101) return &kTiers[0];
    if (partNum >= 2 && partNum <= 5) return &kTiers[static_cast<size_t>(partNum - 1)];
    return nullptr;
}

void EndlessPart::StartPos() {
    transform().SetPosition(Vec3(0.0f));
}

void EndlessPart::CreateBuilds() {
    CreateTakes();
    ChangeRange();
    if (!build1Pos || !endPos || buildsPre.empty()) return;
    eleCounter = 0;
    // With endPos at z 1000, a cursor at 740 has 260 left and gets a building; a gap of 35 moves
    // it to 775, where 225 left ends the row. The loop ends only if gaps are above zero, so
    // ChangeRange has to run before it.
    while (endPos->transform.position().z - build1Pos->transform.position().z > kEndMargin) {
        const int pick = engine().random().Range(0, static_cast<int>(buildsPre.size()));
        GameObject& b =
            engine().Spawn(*buildsPre[static_cast<size_t>(pick)], build1Pos->transform.position(),
                           Quat(1.0f, 0.0f, 0.0f, 0.0f), builds.get());
        aBuild = &b;
        spaceVal = engine().random().Range(range1, range2);
        build1Pos->transform.SetPosition(build1Pos->transform.position() +
                                         Vec3(0.0f, 0.0f, static_cast<float>(spaceVal)));
        // An entry is added even for a building without an Elevator, which keeps eleCounter equal
        // to the newest index.
        elevators.emplace_back(b.GetComponentInChildren<Elevator>());
        if (Elevator* e = elevators[static_cast<size_t>(eleCounter)].get(); e && spiTra)
            e->FindSpider(*spiTra);
        ++eleCounter;
    }
}

void EndlessPart::CreateTakes() {
    const int32_t part = arcadeManager ? arcadeManager->partNum : 101;
    if (const Tier* t = TierOf(part)) {
        takeCount = t->takeCount;
        pizzaCount = t->pizzaCount;
        coinCount = t->coinCount;
        flyCount = t->flyCount;
    }
    // Boosters bought in the shop: more coins, more pizzas, fewer takes. In the last part no
    // row is loaded, so they add up again at every fill.
    const GameManager* gm = GameManager::manager.get();
    if (Booster(gm, 2)) coinCount += 1;
    // A part 5 fill gives 3 + 2 = 5 pizzas with this booster, and a following fill in the last
    // part gives 7.
    if (Booster(gm, 4)) pizzaCount += 2;
    if (Booster(gm, 5)) takeCount -= 2;
    SpawnPickups(flyPre, flies, flyCount, 2.0f, tempfly);
    SpawnPickups(pizzaPre, pizzas, pizzaCount, 4.0f, tempPizza);
    SpawnPickups(coinPre, coins, coinCount, 4.0f, tempCoin);
}

void EndlessPart::SpawnPickups(const Template* pre, const Ref<GameObject>& container, int count,
                               float y0, Ref<GameObject>& last) {
    if (!pre) return;
    for (int i = 0; i < count; ++i) {
        GameObject& p =
            engine().Spawn(*pre, Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f), container.get());
        const float y = engine().random().Range(y0, kPickupTopY);
        const int z = engine().random().Range(kPickupZ0, kPickupZ1);
        // The position is relative to the container, so pickups land within the section wherever
        // it stands; z runs from -200 to 199.
        p.transform.SetLocalPosition(Vec3(kPickupX, y, static_cast<float>(z)));
        last = &p;
    }
}

void EndlessPart::ChangeRange() {
    const int32_t part = arcadeManager ? arcadeManager->partNum : 101;
    if (const Tier* t = TierOf(part)) {
        range1 = t->range1;
        range2 = t->range2;
    }
}

void EndlessPart::OnDisable() {
    // Set in the section's own space, so the rewound cursor travels along when the section is
    // moved before its next fill.
    if (build1Pos) build1Pos->transform.SetLocalPosition(Vec3(kCursorX, 0.0f, kCursorZ));
    elevators.clear();
    for (const Ref<GameObject>* c : {&builds, &takes, &flies, &pizzas, &coins})
        DestroyChildren(engine(), *c);
}

}  // namespace sky
