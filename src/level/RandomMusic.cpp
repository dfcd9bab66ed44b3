#include "level/RandomMusic.h"

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace sky {

namespace {
constexpr float kTrackSeconds = 60.0f;
}

void RandomMusic::OnStart() {
    audioSource = gameObject().GetComponent<AudioSource>();
    NewMusic();
}

void RandomMusic::OnUpdate() {
    timer += engine().time.deltaTime;
    if (timer > kTrackSeconds) NewMusic();
}

int32_t& RandomMusic::LastMusic() {
    // The manager outlives the scene, so the next scene's player knows the last track. A
    // scene without one (a developer's bench) keeps it here.
    if (GameManager* manager = GameManager::manager.get()) return manager->lastMusic;
    return ownLastMusic_;
}

void RandomMusic::NewMusic() {
    const int count = static_cast<int>(clips.size());
    if (count == 0 || !audioSource) return;  // a scene without tracks stays quiet
    int32_t& last = LastMusic();
    int n = engine().random().Range(0, count);
    // Step off the last track to a neighbour; with a single track there is no other.
    if (n == last && count > 1) n = n >= 1 ? n - 1 : n + 1;
    num = n;
    last = n;
    audioSource->clip = clips[static_cast<size_t>(n)];
    audioSource->Play();
    timer = 0.0f;
}

}  // namespace sky
