// Storage: the app's persistent data directory and the only way game code touches files.
//
// The directory is fixed when the subsystem is made: the command line's --data-dir, or the
// platform's per-app place (on Linux $XDG_DATA_HOME/skyswing, else ~/.local/share/skyswing).
// It is created on the first write. Writes are atomic: a reader sees the old file or the new
// one, never a mixture, also if the app dies or the disk fills half-way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace sky {

class Storage : public Subsystem {
  public:
    explicit Storage(std::string dataDirectory = DefaultDataDirectory());

    /// The data directory, without a trailing slash; files are dataPath() + "/name".
    const std::string& dataPath() const { return dataPath_; }

    /// $XDG_DATA_HOME/skyswing when that is an absolute path, else $HOME/.local/share/skyswing
    /// (the password database's home when HOME is unset), else ./skyswing-data.
    static std::string DefaultDataDirectory();

    /// Something exists at `path` (a file, or anything else that is in the way of one).
    static bool Exists(const std::string& path);

    /// Reads the whole file into `out`. Fails (false, with `error` saying why, `out`
    /// untouched) if it cannot be opened or read, or is larger than `maxBytes`.
    static bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& error,
                         size_t maxBytes);

    /// Replaces `path` with `bytes` atomically: writes "path.tmp" in the same directory
    /// (creating the directory if need be), flushes it to disk, then renames it over `path`.
    /// If `keepOldAs` is not empty and a file is at `path`, that file is first renamed to
    /// `keepOldAs` (replacing what was there), so it survives the replacement. On any failure
    /// returns false with `error` set, removes the temporary file and leaves `path` as it was.
    static bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes,
                                std::string& error, const std::string& keepOldAs = {});

    /// Called with the path after every successful WriteFileAtomic, on the writing thread. A
    /// platform whose files live in memory until copied out (the browser's IndexedDB) sets it
    /// to write them back; none is set elsewhere. One listener per process; empty clears it.
    using WriteListener = std::function<void(const std::string& path)>;
    static void SetWriteListener(WriteListener listener);

  private:
    std::string dataPath_;
};

}  // namespace sky
