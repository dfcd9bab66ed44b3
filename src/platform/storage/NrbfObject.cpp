/*
 * Supplies the lookups that the reader, the writer and users of a parsed object share, with the
 * primitive size table as the base for array lengths.
 */
#include "platform/storage/NrbfObject.h"

namespace sky {

size_t NrbfPrimitiveSize(uint8_t code) {
    switch (static_cast<NrbfPrimitive>(code)) {
        case NrbfPrimitive::Boolean:
        case NrbfPrimitive::Byte:
        case NrbfPrimitive::SByte:
            return 1;
        case NrbfPrimitive::Int16:
        case NrbfPrimitive::UInt16:
            return 2;
        case NrbfPrimitive::Int32:
        case NrbfPrimitive::UInt32:
        case NrbfPrimitive::Single:
            return 4;
        case NrbfPrimitive::Double:
        case NrbfPrimitive::Int64:
        case NrbfPrimitive::UInt64:
        case NrbfPrimitive::TimeSpan:
        case NrbfPrimitive::DateTime:
            return 8;
    }
    // Codes outside the enum, such as 3, end here; callers take 0 as "not carried".
    return 0;
}

size_t NrbfMember::ArrayLength() const {
    size_t size = NrbfPrimitiveSize(static_cast<uint8_t>(type));
    // Testing `size` avoids a division by zero; 10 bytes of Int32 count as 2 elements.
    return array && size ? array->size() / size : 0;
}

const NrbfMember* NrbfObject::Find(std::string_view name) const {
    for (const NrbfMember& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

}  // namespace sky
