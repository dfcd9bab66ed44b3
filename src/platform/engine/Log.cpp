/*
 * Drops a line below the process-wide lowest level, then hands it to the installed sink or, with
 * none set, prints it with its level's prefix.
 */
#include "platform/engine/Log.h"

#include <cstdio>

namespace sky {
namespace {
// Built on first use, so logging during another file's static initialisation already finds a sink.
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
LogLevel& Lowest() {
    static LogLevel lowest = LogLevel::Debug;
    return lowest;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "log";
}
}  // namespace

LogSink SetLogSink(LogSink sink) {
    LogSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

void SetLogLevel(LogLevel lowest) { Lowest() = lowest; }

namespace log_detail {
void Write(LogLevel level, const std::string& line) {
    if (level < Lowest()) return;
    if (Sink()) {
        Sink()(level, line);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", Prefix(level), line.c_str());
}
}  // namespace log_detail

}  // namespace sky
