// BackBuildingsManager: the skyline beside the street. Given the level's start and
// finish, it fills sixteen rows of background buildings (x -100 down to -1600) from 512
// before the start to 1024 past the finish, with random templates, heights and gaps, and
// stretches the flat backdrop strip `found` over the same range.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace sky {

class BackBuildingsManager : public Component {
  public:
    std::vector<const Template*> buildingsPrefabs;  // scene data
    int32_t endPosZ = 0;
    int32_t startPosZ = 0;
    int tempBuildingCount = 0;
    Ref<GameObject> found;  // scene data: the backdrop strip

    void FindStartAndEndPos(float startZ, float endZ);
};

}  // namespace sky
