// UrlOpener: hands a web address to the desktop's opener program (xdg-open), started
// directly with the address as its one argument: no shell ever reads the address, so no
// character in it can run a command. Not for the web page, which opens a tab instead.
#pragma once

#include <sys/types.h>
#include <string>

namespace sky {

/// Starts `program` (looked up on PATH) with `url` as its only argument and returns at once;
/// `child` is the new process, to be reaped with ReapOpeners. False with `error` if it
/// could not be started.
bool StartOpener(const std::string& program, const std::string& url, pid_t& child,
                 std::string& error);

/// Collects opener processes that have ended (never waits).
void ReapOpeners();

}  // namespace sky
