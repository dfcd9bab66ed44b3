/*
 * Builds the stream front to back in one byte buffer, in two passes over the members. The first
 * writes scalars in place and a numbered reference for each present array; the second writes the
 * arrays themselves. Nothing stores the numbers, so both passes must choose the same members in
 * the same order.
 */
#include "platform/storage/NrbfWriter.h"

#include <string_view>

#include "platform/storage/Nrbf_local.h"

namespace sky {
namespace {

class Out {
  public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void I32(int32_t v) { Uint(static_cast<uint32_t>(v), 4); }
    // Lowest byte first, the mirror of the reader's Uint: 300 in two bytes is 2C 01.
    void Uint(uint64_t v, size_t n) {
        for (size_t i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // LengthPrefixedString: the byte length in 7-bit groups, low group first, then UTF-8.
    void String(std::string_view s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        // The body runs at least once, so an empty string still gets its length byte of 0. A
        // length of 300 gives AC, then 02.
        do {
            uint8_t group = n & 0x7f;
            n >>= 7;
            U8(n ? group | 0x80 : group);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> bytes;
};

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kFirstArrayId = 3;

}  // namespace

std::vector<uint8_t> NrbfWriter::Write(const NrbfObject& object) {
    Out out;
    out.U8(nrbf::kSerializedStreamHeader);
    out.I32(kRootId);
    out.I32(-1);  // header id: BinaryFormatter writes -1
    out.I32(1);   // major version
    out.I32(0);   // minor version

    out.U8(nrbf::kBinaryLibrary);
    out.I32(kLibraryId);
    out.String(object.libraryName);

    out.U8(nrbf::kClassWithMembersAndTypes);
    out.I32(kRootId);
    out.String(object.className);
    out.I32(static_cast<int32_t>(object.members.size()));
    for (const NrbfMember& m : object.members) out.String(m.name);
    for (const NrbfMember& m : object.members)
        out.U8(m.isArray ? nrbf::kPrimitiveArray : nrbf::kPrimitive);
    for (const NrbfMember& m : object.members) out.U8(static_cast<uint8_t>(m.type));
    out.I32(kLibraryId);

    int32_t nextId = kFirstArrayId;
    for (const NrbfMember& m : object.members) {
        if (!m.isArray) {
            out.Uint(m.scalar, NrbfPrimitiveSize(static_cast<uint8_t>(m.type)));
        } else if (m.array) {
            out.U8(nrbf::kMemberReference);
            // Only present arrays use up a number; a null one leaves no gap.
            out.I32(nextId++);
        } else {
            out.U8(nrbf::kObjectNull);
        }
    }

    // Starts over so that each array gets the id its reference was given above.
    nextId = kFirstArrayId;
    for (const NrbfMember& m : object.members) {
        if (!m.isArray || !m.array) continue;
        size_t size = NrbfPrimitiveSize(static_cast<uint8_t>(m.type));
        // Whole elements only: 10 bytes of Int32 give length 2, and 8 bytes are copied below.
        size_t length = m.ArrayLength();
        out.U8(nrbf::kArraySinglePrimitive);
        out.I32(nextId++);
        out.I32(static_cast<int32_t>(length));
        out.U8(static_cast<uint8_t>(m.type));
        out.bytes.insert(out.bytes.end(), m.array->begin(),
                         m.array->begin() + static_cast<std::ptrdiff_t>(length * size));
    }

    out.U8(nrbf::kMessageEnd);
    return std::move(out.bytes);
}

}  // namespace sky
