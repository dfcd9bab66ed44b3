// Builds MS-NRBF streams byte by byte, so tests can write the unusual but valid layouts
// (and the broken ones) that our own writer never produces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sky::test {

// Nothing is checked here: ids, counts and types go out as given and in call order, which is how a
// test can contradict itself on purpose.
class NrbfBytes {
  public:
    NrbfBytes& U8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    NrbfBytes& I32(int32_t v) { return Uint(static_cast<uint32_t>(v), 4); }
    // Writes the low n bytes of v, least significant first, so 0x0102 with n = 2 becomes 02 01.
    // Keep n at 8 or less, since shifting 64 bits by 64 is undefined.
    NrbfBytes& Uint(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    // The length goes first, seven bits per byte from the low end, with 0x80 marking that more
    // follow: 300 gives ac 02. The do-while makes an empty string still write its 0.
    NrbfBytes& Str(std::string_view s) {
        size_t n = s.size();
        do {
            uint8_t g = n & 0x7f;
            n >>= 7;
            U8(n ? g | 0x80 : g);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    NrbfBytes& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    NrbfBytes& Library(int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
    NrbfBytes& ArrayInt32(int32_t id, const std::vector<int32_t>& v) {
        U8(15).I32(id).I32(static_cast<int32_t>(v.size())).U8(8);
        for (int32_t x : v) I32(x);
        return *this;
    }
    NrbfBytes& ArrayBool(int32_t id, const std::vector<bool>& v) {
        U8(15).I32(id).I32(static_cast<int32_t>(v.size())).U8(1);
        for (bool x : v) U8(x ? 1 : 0);
        return *this;
    }
    NrbfBytes& Ref(int32_t id) { return U8(9).I32(id); }
    NrbfBytes& Null() { return U8(10); }
    NrbfBytes& End() { return U8(11); }

    std::vector<uint8_t> bytes;
};

}  // namespace sky::test
