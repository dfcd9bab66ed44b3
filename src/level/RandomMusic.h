// The music player: plays the scene's music tracks in a shuffled order on the audio source
// of its object, and moves to another track every 60 seconds of game time (the timer
// stands still while the game is paused). The same track never starts twice in a row,
// also across a scene change: the last track started is kept on the game manager.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace sky {

class RandomMusic : public Component {
  public:
    /// The tracks (scene data; at least two).
    std::vector<const AudioClip*> clips;
    Ref<AudioSource> audioSource;
    /// The track playing now.
    int num = 0;
    /// Seconds of game time since the current track started.
    float timer = 0.0f;

    void OnStart() override;
    void OnUpdate() override;
    /// Starts the next track: a random one, moved to its neighbour if it was the last.
    void NewMusic();

  private:
    /// The game manager's `lastMusic`, or this player's own in a scene without a manager.
    int32_t& LastMusic();
    int32_t ownLastMusic_ = -1;
};

}  // namespace sky
