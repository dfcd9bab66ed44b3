// The save-file reader on hostile 1 MB inputs: each shape makes the reader do as much work
// per byte as we could think of before it accepts or refuses. Figures are bytes per second
// (the "bytes_per_second" counter); the slowest shape is the reader's worst case.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/NrbfBytes.h"  // the tests' stream builder
#include "core/SaveFile.h"

namespace {

constexpr size_t kSize = 1 << 20;

using Bytes = sky::test::NrbfBytes;

// GCC 12 warns falsely (-Wrestrict) about "literal" + std::string at -O3.
std::string Name(char prefix, int n) {
    std::string s(1, prefix);
    s += std::to_string(n);
    return s;
}

// A PlayerData-like class whose last member is an Int32 array of about 1 MB: valid, so the
// whole file is read, checked and copied out twice (stream object, then record).
std::vector<uint8_t> HugeArray() {
    std::vector<uint8_t> good = sky::SaveFile::Encode([] {
        sky::PlayerData d;
        d.coinStars = std::vector<int32_t>((kSize - 1200) / 4, 2);
        return d;
    }());
    return good;
}

// Tens of thousands of empty arrays, each a map insertion, then a reference to an id that
// never comes: refused at the very end.
std::vector<uint8_t> ManySmallArraysThenAnUndefinedId() {
    Bytes x;
    x.Header().U8(12).I32(2).Str("x");
    x.U8(5).I32(1).Str("PlayerData").I32(1).Str("coinStars").U8(7).U8(8).I32(2).U8(9).I32(-5);
    for (int32_t id = 3; x.bytes.size() + 14 < kSize; ++id) x.U8(15).I32(id).I32(0).U8(8);
    x.U8(11);
    return x.bytes;
}

// Library records with short names, each a map insertion; refused for want of an object.
std::vector<uint8_t> ManyLibraries() {
    Bytes x;
    x.Header();
    for (int32_t id = 2; x.bytes.size() + 16 < kSize; ++id) x.U8(12).I32(id).Str(Name('L', id));
    x.U8(11);
    return x.bytes;
}

// One class with as many distinct members as fit, each name checked for duplicates; every
// value a reference to one shared array, so copies run into the budget.
std::vector<uint8_t> ManyMembersSharingAnArray() {
    int count = static_cast<int>(kSize / 14);
    Bytes x;
    x.Header().U8(12).I32(2).Str("x").U8(5).I32(1).Str("PlayerData").I32(count);
    for (int i = 0; i < count; ++i) x.Str(Name('m', i));
    for (int i = 0; i < count; ++i) x.U8(7);
    for (int i = 0; i < count; ++i) x.U8(8);
    x.I32(2);
    for (int i = 0; i < count; ++i) x.U8(9).I32(3);
    x.U8(15).I32(3).I32(64).U8(8);
    for (int i = 0; i < 64; ++i) x.I32(i);
    x.U8(11);
    return x.bytes;
}

// The huge valid file cut one byte short: all the work, then a refusal.
std::vector<uint8_t> TruncatedHugeArray() {
    std::vector<uint8_t> b = HugeArray();
    b.pop_back();
    return b;
}

void Run(benchmark::State& state, std::vector<uint8_t> (*make)()) {
    std::vector<uint8_t> bytes = make();
    bool accepted = false;
    for (auto _ : state) {
        sky::PlayerData data;
        std::string error;
        accepted = sky::SaveFile::Decode(bytes, data, error);
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["accepted"] = accepted;
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK_CAPTURE(Run, HugeArray, HugeArray)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, TruncatedHugeArray, TruncatedHugeArray)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, ManySmallArraysThenAnUndefinedId, ManySmallArraysThenAnUndefinedId)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, ManyLibraries, ManyLibraries)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, ManyMembersSharingAnArray, ManyMembersSharingAnArray)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
