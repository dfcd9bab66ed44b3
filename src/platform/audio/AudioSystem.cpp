/*
 * Mirrors the scene's audio sources onto SDL_mixer channels. Construction opens a device and
 * settles the format that clips are converted to; after that each Sync pairs playing sources with
 * voices, each holding a channel of its own, sets their volumes, and starts or halts their sounds.
 * The voices, the channel flags and the cache of converted clips carry over between frames, so
 * conversions are reused and a source keeps its channel. The destructor halts the channels before
 * it frees the sample memory they read.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/engine/Log.h"

namespace sky {

namespace {

constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;  // 23 ms: short enough for effects to feel immediate
constexpr int kFirstChannels = 16;
constexpr float kHeadroomDb = 3.0f;

}  // namespace

struct AudioSystem::Impl {
    // One cached conversion. The chunk plays either from `bytes` or, when no conversion was
    // needed, straight from the clip's samples with `bytes` empty. Moving the struct keeps the
    // vector's buffer in place, so the chunk's pointer stays valid as the list grows.
    struct Converted {
        const AudioClip* clip;
        const int16_t* data;  // the clip's samples when converted, to notice a new clip
        size_t size;          // at an old address
        std::vector<uint8_t> bytes;
        Mix_Chunk* chunk;
    };
    // Ties a source to the channel it holds. `serial` is the Play count last acted on; it begins
    // at 0 and a played source's count is at least 1, so a new voice sees a change.
    struct Voice {
        Ref<AudioSource> source;
        int channel;
        uint64_t serial;
        bool seen;
    };

    explicit Impl(Engine& e) : engine(e) {}

    Engine& engine;
    bool open = false;
    bool audioInit = false;
    int deviceRate = kRate;
    Uint16 deviceFormat = AUDIO_S16SYS;
    int deviceChannels = 2;
    std::vector<Converted> converted;
    std::vector<Voice> voices;
    std::vector<bool> channelUsed;

    bool TryOpen() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LogWarning("audio: SDL audio does not start: ", SDL_GetError());
            return false;
        }
        audioInit = true;
        if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
            LogWarning("audio: no audio device opens (", SDL_GetCurrentAudioDriver(),
                       "): ", Mix_GetError());
            // Shuts the subsystem down again so that the next attempt selects its driver afresh:
            // SDL reads the driver hint when audio starts.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioInit = false;
            return false;
        }
        return true;
    }

    void Open() {
        open = TryOpen();
        if (!open) {
            // Silence is better than no game: SDL's dummy driver consumes the mix in real
            // time without a device.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            open = TryOpen();
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            if (open) LogWarning("audio: playing on the dummy driver, without sound");
        }
        if (!open) {
            LogError("audio: even the dummy audio driver fails; the game runs without sound");
            return;
        }
        int frequency = kRate, channels = 2;
        Uint16 format = AUDIO_S16SYS;
        if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
            deviceRate = frequency;
            deviceFormat = format;
            deviceChannels = channels;
        }
        channelUsed.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), false);
        LogDebug("audio: ", SDL_GetCurrentAudioDriver(), " at ", deviceRate, " Hz, ",
                 deviceChannels, " channels");
    }

    // The order matters: channels stop before the chunks go, and chunks go before the buffers they
    // point into, all while the mixer is still open.
    void Close() {
        if (!open) return;
        Mix_HaltChannel(-1);
        for (Converted& c : converted) Mix_FreeChunk(c.chunk);
        converted.clear();
        voices.clear();
        Mix_CloseAudio();
        if (audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = false;
    }

    // Returns the clip's playable chunk, converting it on a miss, or null if the clip is empty or
    // malformed or the library refuses it. A hit needs the same address, sample pointer and sample
    // count; contents are not compared.
    Mix_Chunk* ChunkFor(const AudioClip& clip) {
        for (Converted& c : converted)
            if (c.clip == &clip && c.data == clip.samples.data() && c.size == clip.samples.size())
                return c.chunk;
        // A clip at an address seen before is a new clip: forget the old conversion.
        converted.erase(std::remove_if(converted.begin(), converted.end(),
                                       [&](Converted& c) {
                                           if (c.clip != &clip) return false;
                                           // Freed inside the predicate, which runs once per
                                           // element, because after remove_if the tail holds
                                           // moved-from entries. SDL_mixer halts a channel still
                                           // playing the chunk.
                                           Mix_FreeChunk(c.chunk);
                                           return true;
                                       }),
                        converted.end());
        if (clip.samples.empty() || clip.channels < 1 || clip.sampleRate <= 0) return nullptr;

        SDL_AudioCVT cvt;
        int needed = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels),
                                       clip.sampleRate, deviceFormat,
                                       static_cast<Uint8>(deviceChannels), deviceRate);
        if (needed < 0) {
            LogError("audio: clip '", clip.name, "' cannot be converted: ", SDL_GetError());
            return nullptr;
        }
        Converted c{&clip, clip.samples.data(), clip.samples.size(), {}, nullptr};
        cvt.len = static_cast<int>(clip.samples.size() * sizeof(int16_t));
        if (needed == 0) {
            // Already in the device's format (the music tracks): play the clip's own samples
            // rather than a copy of a minute of stereo. Clips outlive the back end.
            auto* raw = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip.samples.data()));
            c.chunk = Mix_QuickLoad_RAW(raw, static_cast<Uint32>(cvt.len));
            if (!c.chunk) {
                LogError("audio: clip '", clip.name, "' cannot be loaded: ", Mix_GetError());
                return nullptr;
            }
            converted.push_back(std::move(c));
            return converted.back().chunk;
        }
        // SDL converts in place, so the buffer must hold the largest intermediate size, len times
        // len_mult; the result is then cut to len_cvt. For 1000 mono frames turned into 16-bit
        // stereo at the same rate, len is 2000 bytes and len_cvt 4000.
        c.bytes.resize(static_cast<size_t>(cvt.len) *
                       static_cast<size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(c.bytes.data(), clip.samples.data(), static_cast<size_t>(cvt.len));
        if (needed == 1) {
            cvt.buf = c.bytes.data();
            if (SDL_ConvertAudio(&cvt) != 0) {
                LogError("audio: clip '", clip.name, "' cannot be converted: ", SDL_GetError());
                return nullptr;
            }
            c.bytes.resize(static_cast<size_t>(cvt.len_cvt));
        } else {
            c.bytes.resize(static_cast<size_t>(cvt.len));
        }
        // The chunk points into our bytes and does not own them.
        c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
        if (!c.chunk) {
            LogError("audio: clip '", clip.name, "' cannot be loaded: ", Mix_GetError());
            return nullptr;
        }
        converted.push_back(std::move(c));
        return converted.back().chunk;
    }

    // Returns the lowest free channel, doubling the pool when all are taken: with 16 in use it
    // asks for 32 and hands out channel 16. If the library gives no more, the result is -1 and
    // Sync tries that source again next frame.
    int TakeChannel() {
        for (size_t i = 0; i < channelUsed.size(); ++i)
            if (!channelUsed[i]) {
                channelUsed[i] = true;
                return static_cast<int>(i);
            }
        int count = static_cast<int>(channelUsed.size());
        int grown = Mix_AllocateChannels(count * 2);
        channelUsed.resize(static_cast<size_t>(grown), false);
        if (grown <= count) return -1;
        channelUsed[static_cast<size_t>(count)] = true;
        return count;
    }

    void FreeChannel(int channel) {
        Mix_HaltChannel(channel);
        channelUsed[static_cast<size_t>(channel)] = false;
    }

    Voice* Find(const AudioSource& source) {
        for (Voice& v : voices)
            if (v.source.get() == &source) return &v;
        return nullptr;
    }

    // Marks and sweeps: all voices start unseen, active sources mark theirs, and a voice left
    // unmarked loses its channel. A one-shot that has ended keeps its voice while its source stays
    // enabled, so a new Play reuses the same channel.
    void Sync() {
        if (!open) return;
        const AudioMixer* mixer = engine.GetSubsystem<AudioMixer>();
        for (Voice& v : voices) v.seen = false;
        for (AudioSource* source : engine.FindObjectsOfType<AudioSource>()) {
            if (!source->isActiveAndEnabled()) continue;  // a disabled source is silent
            const bool wanted = source->isPlaying();
            Voice* voice = Find(*source);
            if (!voice) {
                if (!wanted) continue;
                int channel = TakeChannel();
                if (channel < 0) continue;
                voices.push_back({Ref<AudioSource>(source), channel, 0, false});
                voice = &voices.back();
            }
            voice->seen = true;
            // Set before the clip starts, because a reused channel still has its previous owner's
            // volume, and repeated each frame so that mixer changes are heard.
            Mix_Volume(voice->channel, ChannelVolume(SourceGain(*source, mixer)));
            // A clip still being made (no samples yet: the music is synthesised after the
            // first frame) is not counted as started, so it starts once it has them.
            if (wanted && source->playSerial() != voice->serial &&
                !(source->clip && source->clip->samples.empty())) {
                // Recorded before ChunkFor can fail, so a clip that cannot be loaded is tried once
                // per Play, not every frame. `wanted` implies a non-null clip, since isPlaying
                // checks it.
                voice->serial = source->playSerial();
                if (Mix_Chunk* chunk = ChunkFor(*source->clip))
                    Mix_PlayChannel(voice->channel, chunk, source->loop ? -1 : 0);
            } else if (!wanted && Mix_Playing(voice->channel)) {
                Mix_HaltChannel(voice->channel);
            }
        }
        // Sources gone, deactivated or disabled since the last frame.
        voices.erase(std::remove_if(voices.begin(), voices.end(),
                                    [&](Voice& v) {
                                        if (v.seen) return false;
                                        // Needs only the channel number, as the source may already
                                        // be gone.
                                        FreeChannel(v.channel);
                                        return true;
                                    }),
                     voices.end());
    }
};

AudioSystem::AudioSystem(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    impl_->Open();
}

AudioSystem::~AudioSystem() {
    impl_->Close();
}

bool AudioSystem::open() const {
    return impl_->open;
}

std::string AudioSystem::driver() const {
    const char* name = impl_->open ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

void AudioSystem::Sync() {
    impl_->Sync();
}

float AudioSystem::SourceGain(const AudioSource& source, const AudioMixer* mixer) {
    float group = mixer ? mixer->GroupGain(source.group) : 1.0f;
    return group * std::clamp(source.volume, 0.0f, 1.0f);
}

int AudioSystem::ChannelVolume(float gain) {
    // +3 dB is a gain of about 1.4125, which maps to 128. A gain of 1 gives 128 / 1.4125, rounded
    // to 91; anything louder than +3 dB is clamped to 128.
    static const float fullScale = AudioMixer::DecibelsToGain(kHeadroomDb);
    if (!(gain > 0.0f)) return 0;
    long volume = std::lround(gain / fullScale * MIX_MAX_VOLUME);
    return static_cast<int>(std::clamp<long>(volume, 0, MIX_MAX_VOLUME));
}

bool AudioSystem::IsSounding(const AudioSource& source) const {
    Impl::Voice* v = impl_->Find(source);
    return v && Mix_Playing(v->channel) != 0;
}

int AudioSystem::VolumeOf(const AudioSource& source) const {
    Impl::Voice* v = impl_->Find(source);
    // Passing -1 asks for the channel's volume without changing it.
    return v ? Mix_Volume(v->channel, -1) : -1;
}

int AudioSystem::voiceCount() const {
    return static_cast<int>(impl_->voices.size());
}

AudioSystem& AddAudioSystem(Engine& engine) {
    return engine.AddSubsystem(std::make_unique<AudioSystem>(engine));
}

}  // namespace sky
