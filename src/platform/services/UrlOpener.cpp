/*
 * Starts a program with a URL as its only argument and remembers the process id until ReapOpeners
 * finds that it has ended, so finished children do not pile up as zombies.
 */
#include "platform/services/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace sky {

namespace {

std::vector<pid_t>& Running() {
    static std::vector<pid_t> pids;
    return pids;
}

}  // namespace

bool StartOpener(const std::string& program, const std::string& url, pid_t& child,
                 std::string& error) {
    // The argument array needs writable strings, hence the copies.
    std::string prog = program, arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    const int rc = posix_spawnp(&child, prog.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        error = "cannot start " + program + ": " + std::strerror(rc);
        return false;
    }
    Running().push_back(child);
    return true;
}

void ReapOpeners() {
    std::vector<pid_t>& pids = Running();
    for (size_t i = 0; i < pids.size();) {
        int status = 0;
        const pid_t r = waitpid(pids[i], &status, WNOHANG);
        // ECHILD means there is no such child left to wait for; a result of 0 means it still runs.
        if (r == pids[i] || (r < 0 && errno == ECHILD))
            pids.erase(pids.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

}  // namespace sky
