// Our save files against the .NET BinaryFormatter (under mono): files it writes must load
// into the same record, re-encode to the very same bytes, and files we write must
// deserialise there into an equal PlayerData. Compared field by field.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "core/SaveFile.h"
#include "core/SaveFixtures.h"
#include "core/TempDir.h"
#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"

namespace sky::test {
namespace {

// Values as the peer prints them.
std::string Text(int32_t v) {
    return std::to_string(v);
}
std::string Text(bool v) {
    return v ? "1" : "0";
}
std::string Text(const DateTime& v) {
    return std::to_string(v.ticks) + "," + std::to_string(static_cast<int>(v.kind));
}
template <class T>
std::string Text(const std::optional<std::vector<T>>& a) {
    if (!a) return "null";
    std::string t = "[";
    for (size_t i = 0; i < a->size(); ++i) t += (i ? "," : "") + Text(static_cast<T>((*a)[i]));
    return t + "]";
}

// The peer's dump format: "name=value" per field, in the record's order. The peer lists its
// fields by itself, in C#: a member left out of our list shows here.
std::string Dump(const PlayerData& d) {
    std::string s;
#define SKY_DUMP(name) s += #name "=" + Text(d.name) + "\n";
    SKY_PLAYER_DATA_MEMBERS(SKY_DUMP)
#undef SKY_DUMP
    return s;
}

std::vector<std::pair<std::string, std::string>> Fields(const std::string& dump) {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find('=');
        out.emplace_back(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
    }
    return out;
}

void ExpectSameFields(const std::string& ours, const std::string& peers) {
    auto a = Fields(ours), b = Fields(peers);
    ASSERT_EQ(a.size(), 34u);
    ASSERT_EQ(b.size(), 34u) << peers;
    for (size_t i = 0; i < 34; ++i) {
        EXPECT_EQ(a[i].first, b[i].first);
        EXPECT_EQ(a[i].second, b[i].second) << "field " << a[i].first;
    }
}

// Runs the peer; returns its standard output, failing the test on a non-zero exit.
std::string Peer(const std::string& exe, const std::string& args) {
    std::string command =
        std::string(SKY_MONO) + " " + SKY_PEER_DIR "/" + exe + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command << "\n" << out;
    return out;
}

TEST(SavePeer, FilesBinaryFormatterWritesLoadAndReencodeToTheSameBytes) {
    TempDir dir;
    Peer("SkySwing.exe", "write " + dir.path());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("peer" + std::to_string(i));
        std::vector<uint8_t> bytes = ReadBytes(dir / ("peer" + std::to_string(i) + ".dat"));
        PlayerData data;
        std::string error, library;
        ASSERT_TRUE(SaveFile::Decode(bytes, data, error, &library)) << error;
        EXPECT_EQ(library, SaveFile::kLibraryName);
        std::vector<uint8_t> txt = ReadBytes(dir / ("peer" + std::to_string(i) + ".txt"));
        ExpectSameFields(Dump(data), std::string(txt.begin(), txt.end()));
        EXPECT_EQ(SaveFile::Encode(data), bytes) << "our layout differs from BinaryFormatter's";
    }
}

TEST(SavePeer, FilesOfAnotherLibraryLoad) {
    TempDir dir;
    Peer("OtherPeer.exe", "write " + dir.path());
    for (int i = 0; i < 4; ++i) {
        std::vector<uint8_t> bytes = ReadBytes(dir / ("peer" + std::to_string(i) + ".dat"));
        PlayerData data;
        std::string error, library;
        ASSERT_TRUE(SaveFile::Decode(bytes, data, error, &library)) << error;
        EXPECT_EQ(library.rfind("OtherPeer, Version=1.0.0.0", 0), 0u) << library;
        std::vector<uint8_t> txt = ReadBytes(dir / ("peer" + std::to_string(i) + ".txt"));
        ExpectSameFields(Dump(data), std::string(txt.begin(), txt.end()));
    }
}

TEST(SavePeer, FilesWeWriteDeserialiseThereIntoAnEqualRecord) {
    TempDir dir;
    std::vector<PlayerData> records = SampleRecords();
    PlayerData absentSome = records[1];
    absentSome.coinStars.reset();
    absentSome.ghostOuts.reset();
    records.push_back(absentSome);
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        std::string path = dir / ("ours" + std::to_string(i) + ".dat");
        WriteBytes(path, SaveFile::Encode(records[i]));
        ExpectSameFields(Dump(records[i]), Peer("SkySwing.exe", "read " + path));
    }
}

// Boolean bytes other than 0 and 1 and bytes after the end of the message: the .NET reader
// takes them, and reads the same fields from them as we do.
TEST(SavePeer, OddBooleansAndTrailingBytesReadAsThere) {
    TempDir dir;
    NrbfObject object;
    std::string error;
    ASSERT_TRUE(NrbfReader::Read(SaveFile::Encode(SampleRecords()[1]), object, error)) << error;
    for (NrbfMember& m : object.members) {
        if (m.name == "noAds" || m.name == "fxOn") m.scalar = m.name == "noAds" ? 2 : 255;
        if (m.name == "ups") (*m.array)[1] = 7;
    }
    std::vector<uint8_t> bytes = NrbfWriter::Write(object);
    for (int b : {0, 11, 0xff, 0x78}) bytes.push_back(static_cast<uint8_t>(b));
    std::string path = dir / "odd.dat";
    WriteBytes(path, bytes);
    PlayerData data;
    ASSERT_TRUE(SaveFile::Decode(bytes, data, error)) << error;
    EXPECT_TRUE(data.noAds && data.fxOn && (*data.ups)[1]);
    ExpectSameFields(Dump(data), Peer("SkySwing.exe", "read " + path));
}

}  // namespace
}  // namespace sky::test
