#include "level/AudioManager.h"

#include "platform/engine/GameObject.h"

namespace sky {

void AudioManager::OnStart() { audioSource = gameObject().GetComponent<AudioSource>(); }

void AudioManager::PlayThisSound(int num) {
    audioSource->clip = clips[static_cast<size_t>(num)];
    audioSource->Play();
}

}  // namespace sky
