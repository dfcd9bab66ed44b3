// The music player: plays the scene's music tracks in a shuffled order on the audio source
// of its object, and moves to another track every 60 seconds of game time (the timer
// stands still while the game is paused). The same track never starts twice in a row,
// also across a scene change: the last track started is kept on the game manager.
#pragma once

#include <functional>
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

    /// Where the index of the last track started lives: the game manager's `lastMusic`,
    /// which outlives the scene. Scene data sets it; without it the player keeps its own
    /// (and forgets it with its scene).
    std::function<int&()> lastMusicStore;

    void OnStart() override;
    void OnUpdate() override;
    /// Starts the next track: a random one, moved to its neighbour if it was the last.
    void NewMusic();

  private:
    int& LastMusic();
    int ownLastMusic_ = -1;
};

}  // namespace sky
