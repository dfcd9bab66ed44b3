/*
 * Converts a PlayerData to the save file's bytes and back, driven by one table that pairs each
 * member's name with a typed pointer to the field. Encode walks that table in order, turns each
 * field into an NRBF member and hands the finished object to NrbfWriter. Decode lets NrbfReader
 * parse the stream, checks the class name and the member count, then walks the same table to look
 * up, check and convert each member. Both choose the conversion by visiting the pointer's type, so
 * a new kind of field needs a branch in each.
 */
#include "core/SaveFile.h"

#include <variant>

#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"

namespace sky {
namespace {

using IntField = int32_t PlayerData::*;
using BoolField = bool PlayerData::*;
using IntArrayField = std::optional<std::vector<int32_t>> PlayerData::*;
using BoolArrayField = std::optional<std::vector<bool>> PlayerData::*;
using DateField = DateTime PlayerData::*;
using Field = std::variant<IntField, BoolField, IntArrayField, BoolArrayField, DateField>;

struct Member {
    std::string_view name;
    Field field;
};

// Expands coins to Member{"coins", &PlayerData::coins}, so the C++ identifier is also the name
// stored in the file: renaming a field changes the format.
#define SKY_MEMBER(name) Member{#name, &PlayerData::name},

// The file's members, in the file's order.
const Member kMembers[] = {SKY_PLAYER_DATA_MEMBERS(SKY_MEMBER)};

#undef SKY_MEMBER

struct Shape {
    NrbfPrimitive type;
    bool isArray;
};

// The case numbers are positions in the Field variant, so reordering its alternatives means
// renumbering here. DateTime is the default, which a newly added alternative would also reach.
Shape ShapeOf(const Field& field) {
    switch (field.index()) {
        case 0:
            return {NrbfPrimitive::Int32, false};
        case 1:
            return {NrbfPrimitive::Boolean, false};
        case 2:
            return {NrbfPrimitive::Int32, true};
        case 3:
            return {NrbfPrimitive::Boolean, true};
        default:
            return {NrbfPrimitive::DateTime, false};
    }
}

const char* Describe(NrbfPrimitive type, bool isArray) {
    switch (type) {
        case NrbfPrimitive::Int32:
            return isArray ? "an Int32 array" : "an Int32";
        case NrbfPrimitive::Boolean:
            return isArray ? "a Boolean array" : "a Boolean";
        case NrbfPrimitive::DateTime:
            return isArray ? "a DateTime array" : "a DateTime";
        default:
            return isArray ? "an array of another type" : "another primitive type";
    }
}

// Reads element i, low byte first: 2C 01 00 00 gives 300. Each byte is widened to uint32_t before
// its shift, so a top byte of 0x80 or more never shifts into a signed int's sign bit. The caller
// must ensure that 4 * i + 3 is inside the vector.
int32_t Int32At(const std::vector<uint8_t>& bytes, size_t i) {
    return static_cast<int32_t>(uint32_t{bytes[4 * i]} | uint32_t{bytes[4 * i + 1]} << 8 |
                                uint32_t{bytes[4 * i + 2]} << 16 |
                                uint32_t{bytes[4 * i + 3]} << 24);
}

}  // namespace

const std::vector<std::string_view>& SaveFile::MemberNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const Member& m : kMembers) v.push_back(m.name);
        return v;
    }();
    return names;
}

std::vector<uint8_t> SaveFile::Encode(const PlayerData& data) {
    NrbfObject object;
    object.libraryName = kLibraryName;
    object.className = kClassName;
    for (const Member& m : kMembers) {
        NrbfMember& out = object.members.emplace_back();
        out.name = m.name;
        Shape shape = ShapeOf(m.field);
        out.type = shape.type;
        out.isArray = shape.isArray;
        std::visit(
            [&](auto field) {
                using T = std::remove_cvref_t<decltype(data.*field)>;
                const T& value = data.*field;
                if constexpr (std::is_same_v<T, int32_t>) {
                    // Going through uint32_t keeps a negative number from being sign-extended into
                    // a wider scalar: -1 is stored as 4294967295, and Decode's casts turn it back
                    // into -1.
                    out.scalar = static_cast<uint32_t>(value);
                } else if constexpr (std::is_same_v<T, bool>) {
                    out.scalar = value ? 1 : 0;
                } else if constexpr (std::is_same_v<T, DateTime>) {
                    out.scalar = value.ToRaw();
                } else {
                    // An absent array leaves out.array unset, while a present but empty one gets a
                    // buffer of zero bytes, so the writer is handed two different things.
                    if (!value) return;
                    std::vector<uint8_t>& bytes = out.array.emplace();
                    for (auto element : *value) {
                        if constexpr (std::is_same_v<T, std::optional<std::vector<bool>>>) {
                            bytes.push_back(element ? 1 : 0);
                        } else {
                            auto u = static_cast<uint32_t>(element);
                            for (int b = 0; b < 4; ++b)
                                bytes.push_back(static_cast<uint8_t>(u >> (8 * b)));
                        }
                    }
                }
            },
            m.field);
    }
    return NrbfWriter::Write(object);
}

bool SaveFile::Decode(std::span<const uint8_t> bytes, PlayerData& out, std::string& error,
                      std::string* libraryName) {
    NrbfObject object;
    if (!NrbfReader::Read(bytes, object, error)) return false;
    if (object.className != kClassName) {
        error = "the file holds a '" + object.className + "', not a " + std::string(kClassName);
        return false;
    }
    constexpr size_t kCount = std::size(kMembers);
    // The 34 table names are distinct and each is looked up below, so an equal count also rules
    // out extra members.
    if (object.members.size() != kCount) {
        error = "the " + std::string(kClassName) + " has " + std::to_string(object.members.size()) +
                " members, not " + std::to_string(kCount);
        return false;
    }

    PlayerData data;
    for (const Member& m : kMembers) {
        const NrbfMember* stored = object.Find(m.name);
        std::string name(m.name);
        if (!stored) {
            error = "member '" + name + "' is missing";
            return false;
        }
        Shape shape = ShapeOf(m.field);
        // Must come before the visit, which picks scalar or array by the table's kind and not by
        // what the stream holds.
        if (stored->type != shape.type || stored->isArray != shape.isArray) {
            error = "member '" + name + "' is " + Describe(stored->type, stored->isArray) +
                    ", not " + Describe(shape.type, shape.isArray);
            return false;
        }
        // A return inside the lambda ends only the visit, so the result is carried out in ok. The
        // date branch is the one that can yield false, and it sets the error first.
        bool ok = std::visit(
            [&](auto field) {
                using T = std::remove_cvref_t<decltype(data.*field)>;
                T& value = data.*field;
                if constexpr (std::is_same_v<T, int32_t>) {
                    value = static_cast<int32_t>(static_cast<uint32_t>(stored->scalar));
                } else if constexpr (std::is_same_v<T, bool>) {
                    // As the .NET reader takes it: any byte but 0 is true.
                    value = stored->scalar != 0;
                } else if constexpr (std::is_same_v<T, DateTime>) {
                    value = DateTime::FromRaw(stored->scalar);
                    if (value.ticks > DateTime::kMaxTicks) {
                        error = "member '" + name + "' holds " + std::to_string(value.ticks) +
                                " ticks, past the last representable date";
                        return false;
                    }
                } else {
                    if (!stored->array) return true;
                    const std::vector<uint8_t>& raw = *stored->array;
                    // The loop needs a count of elements, not bytes: 8 bytes of Int32 data must
                    // give 2, or Int32At would index past the end of raw.
                    size_t length = stored->ArrayLength();
                    auto& elements = value.emplace();
                    elements.reserve(length);
                    for (size_t i = 0; i < length; ++i) {
                        if constexpr (std::is_same_v<T, std::optional<std::vector<bool>>>) {
                            elements.push_back(raw[i] != 0);
                        } else {
                            elements.push_back(Int32At(raw, i));
                        }
                    }
                }
                return true;
            },
            m.field);
        if (!ok) return false;
    }
    if (libraryName) *libraryName = object.libraryName;
    out = std::move(data);
    return true;
}

}  // namespace sky
