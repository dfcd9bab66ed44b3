/*
 * Converts clips to and from 16-bit PCM WAV, in memory and on disk. Encode writes a fixed 44-byte
 * header and the samples; Decode walks the chunks, so it also accepts files with other chunks in
 * between. Write and Read wrap these two with file access. Failures are reported by a false return
 * and a message in `error`.
 */
#include "platform/audio/WavFile.h"

#include <cstring>
#include <fstream>

#include "platform/storage/Storage.h"

namespace sky {

namespace {

// WAV numbers are little-endian; writing them a byte at a time makes the result independent of the
// host's byte order.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

uint32_t Get16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t* p) {
    return Get16(p) | (Get16(p + 2) << 16);
}

}  // namespace

std::vector<uint8_t> WavFile::Encode(const AudioClip& clip) {
    const uint32_t channels = static_cast<uint32_t>(clip.channels > 0 ? clip.channels : 1);
    const uint32_t rate = static_cast<uint32_t>(clip.sampleRate > 0 ? clip.sampleRate : 44100);
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts everything after this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of the data
    // chunk's header, then the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, channels);
    Put32(out, rate);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    Put32(out, rate * channels * 2);
    Put16(out, channels * 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : clip.samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

// Fills `clip` as it goes, so a failure after the format chunk leaves the new channel count and
// rate beside the old samples. The clip's name is not touched.
bool WavFile::Decode(const std::vector<uint8_t>& bytes, AudioClip& clip, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = Get32(chunk + 4);
        // Compared by subtraction, which the loop condition keeps from going below zero; adding
        // `size` to `pos` instead could overflow where size_t has 32 bits.
        if (size > bytes.size() - pos - 8) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Field offsets include the chunk's 8-byte header: format at 8, channels at 10, rate
            // at 12, bits at 22. The size test comes first so that the others read inside the
            // chunk.
            if (size < 16 || Get16(chunk + 8) != 1 || Get16(chunk + 22) != 16) {
                error = "only 16-bit PCM is read";
                return false;
            }
            clip.channels = static_cast<int>(Get16(chunk + 10));
            clip.sampleRate = static_cast<int>(Get32(chunk + 12));
            if (clip.channels < 1 || clip.channels > 8 || clip.sampleRate <= 0) {
                error = "bad channel count or sample rate";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "sample data before the format chunk";
                return false;
            }
            // An odd last byte is dropped by the division.
            clip.samples.resize(size / 2);
            for (size_t i = 0; i < clip.samples.size(); ++i)
                clip.samples[i] = static_cast<int16_t>(Get16(chunk + 8 + 2 * i));
            // Stops at the first data chunk; whatever follows is ignored.
            return true;
        }
        // Chunks are padded to an even length that `size` does not count: a 5-byte chunk moves the
        // position by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    error = "no sample data";
    return false;
}

bool WavFile::Write(const AudioClip& clip, const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes = Encode(clip);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so this one test covers both the open and
    // the write.
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WavFile::Read(const std::string& path, AudioClip& clip, std::string& error) {
    // In one read, not a byte at a time through a stream; no clip of ours is near the cap.
    constexpr size_t kMostWavBytes = 256u << 20;
    std::vector<uint8_t> bytes;
    if (!Storage::ReadFile(path, bytes, error, kMostWavBytes)) return false;
    if (!Decode(bytes, clip, error)) {
        // Decode knows only bytes, so the path is put in front of its message here.
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace sky
