// ParticleSystem: a burst of small glowing billboards (a taken pickup, the finish effects).
//
// Play() emits `burstCount` particles at the object's position; the system is playing until
// its last particle has lived `lifetime` seconds of game time. Particles move headless too,
// so game code and tests can ask isPlaying() with no GL. Each system draws its own random
// numbers, never the game's generator, so effects cannot change a seeded run.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Random.h"

namespace sky {

class RenderWorld;

class ParticleSystem : public Component {
  public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float size;
    };

    ParticleSystem();
    ~ParticleSystem() override;

    int burstCount = 16;
    float lifetime = 0.7f;
    float startSpeed = 4.0f;
    float startSize = 0.3f;
    float endSize = 0.05f;
    Vec4 startColor{1.0f, 0.9f, 0.3f, 1.0f};
    Vec4 endColor{1.0f, 0.5f, 0.1f, 0.0f};
    Vec3 gravity{0.0f, -6.0f, 0.0f};
    bool playOnAwake = false;

    void Play();
    void Stop();  // removes every particle at once
    bool isPlaying() const { return playing_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

  private:
    std::vector<Particle> particles_;
    Random random_;
    bool playing_ = false;
    RenderWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace sky
