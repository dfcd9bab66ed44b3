/*
 * Sends Bullet's allocations to the arena's physics region, or to aligned operator new when they
 * need more alignment than the arena gives. Bullet hands back only an address on release, so Free
 * picks the matching route from the header just below it.
 */
#include <LinearMath/btAlignedAllocator.h>

#include "platform/physics/PhysicsNative.h"

namespace sky {

namespace {

// Bullet frees a block by its address alone: each block starts with its size and alignment.
struct Header {
    std::size_t size;
    std::size_t alignment;
};
static_assert(sizeof(Header) == arena::kAlignment);

void* Allocate(std::size_t size, int alignment) {
    const auto align = static_cast<std::size_t>(alignment < 1 ? 1 : alignment);
    std::byte* block;
    if (align <= arena::kAlignment) {
        block = static_cast<std::byte*>(
                    arena::Allocate(size + sizeof(Header), arena::Region::Physics)) +
                sizeof(Header);
    } else {
        // Stepping in by a whole `align` keeps the block aligned and leaves room for the header,
        // as `align` is larger than the header here: with 64, the block starts 64 bytes in.
        block =
            static_cast<std::byte*>(::operator new (size + align, std::align_val_t{align})) + align;
    }
    auto* h = reinterpret_cast<Header*>(block) - 1;
    h->size = size;
    h->alignment = align;
    return block;
}

void Free(void* p) {
    if (!p) return;
    auto* block = static_cast<std::byte*>(p);
    const Header h = *(reinterpret_cast<Header*>(block) - 1);
    if (h.alignment <= arena::kAlignment)
        arena::Free(block - sizeof(Header), h.size + sizeof(Header));
    else
        ::operator delete (block - h.alignment, std::align_val_t{h.alignment});
}

}  // namespace

void UseArenaForBullet() {
    static const bool done = [] {
        btAlignedAllocSetCustomAligned(Allocate, Free);
        return true;
    }();
    (void)done;
}

}  // namespace sky
