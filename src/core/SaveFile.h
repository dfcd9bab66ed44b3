// SaveFile: the bytes of the save file "playerInfo.dat", one PlayerData as an MS-NRBF stream,
// readable and writable by the .NET BinaryFormatter as well as by us.
//
// Decode matches members by name and checks each one's kind before anything is handed out:
// a file is either a whole PlayerData or an error, never half of one. It takes what the .NET
// reader takes: bytes after the end of the message are not read, and a Boolean byte other
// than 0 is true.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlayerData.h"

namespace sky {

class SaveFile {
  public:
    /// The BinaryLibrary name written into every save: the assembly that defines PlayerData.
    static constexpr std::string_view kLibraryName =
        "SkySwing, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr std::string_view kClassName = "PlayerData";
    /// The file's name in the data directory.
    static constexpr std::string_view kFileName = "playerInfo.dat";
    /// Where an unreadable save is kept when a new one replaces it: this name, then ".1",
    /// ".2" ... after it; only the newest kKeepUnreadable are kept.
    static constexpr std::string_view kUnreadableName = "playerInfo.dat.unreadable";
    static constexpr size_t kKeepUnreadable = 3;
    /// Largest save file we read. A real one is under a kilobyte (a few with long arrays);
    /// anything larger is refused by its size, before a byte of it is read.
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    /// The 34 member names in the file's order.
    static const std::vector<std::string_view>& MemberNames();

    static std::vector<uint8_t> Encode(const PlayerData& data);
    /// On failure returns false, sets `error` and leaves `out` untouched. `libraryName`, if
    /// given, receives the stream's library name.
    static bool Decode(std::span<const uint8_t> bytes, PlayerData& out, std::string& error,
                       std::string* libraryName = nullptr);
};

}  // namespace sky
