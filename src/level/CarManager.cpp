#include "level/CarManager.h"

#include <cstring>

#include "level/MoveCar.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace sky {

void CarManager::FindStartandFinishPos(float bornPosZ, float finishPosZ) {
    currentBornPos = static_cast<int32_t>(bornPosZ) - 128;
    if (carEndTriggerBorn)
        carEndTriggerBorn->transform.SetPosition(
            Vec3(0.0f, carHeight, static_cast<float>(currentBornPos)));
    if (carEndTriggerDeadFrontCars)
        carEndTriggerDeadFrontCars->transform.SetPosition(Vec3(0.0f, carHeight, finishPosZ));
    if (carEndTriggerDeadBackCars)
        carEndTriggerDeadBackCars->transform.SetPosition(
            Vec3(0.0f, carHeight, finishPosZ + 128.0f));
    tempCarCount = static_cast<int>((finishPosZ - static_cast<float>(currentBornPos)) / 40.0f);
    if (cars.empty() || !carEndTriggerBorn) return;

    struct Lane {
        GameObject* lane;
        float yaw;
        GameObject* returnTo;
    };
    // Lanes one and three drive toward the finish and come back behind the start; two and
    // four drive toward the start and come back at the finish.
    const Lane lanes[] = {{one.get(), -270.0f, carEndTriggerBorn.get()},
                          {two.get(), -90.0f, carEndTriggerDeadFrontCars.get()},
                          {three.get(), -270.0f, carEndTriggerBorn.get()},
                          {four.get(), -90.0f, carEndTriggerDeadFrontCars.get()}};
    // A car matters only near a spider and at the end volumes: elsewhere it drives on
    // outside the physics world.
    PhysicsWorld& physics = PhysicsWorld::Of(engine());
    for (GameObject* end : {carEndTriggerBorn.get(), carEndTriggerDeadFrontCars.get(),
                            carEndTriggerDeadBackCars.get()})
        if (end) physics.AddRoamStop(*end);
    Random& rnd = engine().random();
    for (const Lane& lane : lanes) {
        if (!lane.lane) continue;
        rotationNum = lane.yaw;
        for (int j = 0; j < tempCarCount; ++j) {
            tempStartPos = Vec3(lane.lane->transform.localPosition().x, carHeight,
                                carEndTriggerBorn->transform.position().z);
            const int pick = rnd.Range(0, static_cast<int>(cars.size()));
            // Each car draws its own spacing, so a lane's cars are unevenly spread.
            const float d = static_cast<float>(rnd.Range(35, 40));
            GameObject& car = engine().Spawn(
                *cars[static_cast<size_t>(pick)],
                Vec3(tempStartPos.x, tempStartPos.y, tempStartPos.z + static_cast<float>(j) * d),
                Quat(1.0f, 0.0f, 0.0f, 0.0f), &gameObject());
            tempCar = &car;
            if (auto* move = car.GetComponent<MoveCar>())
                move->bornAgainPosZ = lane.returnTo ? lane.returnTo->transform.position().z : 0.0f;
            car.transform.SetEulerAngles(Vec3(0.0f, rotationNum, 0.0f));
            physics.AddRoamer(car);
        }
    }
}

void TrafficClock::NoteNew(int64_t frame, float dt) {
    // Compared bit for bit (the web build's library has no std::bit_cast).
    if (runs.empty() || std::memcmp(&dt, &runs.back().dt, sizeof dt) != 0)
        runs.push_back(Run{frame, dt});
    // Frames nobody noted hold no move: the sums run over noted frames only.
    elapsedBefore = elapsed;
    elapsed += dt;
    lastFrame = frame;
}

}  // namespace sky
