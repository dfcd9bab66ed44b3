// MixBuffer: a float sample buffer that notes and effects are mixed into before it becomes
// a 16-bit clip.
//
// A looping buffer wraps: whatever rings past its end (a note's release, an echo) is added
// at its start, so the clip loops without a seam. Stereo buffers are interleaved L R.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace sky {

class MixBuffer {
  public:
    MixBuffer(int sampleRate, int channels, int64_t frames, bool loop);

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    int64_t frames() const { return frames_; }
    bool loop() const { return loop_; }
    std::vector<float>& samples() { return data_; }
    const std::vector<float>& samples() const { return data_; }

    /// Adds a mono signal from frame `start` at `gain`, panned (-1 left, 0 centre, 1 right;
    /// equal power) in a stereo buffer. If `shape` is given, each frame is also scaled by
    /// shape[frame % shape.size()] (a gain curve repeating every beat: the pads' pumping).
    /// Frames past the end wrap in a looping buffer and are dropped otherwise.
    void Add(const std::vector<float>& mono, int64_t start, float gain, float pan = 0.0f,
             const std::vector<float>* shape = nullptr);
    /// Adds another buffer of the same shape, scaled.
    void AddBuffer(const MixBuffer& other, float gain);

    /// Adds the echoes of `send` (its channels summed) at `gain`: a ping-pong delay (left,
    /// then right) whose repeats fall by `feedback` and lose treble above `dampHz`. A
    /// looping buffer is run through its own end first, so that the echoes at the start
    /// are the ones its end leaves ringing. `send` has this buffer's length.
    void AddEchoes(const MixBuffer& send, float delaySeconds, float feedback, float dampHz,
                   float gain);

    float Peak() const;
    float Rms() const;

    /// The buffer as 16-bit PCM, scaled by `gain`. Peaks above `limit` x 0.7 are bent
    /// smoothly so that nothing passes `limit` (a fraction of full scale).
    AudioClip ToClip(std::string name, float gain = 1.0f, float limit = 0.98f) const;

  private:
    int sampleRate_;
    int channels_;
    int64_t frames_;
    bool loop_;
    std::vector<float> data_;
};

}  // namespace sky
