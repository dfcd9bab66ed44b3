// Walks over tables of one-byte flags that are mostly clear (an engine call list's ticking
// flags, the physics world's colliders wanting a look): long runs of clear flags lie
// together, and are passed over eight at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sky {

/// `i` moved on past whole words of eight clear flags, stopping at a word that holds a set
/// flag or where fewer than eight are left before `n`. Each word is read as it is reached.
inline size_t PastClearEights(const uint8_t* flags, size_t i, size_t n) {
    for (uint64_t word; i + 8 <= n; i += 8) {
        std::memcpy(&word, flags + i, sizeof word);
        if (word != 0) break;
    }
    return i;
}

}  // namespace sky
