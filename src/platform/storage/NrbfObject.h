// NrbfObject: one object of a .NET-style binary serialization stream (MS-NRBF) as our reader
// gives it and our writer takes it: a class whose members are fixed-size primitives or
// single-dimension arrays of them. That is every shape our save file needs; richer graphs
// (strings, nested objects, jagged arrays) are refused by the reader rather than guessed at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

/// The stream's PrimitiveTypeEnum values that our codec carries (all of fixed size).
enum class NrbfPrimitive : uint8_t {
    Boolean = 1,
    Byte = 2,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

/// Bytes of one value of the PrimitiveTypeEnum `code`, or 0 for a code we do not carry
/// (Char and Decimal are variable-length, Null and String are not values of a fixed size).
size_t NrbfPrimitiveSize(uint8_t code);

struct NrbfMember {
    std::string name;
    NrbfPrimitive type = NrbfPrimitive::Int32;
    bool isArray = false;
    /// A scalar member's value: its little-endian bytes read as an unsigned number
    /// (a bool is 0 or 1, an Int32 its two's-complement bits in the low 32 bits).
    uint64_t scalar = 0;
    /// An array member's elements, as the stream stores them (little-endian, packed);
    /// empty optional for a null array.
    std::optional<std::vector<uint8_t>> array;

    /// Number of elements of a present array (0 for a null one).
    size_t ArrayLength() const;
};

struct NrbfObject {
    /// The BinaryLibrary name of the assembly that defines the class. Kept, not interpreted.
    std::string libraryName;
    std::string className;
    std::vector<NrbfMember> members;

    /// The member called `name`, or nullptr.
    const NrbfMember* Find(std::string_view name) const;
};

}  // namespace sky
