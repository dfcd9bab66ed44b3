// SoundBank: every sound of the game, synthesised once at start-up and kept by name.
//
// Clips (mono effects, stereo music, 44.1 kHz 16-bit):
//   "effect0"  pizza taken, power bought        "webShot"     a strand leaves the hand
//   "effect1"  booster bought                   "flyCapsule"  fly mode begins
//   "effect2"  coin, multiplier stage, no coins "finishCry"   the spider's cry at the end
//   "effect4"  air jump                         "music0", "music1"  looping music tracks
//   "effect7"  coil spring
// Sound numbers 3, 5 and 6 are never played, so they have no clip.
//
// The bank must outlive every audio source pointing at its clips: make it an engine
// subsystem (subsystems outlive every object) or create it before the engine. Headless runs
// need no bank; scene builders leave clips empty when there is none.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"

namespace sky {

// The sample rate every synthesised clip, effect or music, is made at.
inline constexpr int kSynthRate = 44100;

/// One music track made a piece at a time, to the very same samples as at once: the buffers
/// and the notes written down, then the notes rendered a few at a time, the echoes, and the
/// levelled clip. A page makes a piece between its frames.
class MusicSynthesis {
  public:
    /// Track 0 ("music0") or 1 ("music1").
    explicit MusicSynthesis(int track);
    ~MusicSynthesis();
    MusicSynthesis(const MusicSynthesis&) = delete;
    MusicSynthesis& operator=(const MusicSynthesis&) = delete;

    /// Does pieces of the work until about `budgetMs` have gone (at least one piece; the
    /// longest, a track's buffers, its echoes, its level or its clip, take some tens of
    /// milliseconds in a release build). True once the clip is made.
    bool Step(double budgetMs);
    bool done() const { return stage_ == Stage::Done; }
    /// The finished clip (once done), moved out.
    AudioClip TakeClip();

    /// The whole track at once.
    static AudioClip Make(int track);

  private:
    enum class Stage { Compose, Notes, Echoes, Level, Master, Done };
    struct Work;
    int track_;
    Stage stage_ = Stage::Compose;
    std::unique_ptr<Work> work_;
    AudioClip clip_;
};

class SoundBank : public Subsystem {
  public:
    /// When the music tracks are made. Later leaves them empty (their clips exist, with no
    /// samples) for SynthesiseNextTrack, so that a page's first frame does not wait for them;
    /// a source playing an empty track starts once it is filled. Background makes them on a
    /// thread of their own, and the bank fills each clip at the end of the first frame after
    /// its track is done (the window's first frame waits only for the effects).
    enum class MusicTiming { AtStart, Later, Background };

    /// Synthesises every clip (with MusicTiming::Later every effect): a few hundred milliseconds
    /// at most in a release build, most of it the music. With `effectsLater` the effects'
    /// clips are left empty too, for SynthesiseEffectsNow (a page builds itself a step a
    /// frame).
    explicit SoundBank(MusicTiming music = MusicTiming::AtStart, bool effectsLater = false);
    /// Stops music still being made in the background (its thread ends before this returns).
    ~SoundBank() override;
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    /// Fills the clips of tracks the background has finished (on the engine's thread).
    void EndFrame() override;

    /// Fills the effects' clips left empty by the constructor, in place. Returns false when
    /// they were made already.
    bool SynthesiseEffectsNow();
    /// Fills the first music track still empty. Returns false when none was left.
    bool SynthesiseNextTrack();
    /// Works on the first music track still empty for about `budgetMs` (see
    /// MusicSynthesis::Step), filling its clip once it is done. Returns false when none was
    /// left.
    bool SynthesiseMusicFor(double budgetMs);
    /// Every music track has its samples.
    bool musicReady() const;
    /// When this bank makes its music (as it was made with).
    MusicTiming musicTiming() const { return musicTiming_; }

    /// The clip called `name`, or nullptr.
    const AudioClip* Get(std::string_view name) const;
    /// Clips by sound number for AudioManager::clips: 8 entries, 3, 5 and 6 empty.
    std::vector<const AudioClip*> Effects() const;
    /// The music tracks for RandomMusic::clips, in track order.
    std::vector<const AudioClip*> Music() const;
    const std::vector<std::unique_ptr<AudioClip>>& clips() const { return clips_; }
    /// Wall-clock seconds the synthesis took (the tracks made later included).
    double buildSeconds() const { return buildSeconds_; }

    /// Writes every clip as `dir`/<name>.wav (16-bit PCM), creating `dir` if needed.
    /// False with `error` set if a file cannot be written.
    bool Dump(const std::string& dir, std::string& error) const;

    /// Effect and music tracks, synthesised (SoundBank_effects.cpp, SoundBank_music.cpp).
    static std::vector<AudioClip> SynthesiseEffects();
    static AudioClip SynthesiseMusic0();
    static AudioClip SynthesiseMusic1();

  private:
    void Keep(AudioClip clip);
    AudioClip* Track(std::string_view name);
    static AudioClip SynthesiseTrack(int n);

    std::vector<std::unique_ptr<AudioClip>> clips_;
    MusicTiming musicTiming_;
    double buildSeconds_ = 0.0;
    std::unique_ptr<MusicSynthesis> making_;  // SynthesiseMusicFor's track under way
    int makingTrack_ = -1;

    // Background music: the thread, and the tracks it has finished that no clip holds yet.
    std::thread worker_;
    std::atomic<bool> dropped_{false};  // the worker stops at its next piece
    std::mutex madeMutex_;
    std::vector<AudioClip> made_;
    double madeSeconds_ = 0.0;
};

/// The bank's clip `name` when the engine has a bank, else nullptr (headless runs are silent).
const AudioClip* SoundClip(Engine& engine, std::string_view name);
/// The bank's clips by sound number, or eight empty entries without a bank.
std::vector<const AudioClip*> SoundEffects(Engine& engine);

/// Adds the scene's music player ("Music": a looping music-group source and RandomMusic
/// over the bank's tracks) when the engine has a bank; headless scenes get none.
void AddMusicPlayer(Engine& engine);

/// `skyswing --dump-sounds DIR`: synthesises the bank, writes it to DIR and prints one line
/// per clip (name, length, peak and RMS in dBFS). Returns the process exit code.
int DumpSounds(const std::string& dir);

}  // namespace sky
