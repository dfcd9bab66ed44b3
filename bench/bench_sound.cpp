// Start-up cost of the sound: the whole sound bank, and its parts, synthesised from code.
// The goal is a few hundred milliseconds at most for the whole bank in a release build.
#include <benchmark/benchmark.h>

#include "look/SoundBank.h"
#include "platform/audio/Instrument.h"

namespace {

void BM_SoundBank(benchmark::State& state) {
    for (auto _ : state) {
        sky::SoundBank bank;
        benchmark::DoNotOptimize(bank.clips().data());
    }
}
BENCHMARK(BM_SoundBank)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Effects(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(sky::SoundBank::SynthesiseEffects());
}
BENCHMARK(BM_Effects)->Unit(benchmark::kMillisecond);

void BM_Music0(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(sky::SoundBank::SynthesiseMusic0());
}
BENCHMARK(BM_Music0)->Unit(benchmark::kMillisecond);

void BM_Music1(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(sky::SoundBank::SynthesiseMusic1());
}
BENCHMARK(BM_Music1)->Unit(benchmark::kMillisecond);

// Per-sample cost of a note of the heaviest patch kind (three detuned saws, filtered).
void BM_PadNote(benchmark::State& state) {
    sky::Instrument pad;
    pad.saw = 1.0f;
    pad.unison = 3;
    pad.detuneCents = 10.0f;
    pad.cutoff = 1200.0f;
    pad.cutoffEnv = 600.0f;
    int64_t samples = 0;
    for (auto _ : state) {
        auto note = pad.Render(220.0f, 2.0f, 44100);
        samples += static_cast<int64_t>(note.size());
        benchmark::DoNotOptimize(note.data());
    }
    state.SetItemsProcessed(samples);
}
BENCHMARK(BM_PadNote)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
