// AudioSystem: the sound back end of windowed runs, over SDL_mixer.
//
// At the end of every frame it makes the library's channels match the live AudioSource
// components: a source that was played gets a channel and its clip starts (again, at each
// new Play); a looping source loops; a source that is stopped, disabled, deactivated or
// removed falls silent. Each channel's volume is the source's group gain ("musVol" or
// "fxVol" from the AudioMixer subsystem, in dB) times the source's volume.
//
// Headless runs have no AudioSystem: the sources just hold their state. If no audio device
// opens, the system falls back to SDL's dummy driver, so the game runs on, silently.
//
// Clips are converted to the device's format at their first play and kept, keyed by the
// clip: clips must outlive the AudioSystem (the sound bank is created before the engine).
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

namespace sky {

class AudioSystem : public Subsystem {
  public:
    /// Opens the audio device, or the dummy driver if none opens.
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// A device (real or dummy) is open; false only if even the dummy driver failed.
    bool open() const;
    /// SDL's name of the driver in use ("pulseaudio", "alsa", "dummy", ...), or "".
    std::string driver() const;

    void EndFrame() override { Sync(); }
    /// Brings the channels in line with the sources now (EndFrame does this every frame).
    void Sync();

    /// Gain a source plays at: its group's gain in `mixer` (1 without a mixer) times its
    /// volume (0 to 1).
    static float SourceGain(const AudioSource& source, const AudioMixer* mixer);
    /// The library's channel volume (0 to 128) for a gain. The mixer's loudest setting,
    /// +3 dB, is full volume, so 0 dB leaves 3 dB of headroom.
    static int ChannelVolume(float gain);

    // What the back end is doing, for tests and diagnostics.
    /// The source's channel is sounding now.
    bool IsSounding(const AudioSource& source) const;
    /// The volume (0 to 128) of the source's channel, or -1 if it has none.
    int VolumeOf(const AudioSource& source) const;
    /// Sources holding a channel.
    int voiceCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Adds the audio back end to a windowed run's engine and returns it.
AudioSystem& AddAudioSystem(Engine& engine);

}  // namespace sky
