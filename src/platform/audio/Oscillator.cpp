/*
 * Builds the sine table that Sine interpolates in, and adds blocks of a waveform to a buffer by
 * calling Next per sample.
 */
#include "platform/audio/Oscillator.h"

#include <array>

namespace sky {

// Filled on the first call and shared by all oscillators. The extra last entry lets Sine read
// table[i + 1] even at i = 4095.
const float* Oscillator::SineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i)
            t[static_cast<size_t>(i)] =
                static_cast<float>(std::sin(6.283185307179586 * i / kTableSize));
        return t;
    }();
    return table.data();
}

// Works on a copy and stores it back at the end, so phase and noise state carry over and
// consecutive blocks join without a break.
void Oscillator::Add(float* out, int count, float cycles, float gain) {
    // The switch is outside the loops, so each loop keeps its state in registers.
    Oscillator o = *this;
    switch (wave) {
        case Wave::Sine:
            for (int k = 0; k < count; ++k) out[k] += gain * o.Next(cycles);
            break;
        case Wave::Triangle:
            for (int k = 0; k < count; ++k) out[k] += gain * o.Next(cycles);
            break;
        case Wave::Saw:
            for (int k = 0; k < count; ++k) out[k] += gain * o.Next(cycles);
            break;
        case Wave::Square:
            for (int k = 0; k < count; ++k) out[k] += gain * o.Next(cycles);
            break;
        case Wave::Noise:
            for (int k = 0; k < count; ++k) out[k] += gain * o.Next(cycles);
            break;
    }
    *this = o;
}

}  // namespace sky
