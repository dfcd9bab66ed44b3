/*
 * Owns the game's synthesised clips and fills them either at construction or later, without ever
 * moving a clip object once it is kept. The constructor creates every named clip, some perhaps
 * without samples; the later steps find a clip by name and replace its contents in place, so
 * pointers handed out early stay good. Empty `samples` is the mark of a clip still to be made. In
 * background mode a worker thread leaves finished tracks in `made_`, and `EndFrame` moves them
 * into the clips, so the clips themselves are touched only on the engine's thread. The free
 * functions at the end reach the bank through the engine, except the dump, which builds its own.
 */
#include "look/SoundBank.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <system_error>

#include "level/RandomMusic.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/WavFile.h"
#include "platform/engine/GameObject.h"

namespace sky {

namespace {
const char* const kTracks[] = {"music0", "music1"};
// SynthesiseEffects' clips, in its order.
const char* const kEffects[] = {"effect0", "effect1", "effect2",    "effect4",
                                "effect7", "webShot", "flyCapsule", "finishCry"};

// The music's float buffers are freed into this thread's malloc arena, which keeps them
// (tens of megabytes) for reuse that never comes: hand the pages back to the system.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Success is judged by `ec` and not by the return value of `create_directories`, which is also
// false when the folder already exists.
bool MakeFolder(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) error = "cannot create " + dir + ": " + ec.message();
    return !ec;
}

// The steady clock is used because it never jumps when the system time is changed.
double SecondsSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}
}  // namespace

SoundBank::SoundBank(MusicTiming music, bool effectsLater) : musicTiming_(music) {
    auto begin = std::chrono::steady_clock::now();
    if (effectsLater) {
        // These names must match the ones `SynthesiseEffects` gives its clips:
        // `SynthesiseEffectsNow` pairs them by name, and a made clip without a partner is dropped.
        for (const char* name : kEffects) {
            AudioClip effect;
            effect.name = name;
            effect.channels = 1;
            Keep(std::move(effect));
        }
    } else {
        for (AudioClip& clip : SynthesiseEffects()) Keep(std::move(clip));
    }
    for (const char* name : kTracks) {
        AudioClip track;
        track.name = name;
        track.channels = 2;
        Keep(std::move(track));
    }
    // This assigns, while the synthesis calls add to the total, so it has to come before the loop
    // below.
    buildSeconds_ = SecondsSince(begin);
    // Runs two tracks and then a third call that returns false. It ends only because a synthesised
    // track has samples and so no longer counts as empty.
    if (music == MusicTiming::AtStart)
        while (SynthesiseNextTrack()) {
        }
    if (music == MusicTiming::Background)
        worker_ = std::thread([this] {
            for (int n = 0; n < 2; ++n) {
                auto start = std::chrono::steady_clock::now();
                // A piece at a time, so that a bank dropped early (the game closed in its
                // first moments) is not kept waiting for music nobody will hear.
                MusicSynthesis synthesis(n);
                // A budget of 0 still does one piece per call, so the work moves on and `dropped_`
                // is looked at between pieces.
                while (!synthesis.Step(0.0))
                    if (dropped_.load(std::memory_order_relaxed)) return;
                AudioClip track = synthesis.TakeClip();
                // `EndFrame` finds the clip to fill by this name.
                track.name = kTracks[n];
                const double took = SecondsSince(start);
                // Locked only to hand over the finished track, so a frame never waits on the
                // synthesis itself. The time goes through `madeSeconds_` because `buildSeconds_`
                // is read without the lock.
                std::lock_guard<std::mutex> lock(madeMutex_);
                made_.push_back(std::move(track));
                madeSeconds_ += took;
            }
            ReturnFreedMemory();
        });
}

// The flag is set before the join, or the join would wait for both tracks. The join has to happen
// here: the mutex and `made_` are declared after `worker_` and so are destroyed before it, and
// destroying a thread that is still joinable ends the program.
SoundBank::~SoundBank() {
    dropped_ = true;
    if (worker_.joinable()) worker_.join();
}

// A track that was filled some other way in the meantime keeps its samples, and the background's
// copy is thrown away by the `clear`.
void SoundBank::EndFrame() {
    std::lock_guard<std::mutex> lock(madeMutex_);
    for (AudioClip& track : made_)
        // The clip object stays where it is: sources already point at it.
        if (AudioClip* clip = Track(track.name); clip && clip->samples.empty())
            *clip = std::move(track);
    made_.clear();
    buildSeconds_ += madeSeconds_;
    madeSeconds_ = 0.0;
}

// `n` must be 0 or 1, as it also indexes `kTracks`.
AudioClip SoundBank::SynthesiseTrack(int n) {
    AudioClip track = n == 0 ? SynthesiseMusic0() : SynthesiseMusic1();
    track.name = kTracks[n];
    return track;
}

// The writable twin of `Get`, kept private so that callers outside only see const clips.
AudioClip* SoundBank::Track(std::string_view name) {
    for (const auto& clip : clips_)
        if (clip->name == name) return clip.get();
    return nullptr;
}

// Makes one whole track per call and blocks until it is done.
bool SoundBank::SynthesiseNextTrack() {
    for (int n = 0; n < 2; ++n) {
        // The clip object stays where it is: sources already point at it.
        AudioClip* track = Track(kTracks[n]);
        if (!track || !track->samples.empty()) continue;
        auto begin = std::chrono::steady_clock::now();
        *track = SynthesiseTrack(n);
        buildSeconds_ += SecondsSince(begin);
        return true;
    }
    return false;
}

bool SoundBank::SynthesiseEffectsNow() {
    // The first effect stands for all of them, since they are filled together.
    const AudioClip* first = Get(kEffects[0]);
    if (!first || !first->samples.empty()) return false;
    auto begin = std::chrono::steady_clock::now();
    for (AudioClip& made : SynthesiseEffects())
        // The clip objects stay where they are: sources already point at them.
        if (AudioClip* clip = Track(made.name)) *clip = std::move(made);
    buildSeconds_ += SecondsSince(begin);
    return true;
}

// The half-made track lives in `making_` between calls. The call that finishes the last track
// still returns true; only the next one returns false.
bool SoundBank::SynthesiseMusicFor(double budgetMs) {
    for (int n = 0; n < 2; ++n) {
        // The clip object stays where it is: sources already point at it.
        AudioClip* track = Track(kTracks[n]);
        if (!track || !track->samples.empty()) continue;
        // Also true when the track under way was filled by another call: its synthesis is then
        // replaced by one for the track still empty.
        if (makingTrack_ != n) {
            making_ = std::make_unique<MusicSynthesis>(n);
            makingTrack_ = n;
        }
        auto begin = std::chrono::steady_clock::now();
        if (making_->Step(budgetMs)) {
            *track = making_->TakeClip();
            track->name = kTracks[n];
            // Frees the working buffers now, not when the next track starts.
            making_.reset();
            makingTrack_ = -1;
        }
        buildSeconds_ += SecondsSince(begin);
        return true;
    }
    return false;
}

// In background mode this turns true only after `EndFrame` has moved the tracks in, not when the
// worker finishes.
bool SoundBank::musicReady() const {
    for (const char* name : kTracks) {
        const AudioClip* track = Get(name);
        if (!track || track->samples.empty()) return false;
    }
    return true;
}

// Each clip has its own allocation, so growing `clips_` moves the pointers and not the clips.
void SoundBank::Keep(AudioClip clip) {
    clips_.push_back(std::make_unique<AudioClip>(std::move(clip)));
}

const AudioClip* SoundBank::Get(std::string_view name) const {
    for (const auto& clip : clips_)
        if (clip->name == name) return clip.get();
    return nullptr;
}

std::vector<const AudioClip*> SoundBank::Effects() const {
    std::vector<const AudioClip*> effects(8, nullptr);
    // Numbers without a clip find nothing and stay nullptr, which keeps each sound at its own
    // index.
    for (int n = 0; n < 8; ++n) effects[static_cast<size_t>(n)] = Get("effect" + std::to_string(n));
    return effects;
}

std::vector<const AudioClip*> SoundBank::Music() const {
    return {Get("music0"), Get("music1")};
}

// Stops at the first file that fails, leaving those already written. Clips still empty are passed
// to the writer too.
bool SoundBank::Dump(const std::string& dir, std::string& error) const {
    if (!MakeFolder(dir, error)) return false;
    for (const auto& clip : clips_) {
        std::string path = (std::filesystem::path(dir) / (clip->name + ".wav")).string();
        if (!WavFile::Write(*clip, path, error)) return false;
    }
    return true;
}

int DumpSounds(const std::string& dir) {
    // A folder that cannot be made is reported at once, not after the whole bank is made.
    std::string error;
    if (!MakeFolder(dir, error)) {
        std::fprintf(stderr, "skyswing: %s\n", error.c_str());
        return 1;
    }
    // The defaults make effects and music before the constructor returns, so the dump finds every
    // clip filled.
    SoundBank bank;
    if (!bank.Dump(dir, error)) {
        std::fprintf(stderr, "skyswing: %s\n", error.c_str());
        return 1;
    }
    // Zero has no logarithm, so silence prints as -999. Half of full scale, 0.5, gives -6.0.
    auto dbfs = [](double v) { return v > 0.0 ? 20.0 * std::log10(v) : -999.0; };
    std::printf("synthesised %zu clips in %.0f ms, written to %s\n", bank.clips().size(),
                bank.buildSeconds() * 1000.0, dir.c_str());
    for (const auto& clip : bank.clips()) {
        double peak = 0.0, sum = 0.0;
        for (int16_t s : clip->samples) {
            // Dividing by 32768 maps the lowest 16-bit value to exactly -1, so no peak reads above
            // 0 dBFS.
            double v = s / 32768.0;
            peak = std::max(peak, std::fabs(v));
            sum += v * v;
        }
        double rms = clip->samples.empty() ? 0.0 : std::sqrt(sum / clip->samples.size());
        std::printf("  %-11s %7.3f s  %d ch  peak %6.1f dBFS  rms %6.1f dBFS\n", clip->name.c_str(),
                    clip->length(), clip->channels, dbfs(peak), dbfs(rms));
    }
    return 0;
}

const AudioClip* SoundClip(Engine& engine, std::string_view name) {
    const SoundBank* bank = engine.GetSubsystem<SoundBank>();
    return bank ? bank->Get(name) : nullptr;
}

std::vector<const AudioClip*> SoundEffects(Engine& engine) {
    const SoundBank* bank = engine.GetSubsystem<SoundBank>();
    return bank ? bank->Effects() : std::vector<const AudioClip*>(8, nullptr);
}

void AddMusicPlayer(Engine& engine) {
    const SoundBank* bank = engine.GetSubsystem<SoundBank>();
    if (!bank) return;
    GameObject& obj = engine.CreateObject("Music");
    auto& source = obj.AddComponent<AudioSource>();
    source.group = MixerGroup::Music;
    source.loop = true;
    auto& music = obj.AddComponent<RandomMusic>();
    // These are pointers, not samples, so the player can be set up before the tracks are made.
    music.clips = bank->Music();
    music.audioSource = &source;
}

}  // namespace sky
