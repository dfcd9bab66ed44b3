// The save-file reader on hostile inputs: each shape makes the reader do as much work per
// byte as we could think of before it accepts or refuses. Figures are bytes per second (the
// "bytes_per_second" counter; the slowest shape is the reader's worst case) and the most
// memory the reader held at once ("peak_alloc", bytes, and "peak_per_byte", per byte of
// input), counted by this program's operator new.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "core/NrbfBytes.h"  // the tests' stream builder
#include "core/SaveFile.h"
#include "platform/storage/Storage.h"

namespace {

// Bytes held through operator new now, and the most since the last Reset.
std::atomic<size_t> held{0}, peak{0};
constexpr size_t kHeader = 16;  // keeps the block's alignment

}  // namespace

void* operator new(size_t n) {
    auto* p = static_cast<unsigned char*>(std::malloc(n + kHeader));
    if (!p) throw std::bad_alloc();
    *reinterpret_cast<size_t*>(p) = n;
    size_t now = held += n;
    for (size_t top = peak; now > top && !peak.compare_exchange_weak(top, now);) {
    }
    return p + kHeader;
}
void* operator new[](size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    held -= *reinterpret_cast<size_t*>(block);
    std::free(block);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, size_t) noexcept {
    operator delete(p);
}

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

constexpr size_t kHuge = 16 << 20;

// A class that claims as many members as 16 MB could hold, and has their names (distinct,
// short), and nothing after them: a reader that sizes its member list by the count it is
// told, or by the names alone, holds many times the file's size before it finds out.
std::vector<uint8_t> MemberNamesOnly16MiB() {
    Bytes x;
    x.Header().U8(12).I32(2).Str("x").U8(5).I32(1).Str("PlayerData");
    const int count = static_cast<int>((kHuge - x.bytes.size() - 4) / 4);
    x.I32(count);
    for (int i = 0; x.bytes.size() + 8 < kHuge; ++i) x.Str(Name('m', i));
    x.bytes.resize(kHuge, 'm');
    return x.bytes;
}

// As many complete Boolean members as fit in 16 MB: a well-formed class the save decoder
// then refuses for its member count. The reader's copy of the members is the largest thing
// it ever holds.
std::vector<uint8_t> ManyMembers16MiB() {
    const int count = static_cast<int>(kHuge / 12);
    Bytes x;
    x.Header().U8(12).I32(2).Str("x").U8(5).I32(1).Str("PlayerData").I32(count);
    for (int i = 0; i < count; ++i) x.Str(Name('m', i));
    for (int i = 0; i < count; ++i) x.U8(0);
    for (int i = 0; i < count; ++i) x.U8(1);
    x.I32(2);
    for (int i = 0; i < count; ++i) x.U8(1);
    x.U8(11);
    return x.bytes;
}

void Run(benchmark::State& state, std::vector<uint8_t> (*make)()) {
    std::vector<uint8_t> bytes = make();
    bool accepted = false;
    size_t most = 0;
    for (auto _ : state) {
        sky::PlayerData data;
        std::string error;
        size_t before = held;
        peak = before;
        accepted = sky::SaveFile::Decode(bytes, data, error);
        most = std::max(most, peak - before);
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["accepted"] = accepted;
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["peak_alloc"] = static_cast<double>(most);
    state.counters["peak_per_byte"] = static_cast<double>(most) / static_cast<double>(bytes.size());
}

// The game's load of such a file: read (up to the save's size limit), then decode.
void Load(benchmark::State& state, std::vector<uint8_t> (*make)()) {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("bench-save-" + std::to_string(::getpid()) + ".dat"))
                           .string();
    {
        std::vector<uint8_t> bytes = make();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    size_t most = 0;
    for (auto _ : state) {
        size_t before = held;
        peak = before;
        std::vector<uint8_t> bytes;
        std::string error;
        sky::PlayerData data;
        if (sky::Storage::ReadFile(path, bytes, error, sky::SaveFile::kMaxFileBytes))
            sky::SaveFile::Decode(bytes, data, error);
        most = std::max(most, peak - before);
        benchmark::DoNotOptimize(data);
    }
    std::filesystem::remove(path);
    state.counters["peak_alloc"] = static_cast<double>(most);
}

BENCHMARK_CAPTURE(Run, HugeArray, HugeArray)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, TruncatedHugeArray, TruncatedHugeArray)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, ManySmallArraysThenAnUndefinedId, ManySmallArraysThenAnUndefinedId)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, ManyLibraries, ManyLibraries)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, ManyMembersSharingAnArray, ManyMembersSharingAnArray)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, MemberNamesOnly16MiB, MemberNamesOnly16MiB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(Run, ManyMembers16MiB, ManyMembers16MiB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(Load, MemberNamesOnly16MiB, MemberNamesOnly16MiB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
