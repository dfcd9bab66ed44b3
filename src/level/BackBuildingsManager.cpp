/*
 * Sizes the skyline's range from the level's ends, stretches the backdrop, then spawns a grid of
 * random buildings as children of this object. With no templates only the range and backdrop are
 * set.
 */
#include "level/BackBuildingsManager.h"

#include "platform/engine/Engine.h"

namespace sky {

void BackBuildingsManager::FindStartAndEndPos(float startZ, float endZ) {
    endPosZ = static_cast<int32_t>(endZ) + 1024;
    startPosZ = static_cast<int32_t>(startZ) - 512;
    // A street from 0 to 1000 gives -512 to 2024, so 2536 / 120 = 21 buildings a row; the spacing
    // drawn below stays within 120, so no row passes endPosZ.
    tempBuildingCount = (endPosZ - startPosZ) / 120;
    if (found)
        found->transform.SetLocalScale(
            Vec3(1000.0f, static_cast<float>(endPosZ - startPosZ + 500), 0.0f));
    if (buildingsPrefabs.empty()) return;
    Random& rnd = engine().random();
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < tempBuildingCount; ++j) {
            const int pick = rnd.Range(0, static_cast<int>(buildingsPrefabs.size()));
            const float y = static_cast<float>(rnd.Range(-100, -30));
            const float d = static_cast<float>(rnd.Range(80, 120));
            engine().Spawn(*buildingsPrefabs[static_cast<size_t>(pick)],
                           Vec3(-100.0f * static_cast<float>(i + 1), y,
                                static_cast<float>(startPosZ) + static_cast<float>(j) * d),
                           Quat(1.0f, 0.0f, 0.0f, 0.0f), &gameObject());
        }
    }
}

}  // namespace sky
