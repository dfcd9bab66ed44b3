// A sound held in memory: 16-bit PCM samples at a sample rate, mono or interleaved stereo.
// Clips are synthesised at start-up and shared; audio sources point at them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sky {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / sampleRate : 0.0f; }
};

}  // namespace sky
