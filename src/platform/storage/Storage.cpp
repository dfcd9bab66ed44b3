#include "platform/storage/Storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/file.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace sky {
namespace {

std::string ErrorText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// mkdir -p: every missing directory on the way to `dir`.
bool MakeDirectories(const std::string& dir, std::string& error) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        error = ErrorText("cannot use as a directory", dir);
        return false;
    }
    std::string parent = ParentOf(dir);
    if (parent != dir && !MakeDirectories(parent, error)) return false;
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        error = ErrorText("cannot create directory", dir);
        return false;
    }
    return true;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string StripTrailingSlashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string NameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The names of the entries of `dir` (not "." and ".."); empty if it cannot be read.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(d);
    return names;
}

bool IsRegular(const std::string& path, struct stat* out = nullptr) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (out) *out = st;
    return true;
}

bool NewerThan(const struct stat& a, const struct stat& b) {
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
    return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

// Copies the regular file `from` to the new file `to` (which must not exist), flushed.
bool CopyFile(const std::string& from, const std::string& to, std::string& error) {
    int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        error = ErrorText("cannot open", from);
        return false;
    }
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        error = ErrorText("cannot create", to);
        ::close(in);
        return false;
    }
    uint8_t buffer[16384];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = ErrorText("cannot read", from);
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!WriteAll(out, {buffer, static_cast<size_t>(n)})) {
            error = ErrorText("cannot write", to);
            ok = false;
            break;
        }
    }
    if (ok && ::fsync(out) != 0) {
        error = ErrorText("cannot flush", to);
        ok = false;
    }
    ::close(in);
    if (::close(out) != 0 && ok) {
        error = ErrorText("cannot close", to);
        ok = false;
    }
    if (!ok) ::unlink(to.c_str());
    return ok;
}

// The number of a kept name: 0 for `base` itself, N for "base.N", -1 for any other name.
long KeptIndex(const std::string& name, const std::string& base) {
    if (name == base) return 0;
    if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0 ||
        name[base.size()] != '.')
        return -1;
    long n = 0;
    for (size_t i = base.size() + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || n > 100000000) return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n > 0 ? n : -1;
}

}  // namespace

Storage::Storage(std::string dataDirectory)
    : dataPath_(StripTrailingSlashes(std::move(dataDirectory))) {}

Storage::~Storage() {
    if (lockFd_ >= 0) ::close(lockFd_);
}

std::string Storage::DefaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return StripTrailingSlashes(xdg) + "/skyswing";
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
    }
    if (home && home[0]) return StripTrailingSlashes(home) + "/.local/share/skyswing";
    return "./skyswing-data";
}

bool Storage::Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool Storage::ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& error,
                       size_t maxBytes, ReadFault* fault) {
    auto fail = [&](ReadFault why, std::string what) {
        if (fault) *fault = why;
        error = std::move(what);
        return false;
    };
    // Look before opening: opening a FIFO waits for a writer, and opening a device may do
    // something of its own.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return fail(ReadFault::Missing, ErrorText("cannot open", path));
        return fail(ReadFault::Unavailable, ErrorText("cannot open", path));
    }
    if (!S_ISREG(st.st_mode)) return fail(ReadFault::NotAFile, "not a regular file: " + path);
    auto tooLarge = [&](uint64_t size) {
        return fail(ReadFault::TooLarge, path + " is " + std::to_string(size) +
                                             " bytes, more than the " + std::to_string(maxBytes) +
                                             " allowed");
    };
    if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge(st.st_size);
    // Never blocking: something else may have taken the name since the look.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return fail(ReadFault::Missing, ErrorText("cannot open", path));
        return fail(ReadFault::Unavailable, ErrorText("cannot open", path));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadFault::NotAFile, "not a regular file: " + path);
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge(st.st_size);
    }
    // Read to the end rather than trusting the size: the file may change under us, and a
    // read past maxBytes still fails.
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size) + 1);
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > maxBytes) {
                ::close(fd);
                return fail(ReadFault::TooLarge,
                            path + " grew past the " + std::to_string(maxBytes) + " bytes allowed");
            }
            bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
        }
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string why = ErrorText("cannot read", path);
            ::close(fd);
            return fail(ReadFault::Unavailable, why);
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    out = std::move(bytes);
    return true;
}

namespace {
// The process's one listener (see SetWriteListener).
Storage::WriteListener& Listener() {
    static Storage::WriteListener listener;
    return listener;
}
}  // namespace

void Storage::SetWriteListener(WriteListener listener) {
    Listener() = std::move(listener);
}

bool Storage::WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes,
                              std::string& error) {
    std::string dir = ParentOf(path);
    if (!MakeDirectories(dir, error)) return false;
    // A name of this write's own: another process writing the same file (a second copy of
    // the game, a tool) must never truncate our temporary, nor we theirs.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = ErrorText("cannot create", temp);
        return false;
    }
    auto abandon = [&](const std::string& what) {
        error = ErrorText(what, temp);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    if (!WriteAll(fd, bytes)) return abandon("cannot write");
    if (::fsync(fd) != 0) return abandon("cannot flush");
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("cannot close");
    // The one step that changes what `path` holds: the old file until here, the new after.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string why = ErrorText("cannot replace", path);
        ::unlink(temp.c_str());
        error = why;
        return false;
    }
    // The rename is durable only once the directory itself reaches the disk.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    if (Listener()) Listener()(path);
    return true;
}

std::vector<std::string> Storage::LeftoverTemporaries(const std::string& path, bool onlyNewer) {
    std::string dir = ParentOf(path);
    std::string prefix = NameOf(path) + ".tmp";
    struct stat file {};
    bool compare = onlyNewer && ::stat(path.c_str(), &file) == 0;
    std::vector<std::pair<struct stat, std::string>> found;
    for (const std::string& name : Entries(dir)) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string full = dir + "/" + name;
        struct stat st {};
        if (IsRegular(full, &st) && !(compare && NewerThan(file, st))) found.emplace_back(st, full);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return NewerThan(a.first, b.first); });
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

bool Storage::Remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool Storage::KeepAside(const std::string& path, const std::string& asideName, size_t keep,
                        std::string& keptAs, std::string& error) {
    std::string dir = ParentOf(path);
    struct stat st {};
    keptAs.clear();
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;  // gone already: nothing to keep
        error = ErrorText("cannot keep", path);
        return false;
    }
    auto inUse = [&] {
        std::vector<std::pair<long, std::string>> kept;
        for (const std::string& name : Entries(dir)) {
            long index = KeptIndex(name, asideName);
            if (index >= 0) kept.emplace_back(index, name);
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    };
    std::vector<std::pair<long, std::string>> kept = inUse();
    long next = kept.empty() ? 0 : kept.back().first + 1;
    bool done = false;
    for (int attempt = 0; !done && attempt < 100; ++attempt, ++next) {
        keptAs = dir + "/" + asideName + (next ? "." + std::to_string(next) : "");
        // rename() would replace a file or an empty directory of that name: look first.
        if (Exists(keptAs)) continue;
        if (S_ISREG(st.st_mode)) {
            // A regular file stays in place until the new one replaces it.
            if (::link(path.c_str(), keptAs.c_str()) == 0) {
                done = true;
                break;
            }
            if (errno == EEXIST) continue;
            // No hard links here (some card and browser file systems): a copy does as well,
            // unless it is so large that copying it could fill the disk.
            constexpr off_t kLargestCopy = 16 << 20;
            std::string copyError;
            if (st.st_size <= kLargestCopy && CopyFile(path, keptAs, copyError)) {
                done = true;
                break;
            }
            if (Exists(keptAs)) continue;
        }
        // A directory, a FIFO, or a file that cannot be linked or copied (a full disk): moved
        // aside whole. It holds no save the game could read, so nothing is lost meanwhile.
        if (::rename(path.c_str(), keptAs.c_str()) == 0) {
            done = true;
            break;
        }
        if (errno != EEXIST && errno != ENOTEMPTY) {
            error = ErrorText("cannot move aside to", keptAs);
            return false;
        }
    }
    if (!done) {
        error = "no free name to keep " + path + " as";
        return false;
    }
    // Only the newest few: older kept files go, other things under those names stay.
    std::vector<std::string> files;
    for (const auto& [index, name] : inUse())
        if (IsRegular(dir + "/" + name)) files.push_back(dir + "/" + name);
    for (size_t i = 0; i + keep < files.size(); ++i) ::unlink(files[i].c_str());
    return true;
}

Storage::LockResult Storage::LockDirectory(bool create, std::string& error, bool shared) {
    if (lockFd_ >= 0) return LockResult::Held;
    if (create && !MakeDirectories(dataPath_, error)) return LockResult::Failed;
    int fd = ::open(dataPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrorText("cannot open", dataPath_);
        return LockResult::Failed;
    }
#ifdef __EMSCRIPTEN__
    // Each page has a folder of its own in memory, copied from IndexedDB: no other process
    // shares it, and the browser has no locks to take.
    (void)shared;
#else
    if (::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        bool busy = errno == EWOULDBLOCK;
        error = busy ? "another process holds the lock on " + dataPath_
                     : ErrorText("cannot lock", dataPath_);
        ::close(fd);
        return busy ? LockResult::Busy : LockResult::Failed;
    }
#endif
    lockFd_ = fd;
    return LockResult::Held;
}

}  // namespace sky
