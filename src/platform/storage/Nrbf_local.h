// Record and type codes of the MS-NRBF format, shared by NrbfReader and NrbfWriter.
#pragma once

#include <cstdint>

namespace sky::nrbf {

// Gives the byte values that open each record and that describe each member's kind, so that reader
// and writer agree on them.
enum Record : uint8_t {
    kSerializedStreamHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
};

// A member's kind, stored apart from its element type; the reader accepts just kPrimitive and
// kPrimitiveArray, the two kinds the writer produces.
enum BinaryType : uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kObjectArray = 5,
    kStringArray = 6,
    kPrimitiveArray = 7,
};

}  // namespace sky::nrbf
