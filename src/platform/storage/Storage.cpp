#include "platform/storage/Storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

Storage::Storage(std::string dataDirectory)
    : dataPath_(StripTrailingSlashes(std::move(dataDirectory))) {}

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
                       size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrorText("cannot open", path);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file: " + path;
        ::close(fd);
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        error = path + " is " + std::to_string(st.st_size) + " bytes, more than the " +
                std::to_string(maxBytes) + " allowed";
        ::close(fd);
        return false;
    }
    // Read to the end rather than trusting the size: the file may change under us, and a
    // read past maxBytes still fails.
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size) + 1);
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > maxBytes) {
                error = path + " grew past the " + std::to_string(maxBytes) + " bytes allowed";
                ::close(fd);
                return false;
            }
            bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
        }
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrorText("cannot read", path);
            ::close(fd);
            return false;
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
                              std::string& error, const std::string& keepOldAs) {
    std::string dir = ParentOf(path);
    if (!MakeDirectories(dir, error)) return false;
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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

    bool movedOld = false;
    if (!keepOldAs.empty() && Exists(path)) {
        if (::rename(path.c_str(), keepOldAs.c_str()) != 0) {
            std::string why = ErrorText("cannot keep the old file as", keepOldAs);
            ::unlink(temp.c_str());
            error = why;
            return false;
        }
        movedOld = true;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string why = ErrorText("cannot replace", path);
        if (movedOld) ::rename(keepOldAs.c_str(), path.c_str());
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

}  // namespace sky
