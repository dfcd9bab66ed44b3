/*
 * Play() throws particles outward from the object, OnUpdate() moves, shrinks and expires them, and
 * the enable hooks list the system for drawing. Simulation needs no render world, since only the
 * listing goes through world_.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/RenderWorld.h"

namespace sky {

ParticleSystem::ParticleSystem() : random_(0x5eed5eedULL) {}

ParticleSystem::~ParticleSystem() {
    if (world_) world_->particles.Remove(slot_);
}

void ParticleSystem::OnCreate() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    world_ = RenderWorld::Of(engine());
    if (world_) world_->particles.Add(this, slot_);
}

void ParticleSystem::OnDisable() {
    if (world_) world_->particles.Remove(slot_);
}

void ParticleSystem::Play() {
    const Vec3 origin = transform().position();
    // New particles join those still alive, so a second Play() overlaps the first burst.
    for (int i = 0; i < burstCount; ++i) {
        // Directions spread over a sphere, leaning upward so a burst reads as a pop.
        const float a = random_.Range(0.0f, 6.2831853f);
        const float y = random_.Range(-0.4f, 1.0f);
        // Radius that makes the direction unit length: y = 0.6 gives r = 0.8. The max keeps
        // rounding from putting a negative under the root.
        const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float speed = startSpeed * random_.Range(0.6f, 1.0f);
        particles_.push_back(
            {origin, speed * Vec3(r * std::cos(a), y, r * std::sin(a)), 0.0f, startSize});
    }
    playing_ = burstCount > 0;
}

void ParticleSystem::Stop() {
    particles_.clear();
    playing_ = false;
}

void ParticleSystem::OnUpdate() {
    if (!playing_) return;
    const float dt = engine().time.deltaTime;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        // A lifetime of 0 jumps to the end size and avoids the division. With the defaults, age
        // 0.35 gives t = 0.5 and size 0.175.
        const float t = lifetime > 0.0f ? std::min(1.0f, p.age / lifetime) : 1.0f;
        p.size = startSize + (endSize - startSize) * t;
    }
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
    playing_ = !particles_.empty();
}

}  // namespace sky
