// Storage: the app's persistent data directory and the only way game code touches files.
//
// The directory is fixed when the subsystem is made: the command line's --data-dir, or the
// platform's per-app place (on Linux $XDG_DATA_HOME/skyswing, else ~/.local/share/skyswing).
// It is created on the first write. Writes are atomic: a reader sees the old file or the new
// one, never a mixture and never neither, also if the app dies or the disk fills half-way.
// Reads open regular files only, and never wait (a FIFO in the way is refused, not waited
// on).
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
    ~Storage() override;
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    /// The data directory, without a trailing slash; files are dataPath() + "/name".
    const std::string& dataPath() const { return dataPath_; }

    /// $XDG_DATA_HOME/skyswing when that is an absolute path, else $HOME/.local/share/skyswing
    /// (the password database's home when HOME is unset), else ./skyswing-data.
    static std::string DefaultDataDirectory();

    /// Something exists at `path` (a file, or anything else that is in the way of one).
    static bool Exists(const std::string& path);

    /// Why a ReadFile failed.
    enum class ReadFault {
        Missing,      // nothing at the path (or a path component is not a directory)
        Unavailable,  // it is there but cannot be opened or read now (permissions, an I/O
                      // error): not damage, so nothing may replace it
        NotAFile,     // a directory, FIFO, device or socket
        TooLarge,     // over the size allowed: refused before a byte of it is read
    };

    /// Reads the whole regular file into `out`. Fails (false, with `error` saying why and
    /// `fault`, if given, saying what kind of failure it was; `out` untouched) if it cannot
    /// be opened or read, is not a regular file, or is larger than `maxBytes`.
    static bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& error,
                         size_t maxBytes, ReadFault* fault = nullptr);

    /// Replaces `path` with `bytes` atomically: writes a temporary file of a name of its own
    /// beside it, "path.tmp.<process>.<n>" (creating the directory if need be), flushes it
    /// to disk, then renames it over `path`. Writers in other processes never share a
    /// temporary file. On any failure returns false with `error` set, removes the
    /// temporary file and leaves `path` as it was.
    static bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes,
                                std::string& error);

    /// Temporary files that WriteFileAtomic(path, ...) calls of any process have left behind
    /// (a crash between writing and renaming), newest first; regular files only. With
    /// `onlyNewer`, only those not older than the file at `path` (all if there is none).
    static std::vector<std::string> LeftoverTemporaries(const std::string& path, bool onlyNewer);

    /// Removes the file (not a directory) at `path`; false if it could not.
    static bool Remove(const std::string& path);

    /// Keeps what is at `path` under a fresh name: `asideName`, `asideName.1`, `asideName.2`
    /// ... (always one past the highest in use, so a higher number is a newer file), then
    /// removes the oldest kept regular files past the newest `keep`. A regular file stays
    /// at `path` too (a hard link, or a copy where the file system has none), so there is a
    /// file at `path` at every moment; anything else (a directory, a FIFO), or a file that
    /// can be neither linked nor copied, is moved. Names in use by anything, files or not,
    /// are skipped, never replaced. `keptAs` gets the name used (empty, and true, when
    /// nothing is at `path`).
    static bool KeepAside(const std::string& path, const std::string& asideName, size_t keep,
                          std::string& keptAs, std::string& error);

    /// Whether this process holds the data directory's lock.
    enum class LockResult {
        Held,    // taken (or already held): only this copy of the game writes here
        Busy,    // another process holds it: another copy of the game is running
        Failed,  // it could not be tried (no directory, a file system without locks)
    };
    /// Takes an exclusive lock on the data directory for as long as this Storage lives,
    /// without waiting. With `create` the directory is made first if need be; without, a
    /// missing directory fails (nothing is written). The lock goes with the process, also
    /// when it is killed. A `shared` lock (a tool's) goes with other shared ones, and is
    /// Busy only beside an exclusive one (the game's).
    LockResult LockDirectory(bool create, std::string& error, bool shared = false);
    bool locked() const { return lockFd_ >= 0; }

    /// Called with the path after every successful WriteFileAtomic, on the writing thread. A
    /// platform whose files live in memory until copied out (the browser's IndexedDB) sets it
    /// to write them back; none is set elsewhere. One listener per process; empty clears it.
    using WriteListener = std::function<void(const std::string& path)>;
    static void SetWriteListener(WriteListener listener);

  private:
    std::string dataPath_;
    int lockFd_ = -1;
};

}  // namespace sky
