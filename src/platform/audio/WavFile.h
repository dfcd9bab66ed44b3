// WavFile: 16-bit PCM WAV encoding of audio clips, to listen to the synthesised sounds
// (skyswing --dump-sounds) and to hand clips to the mixer library in a format it reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace sky {

class WavFile {
  public:
    /// The clip as the bytes of a RIFF/WAVE file (little-endian 16-bit PCM).
    static std::vector<uint8_t> Encode(const AudioClip& clip);
    /// Reads 16-bit PCM WAV bytes; false with `error` set if they are not that.
    static bool Decode(const std::vector<uint8_t>& bytes, AudioClip& clip, std::string& error);
    /// Writes the clip to `path`; false with `error` set if the file cannot be written.
    static bool Write(const AudioClip& clip, const std::string& path, std::string& error);
    /// Reads a file written by Write.
    static bool Read(const std::string& path, AudioClip& clip, std::string& error);
};

}  // namespace sky
