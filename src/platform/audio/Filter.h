// Filter: a state-variable filter (trapezoidal form) giving low-, band- and high-pass
// outputs of one input. It stays stable for any cutoff below Nyquist, so the synthesiser
// can sweep it freely (web-shot zips, formants of the finish cry, pad brightness).
#pragma once

namespace sky {

class Filter {
  public:
    struct Out {
        float low, band, high;
    };

    /// `q` 0.5 is soft, 0.707 flat, larger values ring at the cutoff.
    void Set(float cutoffHz, float sampleRate, float q = 0.707f);
    Out Process(float x) {
        float v3 = x - ic2_;
        float v1 = a1_ * ic1_ + a2_ * v3;
        float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }
    void Reset() { ic1_ = ic2_ = 0.0f; }

  private:
    float k_ = 1.414f, a1_ = 1.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

}  // namespace sky
