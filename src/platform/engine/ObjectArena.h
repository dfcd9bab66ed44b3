// Where scene objects, their components and the records the subsystems keep per object
// live: blocks carved in creation order out of a few regions, one per kind of use, so that
// what a frame writes sits on few pages instead of being scattered over the heap among
// strings, meshes and arrays.
//
// It matters to forked copies of a running game (the level check's look-aheads): a page the
// copy writes is a page the kernel copies first, and every moving object is written every
// frame. The objects that move (the roots of spawned templates: cars, spiders), those made
// to follow something and the physics world's records each get a region of their own; a
// car's look (its wheels, lights and their meshes) stays out of them.
//
// Single-threaded, like the engine. A freed block is kept for the next block of its size
// class in its region; the regions' memory is never given back. Blocks larger than
// kLargestBlock, and any once a region is full, come from the ordinary heap. Under
// AddressSanitizer, and in the web build, every block comes from the ordinary heap, so that
// the sanitizer's checks still see every object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace sky::arena {

enum class Region : uint8_t {
    General,  // objects, components and the rest
    Moving,   // the roots of spawned templates: what moves every frame
    Physics,  // the physics world's per-object records
    // Objects a level makes to follow something every frame (the ceiling volumes that keep
    // over the spider), with their components: the few near the spider then share a page
    // or two instead of each sitting among the still pieces of its building.
    Followers,
};

inline constexpr std::size_t kAlignment = 16;
inline constexpr std::size_t kLargestBlock = 2048;

/// Whether blocks come from the arena's regions at all (not under AddressSanitizer, in the
/// web build, or when the address space for them could not be had).
bool Enabled();
/// A block of `size` bytes aligned to kAlignment. Throws std::bad_alloc when out of memory.
void* Allocate(std::size_t size, Region region = Region::General);
/// Gives back a block from Allocate; `size` must be the size it was asked with.
void Free(void* block, std::size_t size) noexcept;

/// An allocator over the arena for the standard library's containers and shared pointers.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= kAlignment);
        return static_cast<T*>(Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
    friend bool operator==(const Allocator&, const Allocator&) { return true; }
};

}  // namespace sky::arena

/// Puts a class (and every class derived from it) in a region of the arena; `new (region)
/// T(...)` picks another region for one object.
#define SKY_ARENA_ALLOCATED(region)                                       \
    static void* operator new(std::size_t size) {                         \
        return ::sky::arena::Allocate(size, region);                      \
    }                                                                     \
    static void* operator new(std::size_t size, ::sky::arena::Region r) { \
        return ::sky::arena::Allocate(size, r);                           \
    }                                                                     \
    static void operator delete(void* p, std::size_t size) noexcept {     \
        ::sky::arena::Free(p, size);                                      \
    }                                                                     \
    static void operator delete(void* p, ::sky::arena::Region) noexcept { \
        ::sky::arena::Free(p, 1);                                         \
    }
