// WebStorage: keeps the web build's data directory in the browser's IndexedDB, so that the
// save file survives page loads.
//
// The data directory is an ordinary folder of Emscripten's in-memory file system, mounted
// with IDBFS. Mount() copies what IndexedDB holds into it before anything reads it; Flush()
// writes the folder's changes back. Both are asynchronous (the browser never blocks) and
// report through callbacks on the main thread, from a later animation frame or event.
//
// Atomic saves: a writer replaces a file by writing a temporary file of its own beside it and
// renaming it over "name"; one write-back sends every change of the folder in one IndexedDB
// transaction, so IndexedDB holds either the old file or the new one. Write-backs never
// overlap: a Flush() during one runs once it is done and carries every change made meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sky {

class WebStorage {
  public:
    /// Called when a mount or a write-back has finished; `error` is empty on success.
    using Done = std::function<void(const std::string& error)>;

    explicit WebStorage(std::string path = "/data");
    ~WebStorage();
    WebStorage(const WebStorage&) = delete;
    WebStorage& operator=(const WebStorage&) = delete;

    /// The mounted folder, without a trailing slash.
    const std::string& path() const { return path_; }

    /// Creates and mounts the folder and fills it from IndexedDB, then calls `done`. On an
    /// error (IndexedDB unavailable, as in some private windows) the folder still works for
    /// this page load; `done` says why nothing will be kept.
    void Mount(Done done);
    bool mounted() const { return mounted_; }

    /// Writes the folder's changes back to IndexedDB. Returns a number that
    /// writtenGeneration() reaches once every change made before this call is kept.
    uint64_t Flush();
    uint64_t writtenGeneration() const { return written_; }
    /// The generation the latest Flush() asked for.
    uint64_t requestedGeneration() const { return requested_; }
    /// The last write-back's error, empty if it succeeded.
    const std::string& lastError() const { return lastError_; }
    /// Called after every write-back with the generation it reached and its error.
    void SetFlushListener(std::function<void(uint64_t generation, const std::string& error)> f) {
        flushListener_ = std::move(f);
    }

    /// The browser's answer to a mount or write-back started by this object. For the
    /// JavaScript glue only.
    void OnSynced(bool populate, const std::string& error);

  private:
    void StartWriteBack();

    std::string path_;
    bool mounted_ = false;
    Done mountDone_;
    bool writing_ = false;    // a write-back is in flight
    uint64_t requested_ = 0;  // generation asked for by the latest Flush()
    uint64_t inFlight_ = 0;   // generation the write-back in flight will reach
    uint64_t written_ = 0;    // generation known to be kept
    std::string lastError_;
    std::function<void(uint64_t, const std::string&)> flushListener_;
};

}  // namespace sky
