#include "level/AudioManager.h"

#include "platform/engine/GameObject.h"

namespace sky {

void AudioManager::OnStart() {
    audioSource = gameObject().GetComponent<AudioSource>();
}

void AudioManager::PlayThisSound(int num) {
    // A number without a clip, or a player without a source, plays nothing rather than
    // reading past the list.
    if (!audioSource || num < 0 || num >= static_cast<int>(clips.size())) return;
    audioSource->clip = clips[static_cast<size_t>(num)];
    audioSource->Play();
}

}  // namespace sky
