// NrbfWriter: writes one NrbfObject as a complete MS-NRBF stream, laid out record for
// record as the .NET BinaryFormatter lays out such an object, so that either side can read
// what the other wrote.
//
// Layout: SerializationHeader (root 1, header -1, version 1.0), BinaryLibrary 2,
// ClassWithMembersAndTypes 1 with the members in their given order, each array member as a
// MemberReference (or ObjectNull when absent), then one ArraySinglePrimitive per present
// array in member order with ids 3, 4, ..., then MessageEnd.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/storage/NrbfObject.h"

namespace sky {

class NrbfWriter {
  public:
    /// The stream's bytes. A member whose `array` holds a number of bytes that is not a
    /// whole number of elements is written truncated to whole elements.
    static std::vector<uint8_t> Write(const NrbfObject& object);
};

}  // namespace sky
