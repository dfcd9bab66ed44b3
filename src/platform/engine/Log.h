// The debug log: one line per call, on standard error unless a sink is set (tests, the app).
#pragma once

#include <functional>
#include <sstream>
#include <string>

namespace sky {

enum class LogLevel { Debug, Warning, Error };

namespace log_detail {
void Write(LogLevel level, const std::string& line);
}

/// Replaces where lines go; an empty function restores standard error. Returns the old sink.
using LogSink = std::function<void(LogLevel, const std::string&)>;
LogSink SetLogSink(LogSink sink);
/// Lines below this level are dropped (Debug by default).
void SetLogLevel(LogLevel lowest);

template <class... A>
void Log(LogLevel level, const A&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    log_detail::Write(level, out.str());
}
template <class... A>
void LogDebug(const A&... parts) {
    Log(LogLevel::Debug, parts...);
}
template <class... A>
void LogWarning(const A&... parts) {
    Log(LogLevel::Warning, parts...);
}
template <class... A>
void LogError(const A&... parts) {
    Log(LogLevel::Error, parts...);
}

}  // namespace sky
