// An audio source on a scene object: one clip at a time, played once or looped, routed to
// a mixer group ("music" or "fx") whose exposed volume parameter it follows.
//
// The source only holds what should be heard; the audio back end (none when headless)
// reads it each frame and mixes it. A new Play restarts the source with its current clip.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/Component.h"

namespace sky {

class AudioSource : public Component {
  public:
    const AudioClip* clip = nullptr;
    bool loop = false;
    float volume = 1.0f;
    MixerGroup group = MixerGroup::Effects;

    void Play();
    void Stop();
    /// Playing now: started, not stopped, and (unless looping) not past the clip's end.
    bool isPlaying() const;
    /// Counts every Play; the back end restarts its voice when this changes.
    uint64_t playSerial() const { return playSerial_; }
    /// Unscaled engine time at the last Play, in seconds.
    double startedAt() const { return startedAt_; }

    void OnDisable() override { Stop(); }

  private:
    uint64_t playSerial_ = 0;
    double startedAt_ = 0.0;
    bool playing_ = false;
};

}  // namespace sky
