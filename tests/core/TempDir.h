// A fresh directory under the system's temporary directory, removed with its contents.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace sky::test {

// Gives storage tests a private place on disk and a way to make writes fail, both undone when the
// guarding object leaves its scope. Tests build paths with the / operator, then fill and inspect
// files through the byte helpers, which report no errors themselves.
class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("skyswing-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code a failed removal is dropped; an exception leaving a destructor would
        // end the process.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path() const { return path_.string(); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// While it lives, a file can grow to `bytes` only: write() fails past it as on a full disk,
// even for root.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        // By default SIGXFSZ kills the process; ignored, it lets write() return an error instead.
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &signal_);
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit small = before_;
        // Only the soft limit drops, so the destructor can raise it again without privileges. Both
        // settings affect the whole process, other threads included.
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        // The limit goes first, so the signal's old action is never back while the small limit
        // still applies.
        setrlimit(RLIMIT_FSIZE, &before_);
        sigaction(SIGXFSZ, &signal_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit before_{};
    struct sigaction signal_ {};
};

// A file that cannot be opened gives an empty vector, just like an empty file.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace sky::test
