/*
 * Checks that a PlayerData record survives SaveFile::Encode and Decode, that the encoded bytes
 * keep a fixed layout, and that faulty input is refused with the output left alone. Most faulty or
 * unusual files come from Altered, which encodes a sample, reads it into an NrbfObject, edits that
 * and writes it again, so the stream stays well formed and the decision falls to the record
 * checks. The last test damages raw bytes instead. DateTime has its own test because the record
 * stores one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/SaveFile.h"
#include "core/SaveFixtures.h"
#include "platform/services/Device.h"
#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"

namespace sky::test {
namespace {

TEST(DateTime, TicksMatchTheCalendar) {
    struct Case {
        int y, mo, d, h, mi, s;
        int64_t ticks;
    };
    // Ticks are 100 ns units from the start of year 1, so 1970 is 719162 days * 864000000000. The
    // last row lies 9999999 below kMaxTicks, which is the final tick of that same second.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, 621355968000000000},
        {2024, 3, 4, 5, 6, 7, 638451255670000000},  // as the .NET runtime gives it
        {2000, 2, 29, 12, 0, 0, 630874224000000000},
        {9999, 12, 31, 23, 59, 59, DateTime::kMaxTicks - 9999999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTime::TicksOf(c.y, c.mo, c.d, c.h, c.mi, c.s), c.ticks) << c.y << "-" << c.mo;
    DateTime local = DateTime::FromLocal(LocalDateTime{2024, 3, 4, 5, 6, 7});
    EXPECT_EQ(local.kind, DateTime::Local);
    // This is the tick count of the 2024 row above, 0x08dc3c08cc9cc980, with the top bit added for
    // Local.
    EXPECT_EQ(local.ToRaw(), 0x88dc3c08cc9cc980u);  // BinaryFormatter's bytes for that moment
    EXPECT_EQ(DateTime::FromRaw(local.ToRaw()), local);
}

TEST(SaveFile, EveryFieldSurvivesARoundTrip) {
    for (const PlayerData& record : SampleRecords()) {
        PlayerData back;
        std::string error, library;
        ASSERT_TRUE(SaveFile::Decode(SaveFile::Encode(record), back, error, &library)) << error;
        EXPECT_EQ(back, record);
        EXPECT_EQ(library, SaveFile::kLibraryName);
    }
}

TEST(SaveFile, LayoutIsTheRecordSequenceOfThe34Members) {
    PlayerData data = SampleRecords()[1];
    data.coinStars.reset();  // absent: a null entry, and the next array takes id 3
    std::vector<uint8_t> bytes = SaveFile::Encode(data);
    // Seventeen bytes of header (record 0, root id 1, header id -1, version 1.0), then library
    // record 12 with id 2.
    const uint8_t head[] = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0,
                            0, 0, 0, 0, 0, 0,    12,   2,    0,    0, 0};
    ASSERT_GT(bytes.size(), sizeof head);
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), bytes.begin()));
    EXPECT_EQ(bytes.back(), 11);  // MessageEnd

    NrbfObject object;
    std::string error;
    ASSERT_TRUE(NrbfReader::Read(bytes, object, error)) << error;
    EXPECT_EQ(object.className, "PlayerData");
    ASSERT_EQ(object.members.size(), 34u);
    const auto& names = SaveFile::MemberNames();
    for (size_t i = 0; i < 34; ++i) {
        EXPECT_EQ(object.members[i].name, names[i]);
        EXPECT_EQ(object.members[i].isArray, i >= 25 && i <= 32) << names[i];
        // By position: 0 to 8 are Int32 scalars, 9 to 24 Boolean scalars, 25 to 28 Int32 arrays,
        // 29 to 32 Boolean arrays, and 33 is the DateTime.
        NrbfPrimitive want = i < 9 || (i >= 25 && i < 29) ? NrbfPrimitive::Int32
                             : i == 33                    ? NrbfPrimitive::DateTime
                                                          : NrbfPrimitive::Boolean;
        EXPECT_EQ(object.members[i].type, want) << names[i];
    }
    EXPECT_FALSE(object.Find("coinStars")->array.has_value());
    // With coinStars absent, policePowers is the first array: ArraySinglePrimitive id 3.
    const uint8_t firstArray[] = {15, 3, 0, 0, 0, 4, 0, 0, 0, 8};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(firstArray), std::end(firstArray));
    EXPECT_NE(at, bytes.end());
}

TEST(SaveFile, AbsentArraysComeBackAbsent) {
    PlayerData data = SampleRecords()[1];
    data.ghostPowers.reset();
    data.lightOuts.reset();
    PlayerData back;
    std::string error;
    ASSERT_TRUE(SaveFile::Decode(SaveFile::Encode(data), back, error)) << error;
    EXPECT_FALSE(back.ghostPowers.has_value());
    EXPECT_FALSE(back.lightOuts.has_value());
    EXPECT_EQ(back, data);
}

// Re-encodes a good file after `change` to its members.
std::vector<uint8_t> Altered(const std::function<void(NrbfObject&)>& change) {
    NrbfObject object;
    std::string error;
    // EXPECT, because ASSERT returns without a value and does not compile in a function that
    // returns a vector.
    EXPECT_TRUE(NrbfReader::Read(SaveFile::Encode(SampleRecords()[1]), object, error));
    change(object);
    return NrbfWriter::Write(object);
}

// The reference points into o.members, so use it before the list is resized or reordered. A name
// that is not there throws, which makes a misspelt one fail the test instead of changing nothing.
NrbfMember& MemberOf(NrbfObject& o, std::string_view name) {
    for (auto& m : o.members)
        if (m.name == name) return m;
    throw std::logic_error("no member");
}

TEST(SaveFile, AnyMemberOrderAndLibraryNameIsAccepted) {
    auto bytes = Altered([](NrbfObject& o) {
        // With 34 members a reversal moves each of them, so decoding can succeed only by matching
        // names.
        std::reverse(o.members.begin(), o.members.end());
        o.libraryName = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    });
    PlayerData back;
    std::string error, library;
    ASSERT_TRUE(SaveFile::Decode(bytes, back, error, &library)) << error;
    EXPECT_EQ(back, SampleRecords()[1]);
    EXPECT_EQ(library, "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
}

struct BadRecord {
    const char* name;
    std::function<void(NrbfObject&)> change;
    const char* message;
    friend void PrintTo(const BadRecord& c, std::ostream* os) { *os << c.name; }
};

class SaveFileRejects : public testing::TestWithParam<BadRecord> {};

TEST_P(SaveFileRejects, AndLeavesTheRecordAlone) {
    // Altered starts from sample 1 and out from sample 2, so a field copied before the refusal
    // would show wherever the two differ.
    PlayerData out = SampleRecords()[2];
    std::string error;
    EXPECT_FALSE(SaveFile::Decode(Altered(GetParam().change), out, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_EQ(out, SampleRecords()[2]);
}

INSTANTIATE_TEST_SUITE_P(
    Records, SaveFileRejects,
    testing::Values(
        BadRecord{"AnotherClass", [](NrbfObject& o) { o.className = "Game.PlayerData"; },
                  "not a PlayerData"},
        BadRecord{"AMemberTooFew", [](NrbfObject& o) { o.members.pop_back(); }, "33 members"},
        BadRecord{"ARenamedMember", [](NrbfObject& o) { MemberOf(o, "coins").name = "Coins"; },
                  "'coins' is missing"},
        BadRecord{"ScalarOfTheWrongType",
                  [](NrbfObject& o) { MemberOf(o, "coins").type = NrbfPrimitive::Int64; },
                  "'coins' is another primitive type, not an Int32"},
        BadRecord{"ArrayOfTheWrongType",
                  [](NrbfObject& o) {
                      auto& m = MemberOf(o, "ups");
                      m.type = NrbfPrimitive::Int32;
                      // Eight zero bytes are two whole Int32 elements, so the stream stays
                      // readable and only the declared type is wrong.
                      m.array = std::vector<uint8_t>(8, 0);
                  },
                  "'ups' is an Int32 array, not a Boolean array"},
        BadRecord{"ScalarWhereAnArrayBelongs",
                  [](NrbfObject& o) {
                      auto& m = MemberOf(o, "coinStars");
                      m.isArray = false;
                      m.array.reset();
                  },
                  "'coinStars' is an Int32, not an Int32 array"},
        BadRecord{
            "DateTimePastTheLastDay",
            [](NrbfObject& o) { MemberOf(o, "firstOpenTime").scalar = DateTime::kMaxTicks + 1; },
            "past the last representable date"}),
    [](const testing::TestParamInfo<BadRecord>& info) { return info.param.name; });

// What the .NET reader takes, we take: it reads one object and stops at the end of the
// message, and any Boolean byte but 0 is true (BinaryReader.ReadBoolean).
TEST(SaveFile, ReadsWhatTheDotNetReaderReads) {
    const PlayerData record = SampleRecords()[1];
    std::vector<uint8_t> good = SaveFile::Encode(record);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // Turns a copy of the original record into what the file should decode to; an empty body
        // means no change.
        std::function<void(PlayerData&)> expect;
    };
    std::vector<uint8_t> trailing = good;
    for (int b : {0, 11, 0xff, 0x78}) trailing.push_back(static_cast<uint8_t>(b));
    std::vector<uint8_t> twice = good;
    twice.insert(twice.end(), good.begin(), good.end());
    const std::vector<Case> cases = {
        {"trailing bytes", trailing, [](PlayerData&) {}},
        {"a second stream after the first", twice, [](PlayerData&) {}},
        {"Boolean members of 2 and 255", Altered([](NrbfObject& o) {
             // The scalar is the raw stored value, so bytes that Encode does not write for a
             // Boolean can be put into the file.
             MemberOf(o, "noAds").scalar = 2;
             MemberOf(o, "fxOn").scalar = 255;
         }),
         [](PlayerData& d) { d.noAds = d.fxOn = true; }},
        {"a Boolean element of 7",
         Altered([](NrbfObject& o) { (*MemberOf(o, "ups").array)[1] = 7; }),
         [](PlayerData& d) { (*d.ups)[1] = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData back, want = record;
        c.expect(want);
        std::string error;
        ASSERT_TRUE(SaveFile::Decode(c.bytes, back, error)) << error;
        EXPECT_EQ(back, want);
    }
}

TEST(SaveFile, DamagedBytesAreRejectedNotMisread) {
    // Flip each byte of a good file in turn: the decoder either refuses or, where the byte is
    // a value (a count, a flag, an element), reads a record that encodes back to those bytes
    // (a Boolean byte, which reads as true, back as 1).
    std::vector<uint8_t> good = SaveFile::Encode(SampleRecords()[1]);
    int refused = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        // A change here would decode, yet Encode writes -1 again, and the comparison below would
        // fail.
        if (i >= 5 && i < 9) continue;  // the header id, which readers do not interpret
        std::vector<uint8_t> bad = good;
        // The mask is not zero, so the byte is sure to change: 0 becomes 0x5a and 1 becomes 0x5b.
        bad[i] ^= 0x5a;
        PlayerData out;
        std::string error, library;
        if (!SaveFile::Decode(bad, out, error, &library)) {
            ++refused;
            EXPECT_FALSE(error.empty());
            continue;
        }
        // Encode writes kLibraryName, so a record read under another name cannot match the damaged
        // bytes.
        if (library != SaveFile::kLibraryName) continue;  // the name is not interpreted
        std::vector<uint8_t> back = SaveFile::Encode(out);
        // A Boolean 0 flipped to 0x5a reads as true and comes back as 1, so that one position
        // takes the flipped byte before the comparison. The size test goes first to keep back[i]
        // in range; a difference anywhere else still fails.
        if (back.size() == bad.size() && back[i] == 1 && bad[i] != 0) back[i] = bad[i];
        EXPECT_EQ(back, bad) << "byte " << i;
    }
    // Without this, a run in which no flip was refused could still pass.
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace sky::test
