// PlayManager: the session of one story level. At the scene's first activation it opens
// the chosen level (a child of `levels`), reads the level's start, buildings, pickups and
// finish by child index, tints fog and sky by the level's city band, stretches floor and
// sky to the level's length, hands the length to traffic and skyline, and starts the first
// life. Each life (StartGame) replaces the player's spider at the start, empties and
// refills the inventory, brings back every pickup, hands the spider to the ceiling volumes
// and both cameras, and from the second level on keeps one rival racing the player.
//
// A level, as its children by index:
//   0   holds the born position as its own child 0
//   1   the buildings; the ceiling volumes of both spiders lie among its descendants
//   2   the pickups; each direct child is one pickup, re-activated at every start
//   3   the finish
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace sky {

class AISpider;
class BackBuildingsManager;
class CarManager;
class Elevator;
class Elevator1;
class FollowTarget;
class Hud;
class Spider;

class PlayManager : public Component {
  public:
    // --- Scene data ------------------------------------------------------------------
    Ref<GameObject> levels;  // child k is story level k
    Ref<GameObject> floor;   // shown in play, hidden under the finish camera
    Ref<GameObject> floorT;  // stretched to the level's length (second scale component)
    Ref<GameObject> skyT;    // ... (third scale component)
    Ref<FollowTarget> mainCam;
    Ref<FollowTarget> tDCam;
    /// One spider template per character, by `selectedChar` (0 police, 1 ghost, 2 light).
    std::array<const Template*, 3> spiderPrefabs{};
    const Template* aiSpiderPrefab = nullptr;
    std::array<Vec4, 3> cameraBackgroundColors{};
    std::array<Vec4, 3> fogColors{};
    Ref<CarManager> carManager;
    Ref<BackBuildingsManager> backBuildings;
    const Template* portalP = nullptr;
    /// Far pieces of the played level wait out of physics and frame updates until a spider
    /// nears (the physics world's near zone, followed around the player and the rival);
    /// false simulates the whole level, as the test that compares the two does.
    bool nearZone = true;

    // --- Set by the session -------------------------------------------------------------
    int32_t levelName = 0;
    int32_t deadCount = 0;
    Ref<GameObject> builds, takes, bornPos, finPos;
    Ref<Hud> hud;
    Ref<Spider> spider;
    Ref<AISpider> aiSpider;
    std::vector<Ref<Elevator>> elevators;
    std::vector<Ref<Elevator1>> elevators1;
    bool firstStart = false;
    /// The race is decided: a spider has reached the finish.
    bool levelFinished = false;

    /// Begins a life: a new spider at the start, the inventory and the pickups reset.
    void StartGame();
    /// Spawns a rival 1 unit behind the start (none in the first level); it starts at
    /// once if the race has begun.
    void CreateAISpider();
    /// Starts the race: the rival is set off with the player's first start of the level.
    void FirstStartAISpider();
    /// The finish portal, 20 units ahead of `spiderT`, drawing that spider in.
    void CreatePortal(GameObject& spiderT);
    /// The play camera when `mainActive`, else the finish camera in the framing of
    /// `isFin1` / `danceNum` (and the floor hidden).
    void ChangeCam(bool mainActive, bool isFin1, int32_t danceNum);

    /// The city band (0, 1, 2: which entry of the colour arrays) of a level index.
    static int BandOf(int32_t level);

    void OnCreate() override;
    void OnStart() override;

  private:
    /// The character the player has chosen, for `spiderPrefabs`.
    int SelectedChar() const;
    void KeepLevelInRange();
    /// Makes each piece of the played level (the children of its containers) a near-zone
    /// piece.
    void AddLevelPieces(GameObject& level);
    void FollowInNearZone(GameObject& spiderObj);
};

}  // namespace sky
