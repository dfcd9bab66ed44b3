// savetool: shows a save file as JSON, and writes a save file from such JSON.
//   savetool show FILE        prints FILE as one JSON object
//   savetool write JSON OUT   writes OUT (atomically) from the JSON file ("-": standard input)
// Only regular files are read, never waiting on one (a FIFO is refused), and a save larger
// than the game reads is refused unread. OUT is not written while a copy of the game runs
// with its directory as data directory (the game would save over it). Errors name the
// problem and exit with 1; a bad command line exits with 2.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "SaveJson.h"
#include "core/SaveFile.h"
#include "platform/storage/Storage.h"

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "savetool: %s\n", what.c_str());
    return 1;
}

int Usage() {
    std::fputs("usage: savetool show FILE\n       savetool write JSON OUT\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "show" && argc == 3) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!sky::Storage::ReadFile(argv[2], bytes, error, sky::SaveFile::kMaxFileBytes))
            return Fail(error);
        sky::PlayerData data;
        if (!sky::SaveFile::Decode(bytes, data, error))
            return Fail(std::string(argv[2]) + ": " + error);
        std::fputs(sky::SaveJson::ToText(data).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : Fail("cannot write to standard output");
    }
    if (command == "write" && argc == 4) {
        std::string source = argv[2], text, error;
        if (source == "-") {
            text.assign(std::istreambuf_iterator<char>(std::cin), {});
        } else {
            std::vector<uint8_t> bytes;
            if (!sky::Storage::ReadFile(source, bytes, error, sky::SaveFile::kMaxFileBytes * 8))
                return Fail(error);
            text.assign(bytes.begin(), bytes.end());
        }
        sky::PlayerData data;
        if (!sky::SaveJson::FromText(text, data, error)) return Fail(source + ": " + error);
        std::string out = argv[3];
        sky::Storage directory(out.find('/') == std::string::npos
                                   ? std::string(".")
                                   : out.substr(0, out.find_last_of('/') + 1));
        if (directory.LockDirectory(false, error, true) == sky::Storage::LockResult::Busy)
            return Fail("the game is running with " + directory.dataPath() +
                        " as its data directory: quit it first, or it saves over " + out);
        if (!sky::Storage::WriteFileAtomic(out, sky::SaveFile::Encode(data), error))
            return Fail(error);
        return 0;
    }
    return Usage();
}
