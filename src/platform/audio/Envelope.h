// Envelope: an attack-decay-sustain-release loudness curve, one value per sample.
//
// Attack is a straight rise; decay and release are exponential, given as the time to fall
// by 60 dB, which is how long a note audibly rings. A note ends cleanly when `done`.
#pragma once

namespace sky {

class Envelope {
  public:
    /// Times in seconds; `sustain` is a level in [0, 1].
    Envelope(float attack, float decay, float sustain, float release, float sampleRate);

    float Next() {
        float out = level_;
        switch (stage_) {
            case Stage::Attack:
                level_ += attackStep_;
                if (level_ >= 1.0f) {
                    level_ = 1.0f;
                    stage_ = Stage::Decay;
                }
                break;
            case Stage::Decay:
                level_ = sustain_ + (level_ - sustain_) * decayCoef_;
                break;
            case Stage::Release:
                level_ *= releaseCoef_;
                break;
        }
        return out;
    }
    /// Multiplies `count` samples of `out` by the envelope and `gain`, releasing at sample
    /// `releaseAt` of the block if that is within it (the block form of Next).
    void Apply(float* out, int count, float gain, int releaseAt = -1);
    /// Starts the release from whatever level the envelope has reached.
    void Release();
    bool releasing() const { return stage_ == Stage::Release; }
    /// Fallen 80 dB into its release (or sustain 0 and decayed that far).
    bool done() const { return level_ < 1e-4f && stage_ != Stage::Attack; }
    float level() const { return level_; }

  private:
    enum class Stage { Attack, Decay, Release };
    Stage stage_ = Stage::Attack;
    float level_ = 0.0f;
    static constexpr int kBlock = 32;
    float attackStep_;
    float decayCoef_;
    float releaseCoef_;
    float sustain_;
    // Powers 0..kBlock of the decay and release factors: a whole block of an exponential
    // segment at once, with no chain from sample to sample.
    float decayPow_[kBlock + 1];
    float releasePow_[kBlock + 1];
};

}  // namespace sky
