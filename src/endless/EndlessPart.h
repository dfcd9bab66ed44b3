// EndlessPart: one street section of the endless run. Each time the run moves it ahead it is
// emptied (whenever it is deactivated) and filled again at random (CreateBuilds): a row of
// buildings with gaps drawn by the run's tier, whose ceiling volumes follow the spider, and
// fly capsules, pizzas and coins scattered over the street. The counts and the gap range
// stay in the component between fills, which is what the last part (no tier of its own)
// keeps using.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace sky {

class ArcadeManager;
class Elevator;

class EndlessPart : public Component {
  public:
    // Scene data.
    Ref<ArcadeManager> arcadeManager;
    Ref<GameObject> endPos;     // the far end; placement stops 250 units before it
    Ref<GameObject> build1Pos;  // the placement cursor, a child of the section
    Ref<GameObject> builds, takes, pizzas, coins, flies;
    std::vector<const Template*> buildsPre;
    std::vector<const Template*> takesPre;
    const Template* pizzaPre = nullptr;
    const Template* coinPre = nullptr;
    const Template* flyPre = nullptr;

    std::vector<Ref<Elevator>> elevators;  // the ceilings placed in this fill, in order
    int32_t spaceVal = 0;                  // the last gap drawn
    int range1 = 0, range2 = 0;            // the gap range: range1 included, range2 excluded
    int takeCount = 0, pizzaCount = 0, coinCount = 0, flyCount = 0;
    int eleCounter = 0;
    Ref<GameObject> spiTra;  // the spider, handed to every ceiling
    Ref<GameObject> aBuild, tempTake, tempPizza, tempCoin, tempfly;

    /// Where the cursor starts each fill, in the section's own space.
    static constexpr float kCursorX = -4.0f, kCursorZ = -220.0f;
    /// Placement stops this far before `endPos`.
    static constexpr float kEndMargin = 250.0f;

    void StartPos();
    void SpiderFind(GameObject& spi) { spiTra = &spi; }
    /// Fills the section: counts and pickups by tier and boosters, then the buildings.
    void CreateBuilds();

    void OnDisable() override;

    /// The counts and gap range of tier 1 to 5 (the part's number; 101 is part 1).
    struct Tier {
        int takeCount, pizzaCount, coinCount, flyCount, range1, range2;
    };
    /// The tier of the run's `partNum`, or nullptr in the last part.
    static const Tier* TierOf(int32_t partNum);

  private:
    void CreateTakes();
    void ChangeRange();
    void SpawnPickups(const Template* pre, const Ref<GameObject>& container, int count, float y0,
                      Ref<GameObject>& last);
};

}  // namespace sky
