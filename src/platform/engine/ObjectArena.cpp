/*
 * Serves small blocks from one reserved stretch of address space cut into equal regions, and
 * larger ones from the heap. Allocate rounds a size up to a class, takes the last block freed in
 * that class and region, and otherwise carves the region's unused rest. Free tells the source by
 * address alone, so heap fallbacks need no mark. All calls share one unlocked arena.
 */
#include "platform/engine/ObjectArena.h"

#include <array>

#if defined(__SANITIZE_ADDRESS__) || defined(__EMSCRIPTEN__)
#define SKY_ARENA_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKY_ARENA_OFF 1
#endif
#endif

#ifndef SKY_ARENA_OFF
#include <sys/mman.h>
#endif

namespace sky::arena {

namespace {

void* FromHeap(std::size_t size) {
    return ::operator new (size, std::align_val_t{kAlignment});
}

void ToHeap(void* block) {
    ::operator delete (block, std::align_val_t{kAlignment});
}

#ifndef SKY_ARENA_OFF

// One region per Region enumerator: Allocate indexes the spaces with the enumerator's value.
constexpr std::size_t kRegions = 4;
// Address space only: a page costs memory once it is first written.
constexpr std::size_t kRegionBytes = std::size_t{256} << 20;
constexpr std::size_t kClasses = kLargestBlock / kAlignment;

// The link is written over the freed block's own first bytes; even the smallest class, 16 bytes,
// has room.
struct FreeBlock {
    FreeBlock* next;
};

struct Space {
    std::byte* next = nullptr;  // the region's unused rest
    std::byte* end = nullptr;
    std::array<FreeBlock*, kClasses + 1> freeLists{};
};

struct Arena {
    std::byte* base = nullptr;  // nullptr: the space could not be had, all from the heap
    std::array<Space, kRegions> spaces;

    Arena() {
        void* p = mmap(nullptr, kRegions * kRegionBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) return;
        base = static_cast<std::byte*>(p);
        for (std::size_t r = 0; r < kRegions; ++r) {
            spaces[r].next = base + r * kRegionBytes;
            spaces[r].end = spaces[r].next + kRegionBytes;
        }
    }
    bool Holds(const void* block) const {
        const auto* b = static_cast<const std::byte*>(block);
        return base && b >= base && b < base + kRegions * kRegionBytes;
    }
};

Arena& TheArena() {
    static Arena arena;  // lives to the end of the process, as the objects in it may
    return arena;
}

// Rounds up to whole units of 16 bytes: 40 gives (40 + 15) / 16 = 3, a block of 48.
std::size_t ClassOf(std::size_t size) {
    return (size + kAlignment - 1) / kAlignment;
}

#endif

}  // namespace

bool Enabled() {
#ifdef SKY_ARENA_OFF
    return false;
#else
    return TheArena().base != nullptr;
#endif
}

void* Allocate(std::size_t size, Region region) {
#ifdef SKY_ARENA_OFF
    (void)region;
    return FromHeap(size);
#else
    if (size > kLargestBlock) return FromHeap(size);
    Arena& a = TheArena();
    if (!a.base) return FromHeap(size);
    // Zero bytes count as one, so the request still gets a block of its own and list 0 stays
    // empty.
    const std::size_t c = ClassOf(size == 0 ? 1 : size);
    Space& s = a.spaces[static_cast<std::size_t>(region)];
    if (FreeBlock* b = s.freeLists[c]) {
        s.freeLists[c] = b->next;
        return b;
    }
    const std::size_t bytes = c * kAlignment;
    // Only carving stops here; freed blocks of a full region are still reused above.
    if (static_cast<std::size_t>(s.end - s.next) < bytes) return FromHeap(size);
    void* block = s.next;
    s.next += bytes;
    return block;
#endif
}

void Free(void* block, std::size_t size) noexcept {
    if (!block) return;
#ifdef SKY_ARENA_OFF
    (void)size;
    ToHeap(block);
#else
    Arena& a = TheArena();
    if (!a.Holds(block)) {
        ToHeap(block);
        return;
    }
    const auto offset = static_cast<std::size_t>(static_cast<std::byte*>(block) - a.base);
    // The address gives the region: an offset of 300 MiB / 256 MiB is 1, the second one.
    Space& s = a.spaces[offset / kRegionBytes];
    const std::size_t c = ClassOf(size == 0 ? 1 : size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = s.freeLists[c];
    s.freeLists[c] = b;
#endif
}

}  // namespace sky::arena
