/*
 * Accumulates float samples from many sources, then converts the sum to 16-bit PCM. Add lays mono
 * signals in by frame position, AddBuffer sums whole buffers, and AddEchoes runs a separate send
 * buffer through a two-line delay. Nothing is limited while mixing, so sums may go far beyond 1;
 * ToClip alone bends them into range, on a copy, and leaves the mix as it was. The loop flag set
 * at construction decides whether positions past the end wrap or are dropped.
 */
#include "platform/audio/MixBuffer.h"

#include <algorithm>
#include <cmath>

namespace sky {

// The sample store is sized from the clamped members, not the raw arguments, which works because
// frames_ and channels_ are declared before data_ and so are initialised first. A negative length
// gives an empty buffer.
MixBuffer::MixBuffer(int sampleRate, int channels, int64_t frames, bool loop)
    : sampleRate_(sampleRate),
      channels_(std::clamp(channels, 1, 2)),
      frames_(std::max<int64_t>(frames, 0)),
      loop_(loop),
      data_(static_cast<size_t>(frames_ * channels_), 0.0f) {}

void MixBuffer::Add(const std::vector<float>& mono, int64_t start, float gain, float pan,
                    const std::vector<float>* shape) {
    if (frames_ == 0 || mono.empty()) return;
    float gl = gain, gr = gain;
    if (channels_ == 2) {
        // Maps pan -1..1 to an angle of 0 to a quarter turn. At the centre cos and sin are both
        // 0.7071, so each side gets exactly `gain`; hard right gives 0 on the left and 1.414 x
        // gain on the right.
        float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.78539816f;
        // Equal power, normalised so that the centre keeps the mono level on both sides.
        gl = gain * std::cos(angle) * 1.41421356f;
        gr = gain * std::sin(angle) * 1.41421356f;
    }
    const size_t shapeSize = shape ? shape->size() : 0;
    int64_t count = static_cast<int64_t>(mono.size());
    int64_t pos = start;
    if (loop_) {
        // C++ remainders keep the sign of the dividend, so a start of -3 in 10 frames gives -3 and
        // needs the extra step to become frame 7.
        pos %= frames_;
        if (pos < 0) pos += frames_;
    }
    int64_t i = 0;
    if (!loop_ && pos < 0) i = -pos;  // the part before the start is dropped
    // In runs up to the buffer's end, so the inner loop has no wrap test.
    while (i < count) {
        int64_t at = pos + i;
        if (loop_) at %= frames_;
        if (at >= frames_) break;
        // A run ends at the signal's end or the buffer's, whichever is nearer. 250 samples added
        // at frame 900 of a 1000-frame loop go in as 100 at frame 900, then 150 at frame 0. A
        // signal longer than the loop laps it and adds onto itself.
        int64_t run = std::min(count - i, frames_ - at);
        // __restrict promises that input and output do not overlap, so `mono` must never be this
        // buffer's own samples.
        float* __restrict out = data_.data() + at * channels_;
        const float* __restrict in = mono.data() + i;
        if (shape) {
            // In stretches that end where the shape repeats, so the inner loops stay plain.
            const float* sh = shape->data();
            // The phase comes from the buffer's frame, not the note's age, so notes starting at
            // different times all follow the same pulse. It is taken afresh after a wrap, where
            // frame 0 is again the shape's first value.
            size_t phase = static_cast<size_t>(at) % shapeSize;
            for (int64_t k = 0; k < run;) {
                int64_t stretch =
                    std::min<int64_t>(run - k, static_cast<int64_t>(shapeSize - phase));
                const float* __restrict g = sh + phase;
                if (channels_ == 2) {
                    for (int64_t j = 0; j < stretch; ++j) {
                        float s = in[k + j] * g[j];
                        out[2 * (k + j)] += s * gl;
                        out[2 * (k + j) + 1] += s * gr;
                    }
                } else {
                    for (int64_t j = 0; j < stretch; ++j) out[k + j] += in[k + j] * g[j] * gl;
                }
                k += stretch;
                phase = 0;
            }
        } else if (channels_ == 2) {
            for (int64_t k = 0; k < run; ++k) {
                out[2 * k] += in[k] * gl;
                out[2 * k + 1] += in[k] * gr;
            }
        } else {
            for (int64_t k = 0; k < run; ++k) out[k] += in[k] * gl;
        }
        i += run;
        if (!loop_) break;
    }
}

// Pairs samples by flat index up to the shorter buffer's end; channel counts must match for left
// to land on left.
void MixBuffer::AddBuffer(const MixBuffer& other, float gain) {
    size_t n = std::min(data_.size(), other.data_.size());
    for (size_t i = 0; i < n; ++i) data_[i] += other.data_[i] * gain;
}

void MixBuffer::AddEchoes(const MixBuffer& send, float delaySeconds, float feedback, float dampHz,
                          float gain) {
    if (frames_ == 0 || send.frames_ != frames_) return;
    // At least one frame, so that the delay lines are never empty and `head` always has a slot to
    // read.
    const int64_t delay = std::max<int64_t>(1, static_cast<int64_t>(delaySeconds * sampleRate_));
    std::vector<float> lineL(static_cast<size_t>(delay), 0.0f), lineR(lineL);
    // One-pole low-passes darken each repeat, as echoes off walls do.
    const float damp = 1.0f - std::exp(-6.2831853f * dampHz / static_cast<float>(sampleRate_));
    float dampL = 0.0f, dampR = 0.0f;
    // Feedback below 1 makes the repeats die away, and keeps log(fb) below zero for the warm-up
    // length.
    const float fb = std::clamp(feedback, 0.0f, 0.95f);
    const int sendChannels = send.channels_;
    const float* in = send.data_.data();
    size_t head = 0;

    // The slot at `head` holds what was written `delay` frames ago, so it must be read before it
    // is overwritten. Dry sound enters only the left line and each line feeds the other: an
    // impulse is heard left after one delay at full level, right after two at fb, left after three
    // at fb squared. The damping sits in the feedback, so the first echo is undarkened.
    auto step = [&](int64_t frame, bool keep) {
        const float* s = in + frame * sendChannels;
        float dry = sendChannels == 2 ? 0.5f * (s[0] + s[1]) : s[0];
        float outL = lineL[head], outR = lineR[head];
        dampL += damp * (outL - dampL);
        dampR += damp * (outR - dampR);
        lineL[head] = dry + fb * dampR;
        lineR[head] = fb * dampL;
        head = head + 1 == lineL.size() ? 0 : head + 1;
        if (!keep) return;
        float* w = data_.data() + frame * channels_;
        if (channels_ == 2) {
            w[0] += gain * outL;
            w[1] += gain * outR;
        } else {
            w[0] += gain * 0.5f * (outL + outR);
        }
    };
    if (loop_) {
        // Repeats fade below -80 dB after this many delays.
        float repeats = fb > 0.0f ? std::log(1e-4f) / std::log(fb) : 1.0f;
        int64_t warm = std::min<int64_t>(frames_, static_cast<int64_t>((repeats + 1.0f) * delay));
        for (int64_t f = frames_ - warm; f < frames_; ++f) step(f, false);
    }
    // The lines, filters and `head` carry on from the warm-up without a reset, as frame 0 follows
    // the last frame in a loop.
    for (int64_t f = 0; f < frames_; ++f) step(f, true);
}

float MixBuffer::Peak() const {
    float peak = 0.0f;
    for (float s : data_) peak = std::max(peak, std::fabs(s));
    return peak;
}

float MixBuffer::Rms() const {
    if (data_.empty()) return 0.0f;
    double sum = 0.0;
    // Summed in double, so that small squares still count against the large total of a long
    // buffer.
    for (float s : data_) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(data_.size())));
}

AudioClip MixBuffer::ToClip(std::string name, float gain, float limit) const {
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = sampleRate_;
    clip.channels = channels_;
    clip.samples.resize(data_.size());
    const float ceiling = std::clamp(limit, 0.05f, 1.0f);
    const float knee = ceiling * 0.7f;
    const float room = ceiling - knee;
    for (size_t i = 0; i < data_.size(); ++i) {
        float y = data_[i] * gain;
        float a = std::fabs(y);
        if (a > knee) {
            // tanh has slope 1 at zero, so the curve leaves the knee without a corner and levels
            // off at the ceiling. With limit 1 the knee is 0.7, and a level of 1.0 becomes 0.7 +
            // 0.3 x tanh(1), about 0.93.
            a = knee + room * std::tanh((a - knee) / room);
            y = y < 0.0f ? -a : a;
        }
        float scaled = y * 32767.0f;
        // The cast truncates toward zero, so half a step is added away from zero to round. The
        // ceiling is at most 1, which keeps the result within +/-32767.
        clip.samples[i] = static_cast<int16_t>(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
    }
    return clip;
}

}  // namespace sky
