/*
 * Feeds byte streams to NrbfReader::Read and checks both outcomes: a stream it takes must give the
 * expected members, and one it refuses must give an error. One test gets its stream from
 * NrbfWriter; the others build theirs with NrbfBytes, mostly around a small class with a scalar, a
 * Boolean array and an Int32 array. Two parameterized suites run a table of builders through one
 * test body each, and the last two tests cut a good stream short and make many members share one
 * array.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/NrbfBytes.h"
#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"

namespace sky::test {
namespace {

// A small class in the save file's shape: "Thing" { int n; bool[] flags; int[] counts; }.
NrbfBytes ThingClassStart(int32_t id = 1, int32_t library = 2) {
    NrbfBytes b;
    b.U8(5).I32(id).Str("Thing").I32(3).Str("n").Str("flags").Str("counts");
    // The kinds of the members come first and only then the extra byte for each, so both rows must
    // keep the order of the names above. Kinds 0 and 7 each need that extra byte to name the
    // primitive type.
    b.U8(0).U8(7).U8(7);  // Primitive, PrimitiveArray, PrimitiveArray
    b.U8(8).U8(1).U8(8);  // Int32, Boolean, Int32
    // The library id closes the class record. Member values come directly after it, so callers
    // append them in the order n, flags, counts.
    b.I32(library);
    return b;
}

// Changes its own copy of a and leaves b as it was. It is needed because ThingClassStart returns a
// separate builder, which cannot be chained onto a stream already begun.
NrbfBytes Then(NrbfBytes a, const NrbfBytes& b) {
    a.bytes.insert(a.bytes.end(), b.bytes.begin(), b.bytes.end());
    return a;
}

// The layout our writer and BinaryFormatter use: n = 7, flags = {true, false}, counts = {5, 6, 7}.
NrbfBytes ValidThing() {
    NrbfBytes b;
    b.Header().Library(2, "Lib");
    b = Then(b, ThingClassStart());
    // The 7 goes in without a record byte because n is primitive. The references point ahead to
    // ids defined on the next line, so the reader cannot resolve them at this point.
    b.I32(7).Ref(3).Ref(4);
    b.ArrayBool(3, {true, false}).ArrayInt32(4, {5, 6, 7}).End();
    return b;
}

// Gives the raw little-endian form in which NrbfMember::array holds its elements: {1, -2} becomes
// 01 00 00 00 fe ff ff ff.
std::vector<uint8_t> Bytes(const std::vector<int32_t>& ints) {
    std::vector<uint8_t> out;
    for (int32_t v : ints)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

TEST(NrbfReader, WriterOutputReadsBackWithEveryFixedSizeType) {
    NrbfObject object;
    object.libraryName = "Some.Library, Version=2.0.0.0";
    object.className = "Everything";
    struct Scalar {
        const char* name;
        NrbfPrimitive type;
        uint64_t value;
    };
    // Values are raw bit patterns. Int16, Int32 and SByte have their top bit set, so a reader that
    // sign-extended them would return 0xffffffff80000000 for i32 and fail the comparison.
    const Scalar scalars[] = {
        {"b", NrbfPrimitive::Boolean, 1},
        {"u8", NrbfPrimitive::Byte, 0xfe},
        {"d", NrbfPrimitive::Double, 0x400921fb54442d18},
        {"i16", NrbfPrimitive::Int16, 0x8001},
        {"i32", NrbfPrimitive::Int32, 0x80000000},
        {"i64", NrbfPrimitive::Int64, 0xfedcba9876543210},
        {"s8", NrbfPrimitive::SByte, 0x80},
        {"f", NrbfPrimitive::Single, 0x3f800000},
        {"ts", NrbfPrimitive::TimeSpan, 12345},
        {"dt", NrbfPrimitive::DateTime, 0x88dc3c08cc9cc980},
        {"u16", NrbfPrimitive::UInt16, 0xffff},
        {"u32", NrbfPrimitive::UInt32, 0xffffffff},
        {"u64", NrbfPrimitive::UInt64, ~uint64_t{0}},
    };
    for (const Scalar& s : scalars) object.members.push_back({s.name, s.type, false, s.value, {}});
    // Null and empty must stay apart: this member has no array, while the one named "empty" has an
    // array of length 0.
    object.members.push_back({"none", NrbfPrimitive::Int32, true, 0, std::nullopt});
    object.members.push_back({"ints", NrbfPrimitive::Int32, true, 0, Bytes({1, -2, 3})});
    object.members.push_back({"empty", NrbfPrimitive::Boolean, true, 0, std::vector<uint8_t>{}});
    object.members.push_back(
        {"longs", NrbfPrimitive::Int64, true, 0, std::vector<uint8_t>(16, 0xab)});

    NrbfObject back;
    std::string error;
    ASSERT_TRUE(NrbfReader::Read(NrbfWriter::Write(object), back, error)) << error;
    EXPECT_EQ(back.libraryName, object.libraryName);
    EXPECT_EQ(back.className, object.className);
    ASSERT_EQ(back.members.size(), object.members.size());
    for (size_t i = 0; i < object.members.size(); ++i) {
        SCOPED_TRACE(object.members[i].name);
        EXPECT_EQ(back.members[i].name, object.members[i].name);
        EXPECT_EQ(back.members[i].type, object.members[i].type);
        EXPECT_EQ(back.members[i].isArray, object.members[i].isArray);
        EXPECT_EQ(back.members[i].scalar, object.members[i].scalar);
        EXPECT_EQ(back.members[i].array, object.members[i].array);
    }
    EXPECT_EQ(back.Find("longs")->ArrayLength(), 2u);
}

// A stream that must be read, with what its two arrays should hold. std::nullopt stands for a null
// in the stream, which differs from an empty vector. Member n is 7 in each build and so has no
// field.
struct Accepted {
    const char* name;
    std::function<NrbfBytes()> build;
    std::optional<std::vector<uint8_t>> flags;
    std::optional<std::vector<int32_t>> counts;
    // GoogleTest finds this by argument-dependent lookup and prints the name instead of a dump of
    // the struct's bytes.
    friend void PrintTo(const Accepted& c, std::ostream* os) { *os << c.name; }
};

class NrbfReaderAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(NrbfReaderAccepts, AValidLayout) {
    NrbfObject object;
    std::string error;
    ASSERT_TRUE(NrbfReader::Read(GetParam().build().bytes, object, error)) << error;
    EXPECT_EQ(object.className, "Thing");
    EXPECT_EQ(object.Find("n")->scalar, 7u);
    EXPECT_EQ(object.Find("flags")->array, GetParam().flags);
    auto counts = object.Find("counts")->array;
    if (GetParam().counts)
        EXPECT_EQ(counts, Bytes(*GetParam().counts));
    else
        EXPECT_FALSE(counts.has_value());
}

const std::vector<uint8_t> kFlags{1, 0};

INSTANTIATE_TEST_SUITE_P(
    Layouts, NrbfReaderAccepts,
    testing::Values(
        Accepted{"OurLayout", ValidThing, kFlags, std::vector<int32_t>{5, 6, 7}},
        Accepted{
            "ArraysBeforeTheClassInReverseOrder",
            [] {
                NrbfBytes b;
                // Both arrays are complete before the class arrives, so references 30 and 40 point
                // backwards. The ids are neither consecutive nor rising.
                b.Header().Library(2, "x").ArrayInt32(40, {5, 6, 7}).ArrayBool(30, {true, false});
                b = Then(b, ThingClassStart());
                return b.I32(7).Ref(30).Ref(40).End();
            },
            kFlags, std::vector<int32_t>{5, 6, 7}},
        Accepted{"MembersInAnotherOrderAndAnInlineArray",
                 [] {
                     NrbfBytes b;
                     // The root id 9 must equal the class's object id below, and library 5 the id
                     // that closes the class record.
                     b.Header(9).Library(5, "Other, Version=0.0.0.0");
                     b.U8(5).I32(9).Str("Thing").I32(3).Str("counts").Str("n").Str("flags");
                     b.U8(7).U8(0).U8(7).U8(8).U8(8).U8(1).I32(5);
                     // Array record 11 stands in the member's own place, with no reference to it.
                     // The 7 for n comes right after its last element.
                     b.ArrayInt32(11, {5, 6, 7}).I32(7).Ref(12);
                     return b.ArrayBool(12, {true, false}).End();
                 },
                 kFlags, std::vector<int32_t>{5, 6, 7}},
        Accepted{"NullArrays",
                 [] {
                     NrbfBytes b;
                     b.Header().Library(2, "x");
                     return Then(b, ThingClassStart()).I32(7).Null().Null().End();
                 },
                 std::nullopt, std::nullopt},
        Accepted{"ObjectNullMultiple256OverTwoMembers",
                 [] {
                     NrbfBytes b;
                     b.Header().Library(2, "x");
                     // Record 13 is a run of nulls with a one-byte count. Its 2 fills flags and
                     // counts together, so no member value follows.
                     return Then(b, ThingClassStart()).I32(7).U8(13).U8(2).End();
                 },
                 std::nullopt, std::nullopt},
        Accepted{"ObjectNullMultipleThenAnArray",
                 [] {
                     NrbfBytes b;
                     b.Header().Library(2, "x");
                     // Record 14 is the same kind of run with a four-byte count. Here 1 covers
                     // just flags, so counts still takes the reference after it, and its array of
                     // length 0 must come back empty, not null.
                     return Then(b, ThingClassStart())
                         .I32(7)
                         .U8(14)
                         .I32(1)
                         .Ref(3)
                         .ArrayInt32(3, {})
                         .End();
                 },
                 std::nullopt, std::vector<int32_t>{}},
        Accepted{"OneArraySharedAndAnUnusedOne",
                 [] {
                     NrbfBytes b;
                     // The class does not name library 1000, and no member refers to array 5
                     // below. Both are complete records, so the reader has to step over them
                     // without an error.
                     b.Header().Library(1000, "a").Library(2, "b");
                     b = Then(b, ThingClassStart());
                     b.I32(7).Ref(3).Ref(4).ArrayBool(3, {true, false}).ArrayInt32(4, {5, 6, 7});
                     return b.ArrayInt32(5, {9}).End();
                 },
                 kFlags, std::vector<int32_t>{5, 6, 7}},
        // The .NET reader stops at MessageEnd and leaves the rest of the stream unread.
        Accepted{"BytesAfterTheEndAreNotRead", [] { return ValidThing().U8(0).U8(99).End(); },
                 kFlags, std::vector<int32_t>{5, 6, 7}}),
    [](const testing::TestParamInfo<Accepted>& info) { return info.param.name; });

// A stream that must be refused. The message pins the reason, since a refusal for some other cause
// would otherwise pass too.
struct Rejected {
    const char* name;
    std::function<NrbfBytes()> build;
    const char* message;  // part of the error
    friend void PrintTo(const Rejected& c, std::ostream* os) { *os << c.name; }
};

class NrbfReaderRejects : public testing::TestWithParam<Rejected> {};

TEST_P(NrbfReaderRejects, WithOneMessageAndNothingFilledIn) {
    NrbfObject object;
    // A name set beforehand shows whether a failed Read writes to its output, even when the fault
    // comes late in the stream.
    object.className = "untouched";
    std::string error;
    EXPECT_FALSE(NrbfReader::Read(GetParam().build().bytes, object, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_EQ(object.className, "untouched");
    EXPECT_TRUE(object.members.empty());
}

// Writes the usual start up to the point where member values belong; the callback then appends the
// values, the arrays and, as a rule, the MessageEnd. Library id 2 must match the default in
// ThingClassStart. A root other than 1 names something that is not the class.
NrbfBytes ThingWith(const std::function<void(NrbfBytes&)>& values, int32_t root = 1) {
    NrbfBytes b;
    b.Header(root).Library(2, "x");
    b = Then(b, ThingClassStart());
    values(b);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NrbfReaderRejects,
    testing::Values(
        Rejected{"Empty", [] { return NrbfBytes{}; }, "unexpected end of data"},
        Rejected{"NotAStream", [] { return NrbfBytes{}.U8(0x50).U8(0x4b).U8(3).U8(4); },
                 "first record"},
        Rejected{"OtherVersion",
                 [] { return NrbfBytes{}.U8(0).I32(1).I32(-1).I32(2).I32(0).End(); },
                 "version 2.0"},
        Rejected{"NoObject", [] { return NrbfBytes{}.Header().Library(2, "x").End(); }, "no class"},
        Rejected{"UndefinedId",
                 [] {
                     return ThingWith(
                         [](NrbfBytes& b) { b.I32(7).Ref(3).Ref(99).ArrayBool(3, {}).End(); });
                 },
                 "never defined"},
        Rejected{"IdDefinedTwice",
                 [] {
                     return ThingWith([](NrbfBytes& b) {
                         // Array 3 also has the wrong element type for counts, so the duplicate
                         // has to be reported ahead of that mismatch.
                         b.I32(7).Ref(3).Ref(3).ArrayBool(3, {}).ArrayInt32(3, {}).End();
                     });
                 },
                 "defined twice"},
        Rejected{"ArrayIdIsTheClassId",
                 [] {
                     // Classes and arrays share one set of ids, so 1 is already taken. Both
                     // members are null to keep references out of it.
                     return ThingWith(
                         [](NrbfBytes& b) { b.I32(7).Null().Null().ArrayBool(1, {}).End(); });
                 },
                 "defined twice"},
        Rejected{"LibraryDefinedTwice",
                 [] { return NrbfBytes{}.Header().Library(2, "x").Library(2, "y").End(); },
                 "library id 2 is defined twice"},
        Rejected{"ClassBeforeItsLibrary",
                 [] {
                     NrbfBytes b;
                     b.Header();
                     return Then(b, ThingClassStart()).I32(7).Null().Null().Library(2, "x").End();
                 },
                 "not defined before it"},
        Rejected{"ArrayLongerThanTheBytesLeft",
                 [] {
                     return ThingWith([](NrbfBytes& b) {
                         // The record claims 0x7fffffff elements of four bytes while five bytes
                         // remain: one element and the end marker. The length has to be weighed
                         // against what is left.
                         b.I32(7).Null().Ref(3).U8(15).I32(3).I32(0x7fffffff).U8(8).I32(1).End();
                     });
                 },
                 "larger than the bytes left"},
        Rejected{"NegativeArrayLength",
                 [] {
                     return ThingWith([](NrbfBytes& b) {
                         b.I32(7).Null().Ref(3).U8(15).I32(3).I32(-1).U8(8).End();
                     });
                 },
                 "negative length"},
        Rejected{"ArrayOfTheWrongType",
                 [] {
                     return ThingWith(
                         [](NrbfBytes& b) { b.I32(7).Ref(3).Null().ArrayInt32(3, {1}).End(); });
                 },
                 "is a Boolean array but object 3 holds Int32"},
        Rejected{"ReferenceToTheClass",
                 [] { return ThingWith([](NrbfBytes& b) { b.I32(7).Ref(1).Null().End(); }); },
                 "class object itself"},
        Rejected{"SecondClass",
                 [] {
                     // The first class gets no MessageEnd, so the second, with its own id 5, still
                     // belongs to the same message.
                     return Then(ThingWith([](NrbfBytes& b) { b.I32(7).Null().Null(); }),
                                 ThingClassStart(5))
                         .I32(7)
                         .Null()
                         .Null()
                         .End();
                 },
                 "second class"},
        Rejected{"RootIsNotTheClass",
                 [] { return ThingWith([](NrbfBytes& b) { b.I32(7).Null().Null().End(); }, 4); },
                 "root id 4"},
        Rejected{"NullRunPastTheMembers",
                 [] { return ThingWith([](NrbfBytes& b) { b.I32(7).U8(13).U8(3).End(); }); },
                 "does not fit"},
        Rejected{
            "EmptyNullRun",
            [] { return ThingWith([](NrbfBytes& b) { b.I32(7).U8(14).I32(0).Null().End(); }); },
            "does not fit"},
        Rejected{"ObjectWhereAnArrayBelongs",
                 [] {
                     return ThingWith(
                         [](NrbfBytes& b) { b.I32(7).U8(6).I32(3).Str("s").Null().End(); });
                 },
                 "where an array reference or null belongs"},
        Rejected{"StringMember",
                 [] {
                     NrbfBytes b;
                     b.Header().Library(2, "x").U8(5).I32(1).Str("Thing").I32(1).Str("s").U8(1).I32(
                         2);
                     return b.U8(6).I32(3).Str("hi").End();
                 },
                 "not a primitive"},
        Rejected{"DecimalMember",
                 [] {
                     NrbfBytes b;
                     // Kind 0 with primitive type 5 is a Decimal, whose value is stored as a
                     // length-prefixed string instead of a fixed number of bytes.
                     b.Header()
                         .Library(2, "x")
                         .U8(5)
                         .I32(1)
                         .Str("Thing")
                         .I32(1)
                         .Str("m")
                         .U8(0)
                         .U8(5)
                         .I32(2);
                     return b.Str("1.5").End();
                 },
                 "unsupported type Decimal"},
        Rejected{"DuplicateMember",
                 [] {
                     NrbfBytes b;
                     b.Header().Library(2, "x").U8(5).I32(1).Str("Thing").I32(2).Str("n").Str("n");
                     return b.U8(0).U8(0).U8(8).U8(8).I32(2).I32(1).I32(2).End();
                 },
                 "appears twice"},
        Rejected{"HugeMemberCount",
                 [] {
                     return NrbfBytes{}
                         .Header()
                         .Library(2, "x")
                         .U8(5)
                         .I32(1)
                         .Str("Thing")
                         .I32(0x7fffffff)
                         .End();
                 },
                 "member count"},
        Rejected{"HugeStringLength",
                 [] {
                     // The prefix ff ff ff ff 07 decodes to 0x7fffffff: four groups give 28 one
                     // bits and the last adds three. That is the largest length an Int32 can hold,
                     // so the prefix is valid and the missing text is the fault.
                     return NrbfBytes{}
                         .Header()
                         .U8(12)
                         .I32(2)
                         .U8(0xff)
                         .U8(0xff)
                         .U8(0xff)
                         .U8(0xff)
                         .U8(0x07)
                         .End();
                 },
                 "unexpected end of data in library name"},
        Rejected{"OverlongStringPrefix",
                 [] {
                     // Here the fifth byte is 7f. Its seven bits on top of 28 make 35, more than
                     // an Int32 length can hold, so the prefix itself is refused.
                     return NrbfBytes{}
                         .Header()
                         .U8(12)
                         .I32(2)
                         .U8(0xff)
                         .U8(0xff)
                         .U8(0xff)
                         .U8(0xff)
                         .U8(0x7f)
                         .End();
                 },
                 "string length too large"},
        Rejected{"UnknownRecord", [] { return NrbfBytes{}.Header().U8(99).End(); },
                 "record type 99"},
        Rejected{"TopLevelNull", [] { return NrbfBytes{}.Header().Null().End(); },
                 "record type 10"}),
    [](const testing::TestParamInfo<Rejected>& info) { return info.param.name; });

TEST(NrbfReader, EveryTruncationIsRejected) {
    std::vector<uint8_t> whole = ValidThing().bytes;
    // Runs from the empty prefix to the one that lacks just the final byte. That last one holds
    // the whole class and both arrays, so it shows that MessageEnd is required.
    for (size_t n = 0; n < whole.size(); ++n) {
        NrbfObject object;
        std::string error;
        std::span<const uint8_t> prefix(whole.data(), n);
        EXPECT_FALSE(NrbfReader::Read(prefix, object, error)) << "prefix of " << n << " bytes";
        EXPECT_FALSE(error.empty());
    }
}

TEST(NrbfReader, SharedArraysCannotCopyOutMoreThanTheInputHolds) {
    // One 4 KB array referenced by 2,000 members would copy out 8 MB from an 14 KB file.
    NrbfBytes b;
    b.Header().Library(2, "x").U8(5).I32(1).Str("Many").I32(2000);
    // The names must differ, since a repeated one is refused for another reason and would hide the
    // check wanted here.
    for (int i = 0; i < 2000; ++i) b.Str("m" + std::to_string(i));
    for (int i = 0; i < 2000; ++i) b.U8(7);
    for (int i = 0; i < 2000; ++i) b.U8(8);
    b.I32(2);
    // Each reference is valid alone and has the right type. What must be refused is the sum: 2000
    // copies of 1024 * 4 bytes are 8,192,000 bytes.
    for (int i = 0; i < 2000; ++i) b.Ref(3);
    b.ArrayInt32(3, std::vector<int32_t>(1024, 1)).End();
    NrbfObject object;
    std::string error;
    EXPECT_FALSE(NrbfReader::Read(b.bytes, object, error));
    EXPECT_NE(error.find("more bytes than the stream holds"), std::string::npos) << error;
}

}  // namespace
}  // namespace sky::test
