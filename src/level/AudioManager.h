// The sound player: plays short effects by sound number from its clip list, on the one
// audio source of its object (a new effect replaces the one playing).
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace sky {

class AudioManager : public Component {
  public:
    /// Effect clips by sound number (scene data; numbers 0 to 7).
    std::vector<const AudioClip*> clips;
    Ref<AudioSource> audioSource;

    void OnStart() override;
    void PlayThisSound(int num);
};

}  // namespace sky
