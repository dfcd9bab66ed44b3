/*
 * Turns untrusted bytes into an NrbfObject in two phases. Parser::Run walks the records through
 * the In cursor, filling the class's names, types and scalars, but noting arrays only by their
 * position and array members only by the id they refer to. Once the end record is seen, Resolve
 * matches those ids and copies the elements out. A refusal at any depth throws ParseError, which
 * Read turns into its false result and message.
 */
#include "platform/storage/NrbfReader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/storage/Nrbf_local.h"

namespace sky {
namespace {

// Thrown inside the parser only; Read turns it into its one error message.
struct ParseError {
    std::string message;
};

// Forward cursor over the caller's bytes, which it does not own. The rule to keep is pos_ <=
// bytes_.size(), or left() would wrap to a huge number. Skip, Seek and Slice check nothing, so
// their callers must have proved the range first.
class In {
  public:
    explicit In(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t pos() const { return pos_; }
    size_t left() const { return bytes_.size() - pos_; }

    [[noreturn]] void Fail(const std::string& what) const {
        throw ParseError{what + " (at byte " + std::to_string(pos_) + ")"};
    }
    // Compares with what is left instead of adding n to pos_, a sum that could overflow.
    void Need(size_t n, const char* what) const {
        if (n > left()) Fail(std::string("unexpected end of data in ") + what);
    }
    uint8_t U8(const char* what) {
        Need(1, what);
        return bytes_[pos_++];
    }
    // Little-endian: the bytes 2C 01 give 0x2C | 0x01 << 8 = 300. `n` may be at most 8, as a
    // larger one would shift past the 64 bits.
    uint64_t Uint(size_t n, const char* what) {
        Need(n, what);
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint64_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += n;
        return v;
    }
    int32_t I32(const char* what) { return static_cast<int32_t>(Uint(4, what)); }
    // LengthPrefixedString: up to five 7-bit groups giving a length below 2^31.
    std::string String(const char* what) {
        // Must run before the address is taken: it moves pos_ past the prefix to the first
        // character and has already checked that `length` bytes follow.
        uint32_t length = StringLength(what);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return s;
    }
    // Steps over a LengthPrefixedString, checking it as String() would.
    void SkipString(const char* what) { pos_ += StringLength(what); }
    // Each byte gives seven bits, low group first, and its top bit says that another follows: AC
    // 02 is 0x2C | 2 << 7 = 300. On return the cursor stands at the text.
    uint32_t StringLength(const char* what) {
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (shift == 35) Fail(std::string("string length prefix too long in ") + what);
            uint8_t b = U8(what);
            // The fifth byte can fill only bits 28 to 30. Any higher bit, or a sign that a sixth
            // byte follows, is refused, which keeps the length below 2^31.
            if (shift == 28 && (b & 0xf8)) Fail(std::string("string length too large in ") + what);
            length |= uint32_t{b & 0x7fu} << shift;
            if (!(b & 0x80)) break;
        }
        Need(length, what);
        return length;
    }
    void Skip(size_t n) { pos_ += n; }
    void Seek(size_t pos) { pos_ = pos; }
    std::span<const uint8_t> Slice(size_t offset, size_t n) const {
        return bytes_.subspan(offset, n);
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// Used for error messages only, so it also names codes that NrbfPrimitiveSize refuses, such as
// Char and String.
const char* PrimitiveName(uint8_t code) {
    switch (code) {
        case 1:
            return "Boolean";
        case 2:
            return "Byte";
        case 3:
            return "Char";
        case 5:
            return "Decimal";
        case 6:
            return "Double";
        case 7:
            return "Int16";
        case 8:
            return "Int32";
        case 9:
            return "Int64";
        case 10:
            return "SByte";
        case 11:
            return "Single";
        case 12:
            return "TimeSpan";
        case 13:
            return "DateTime";
        case 14:
            return "UInt16";
        case 15:
            return "UInt32";
        case 16:
            return "UInt64";
        case 17:
            return "Null";
        case 18:
            return "String";
    }
    return "unknown";
}

// Good for one Run, which moves the finished object out. The maps and the reference list live only
// as long as the parse.
class Parser {
  public:
    explicit Parser(std::span<const uint8_t> bytes) : in_(bytes), size_(bytes.size()) {}

    NrbfObject Run() {
        ReadHeader();
        for (;;) {
            // Running out of bytes here fails too, so a stream without its end record is refused
            // even if all else was complete.
            uint8_t record = in_.U8("record type");
            // The .NET reader reads one object and stops here: whatever follows the end of
            // the message is not its business, nor ours.
            if (record == nrbf::kMessageEnd) break;
            switch (record) {
                case nrbf::kBinaryLibrary:
                    ReadLibrary();
                    break;
                case nrbf::kClassWithMembersAndTypes:
                    ReadClass();
                    break;
                case nrbf::kArraySinglePrimitive:
                    ReadArray();
                    break;
                default:
                    Fail("record type " + std::to_string(record) +
                         " is not part of this stream's shape");
            }
        }
        if (!haveClass_) Fail("the stream holds no class object");
        if (rootId_ != classId_)
            Fail("the header's root id " + std::to_string(rootId_) + " is not the class's id " +
                 std::to_string(classId_));
        // Has to wait for the last record, because a member may refer to an array that comes after
        // the class, as in NrbfWriter's output.
        Resolve();
        return std::move(object_);
    }

  private:
    // Keeps where the elements lie instead of a copy, so an array that no member refers to costs
    // only this entry.
    struct ArrayRecord {
        uint8_t type;
        size_t length;
        size_t offset;  // first element's byte
    };
    struct Reference {
        // Index into object_.members.
        size_t member;
        int32_t id;
        size_t at;  // byte offset of the reference, for the message
    };

    [[noreturn]] void Fail(const std::string& what) const { in_.Fail(what); }

    void ReadHeader() {
        if (in_.U8("header") != nrbf::kSerializedStreamHeader)
            Fail("not a serialization stream: the first record is not a header");
        rootId_ = in_.I32("header");
        // Read all the same, to move the cursor on to the version.
        in_.I32("header");  // HeaderId: not interpreted
        int32_t major = in_.I32("header");
        int32_t minor = in_.I32("header");
        if (major != 1 || minor != 0)
            Fail("unsupported format version " + std::to_string(major) + "." +
                 std::to_string(minor));
    }

    void ReadLibrary() {
        int32_t id = in_.I32("library record");
        std::string name = in_.String("library name");
        // emplace keeps the first entry and reports false for a repeated id. Libraries have a map
        // of their own, so a library id may equal an object id.
        if (!libraries_.emplace(id, std::move(name)).second)
            Fail("library id " + std::to_string(id) + " is defined twice");
    }

    // The class and the arrays share one set of ids. Call this before recording the new id, or the
    // object would clash with itself.
    void DefineObject(int32_t id) {
        if (id == 0) Fail("object id 0 is not a valid id");
        if ((haveClass_ && id == classId_) || arrays_.count(id))
            Fail("object id " + std::to_string(id) + " is defined twice");
    }

    // ArraySinglePrimitive after its record type: id, length, element type, elements.
    int32_t ReadArray() {
        int32_t id = in_.I32("array record");
        int32_t length = in_.I32("array record");
        uint8_t type = in_.U8("array record");
        DefineObject(id);
        if (length < 0) Fail("array " + std::to_string(id) + " has a negative length");
        size_t size = NrbfPrimitiveSize(type);
        if (!size)
            Fail("array " + std::to_string(id) + " has unsupported element type " +
                 PrimitiveName(type));
        // Dividing the bytes left avoids a product that might overflow: with 10 left, Int32 allows
        // 10 / 4 = 2 elements, so a length of 3 is refused.
        if (static_cast<size_t>(length) > in_.left() / size)
            Fail("array " + std::to_string(id) + " length " + std::to_string(length) +
                 " is larger than the bytes left");
        // The cursor now stands at the first element, so the position must be taken before the
        // Skip below.
        arrays_.emplace(id, ArrayRecord{type, static_cast<size_t>(length), in_.pos()});
        in_.Skip(static_cast<size_t>(length) * size);
        return id;
    }

    // The record holds the id, class name, member count, all names, all kinds, all types, the
    // library id and then the values, so each group needs its own loop over the members.
    void ReadClass() {
        if (haveClass_) Fail("a second class object (only one root object is expected)");
        int32_t id = in_.I32("class record");
        DefineObject(id);
        classId_ = id;
        haveClass_ = true;
        object_.className = in_.String("class name");
        int32_t count = in_.I32("member count");
        // Every member costs at least a name prefix, two type bytes and a value byte.
        if (count < 0 || static_cast<size_t>(count) > in_.left() / 4)
            Fail("member count " + std::to_string(count) + " does not fit the bytes left");
        // Nothing is allocated for the members until their names are there: a count that
        // promises more than the stream holds costs nothing.
        size_t namesAt = in_.pos();
        for (int32_t i = 0; i < count; ++i) in_.SkipString("member name");
        // One kind byte and one type byte for each member, checked before the resize below.
        in_.Need(2 * static_cast<size_t>(count), "member types");
        in_.Seek(namesAt);
        auto& members = object_.members;
        members.resize(static_cast<size_t>(count));
        for (NrbfMember& m : members) m.name = in_.String("member name");
        RefuseDuplicateNames();
        for (NrbfMember& m : members) {
            uint8_t kind = in_.U8("member types");
            if (kind != nrbf::kPrimitive && kind != nrbf::kPrimitiveArray)
                Fail("member '" + m.name + "' is of kind " + std::to_string(kind) +
                     ", not a primitive or primitive array");
            m.isArray = kind == nrbf::kPrimitiveArray;
        }
        for (NrbfMember& m : members) {
            uint8_t type = in_.U8("member types");
            if (!NrbfPrimitiveSize(type))
                Fail("member '" + m.name + "' has unsupported type " + PrimitiveName(type));
            m.type = static_cast<NrbfPrimitive>(type);
        }
        int32_t library = in_.I32("class record");
        // The lookup happens at once, not in Resolve, so the library record has to precede the
        // class.
        auto lib = libraries_.find(library);
        if (lib == libraries_.end())
            Fail("the class names library " + std::to_string(library) +
                 ", which is not defined before it");
        object_.libraryName = lib->second;

        size_t nullRun = 0;  // members still covered by an ObjectNullMultiple
        for (size_t i = 0; i < members.size(); ++i) {
            NrbfMember& m = members[i];
            // A run of 3 met at member 2 leaves nullRun at 2: members 3 and 4 read nothing and
            // keep their empty optional, and member 5 reads its own record.
            if (nullRun) {
                if (!m.isArray) Fail("a run of nulls covers primitive member '" + m.name + "'");
                --nullRun;
                continue;
            }
            if (!m.isArray) {
                // Primitive values stand bare, with no record type in front, so the width comes
                // from the member's type alone.
                m.scalar =
                    in_.Uint(NrbfPrimitiveSize(static_cast<uint8_t>(m.type)), "member values");
                continue;
            }
            // Taken before the record type is read, so that a later message points at the start of
            // the record.
            size_t at = in_.pos();
            uint8_t record = in_.U8("member values");
            switch (record) {
                case nrbf::kMemberReference:
                    references_.push_back({i, in_.I32("member reference"), at});
                    break;
                case nrbf::kObjectNull:
                    break;
                case nrbf::kObjectNullMultiple256:
                case nrbf::kObjectNullMultiple: {
                    int64_t n = record == nrbf::kObjectNullMultiple256 ? in_.U8("null run")
                                                                       : in_.I32("null run");
                    // The count includes the current member: at index 3 of 5, a run of 2 fits and
                    // 3 does not. Testing n < 1 first keeps a negative count out of the unsigned
                    // cast.
                    if (n < 1 || static_cast<uint64_t>(n) > members.size() - i)
                        Fail("a run of " + std::to_string(n) +
                             " nulls does not fit the members left");
                    nullRun = static_cast<size_t>(n) - 1;
                    break;
                }
                case nrbf::kArraySinglePrimitive:
                    // An inline array is entered in arrays_ like any other and handled as a
                    // reference to itself, so other members may share it by id.
                    references_.push_back({i, ReadArray(), at});
                    break;
                default:
                    Fail("member '" + m.name + "' has record type " + std::to_string(record) +
                         " where an array reference or null belongs");
            }
        }
    }

    // Find returns the first match, so a second member of the same name could not be reached
    // through it. Sorting indices leaves the members in stream order, which the values rely on,
    // and brings equal names side by side, so comparing neighbours is enough.
    void RefuseDuplicateNames() const {
        const auto& members = object_.members;
        std::vector<uint32_t> order(members.size());
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        auto byName = [&](uint32_t a, uint32_t b) { return members[a].name < members[b].name; };
        std::sort(order.begin(), order.end(), byName);
        for (size_t i = 1; i < order.size(); ++i)
            if (members[order[i - 1]].name == members[order[i]].name)
                Fail("member '" + members[order[i]].name + "' appears twice");
    }

    // Throws ParseError directly, not through Fail, since the cursor is past the end record by
    // now; the offset that helps is the reference's own.
    void Resolve() {
        // Several members may share one array; their copies together may not outgrow the
        // input, or a small file could ask for an unbounded amount of memory.
        size_t budget = size_;
        for (const Reference& r : references_) {
            NrbfMember& m = object_.members[r.member];
            auto it = arrays_.find(r.id);
            std::string where = " (reference at byte " + std::to_string(r.at) + ")";
            if (it == arrays_.end()) {
                if (r.id == classId_)
                    throw ParseError{"member '" + m.name + "' refers to the class object itself" +
                                     where};
                throw ParseError{"member '" + m.name + "' refers to object id " +
                                 std::to_string(r.id) + ", which is never defined" + where};
            }
            const ArrayRecord& a = it->second;
            if (a.type != static_cast<uint8_t>(m.type))
                throw ParseError{"member '" + m.name + "' is a " +
                                 PrimitiveName(static_cast<uint8_t>(m.type)) +
                                 " array but object " + std::to_string(r.id) + " holds " +
                                 PrimitiveName(a.type) + where};
            // Cannot overflow: ReadArray has checked that this many bytes were there.
            size_t n = a.length * NrbfPrimitiveSize(a.type);
            // With a 100-byte stream and a 40-byte array shared by three members, the budget falls
            // to 60, then 20, and the third copy is refused.
            if (n > budget)
                throw ParseError{"shared arrays would copy out more bytes than the stream holds" +
                                 where};
            budget -= n;
            auto elements = in_.Slice(a.offset, n);
            // A zero-length array still becomes a present, empty vector, distinct from a null one.
            m.array.emplace(elements.begin(), elements.end());
        }
    }

    In in_;
    // Length of the whole input, the limit on what Resolve copies.
    size_t size_;
    int32_t rootId_ = 0;
    bool haveClass_ = false;
    int32_t classId_ = 0;
    NrbfObject object_;
    std::map<int32_t, std::string> libraries_;
    std::map<int32_t, ArrayRecord> arrays_;
    std::vector<Reference> references_;
};

}  // namespace

bool NrbfReader::Read(std::span<const uint8_t> bytes, NrbfObject& out, std::string& error) {
    try {
        // `out` is assigned only after Run has returned, so a parse that throws leaves it as it
        // was.
        out = Parser(bytes).Run();
        return true;
    } catch (const ParseError& e) {
        error = e.message;
        return false;
    } catch (const std::bad_alloc&) {
        error = "out of memory while reading the stream";
        return false;
    }
}

}  // namespace sky
