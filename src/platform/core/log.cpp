/*
 * Sends each line either to an installed sink or to stderr, under one mutex that also guards the
 * settings. LogCapture builds on this by swapping in a sink that stores lines and putting the old
 * one back when it ends, so nested captures must end in reverse order.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace bb {
namespace {

struct LogState {
    // Service continuations may log from a worker thread; lines never interleave.
    std::recursive_mutex mutex;
    LogLevel minimum = LogLevel::Info;
    Log::Sink sink;
};

LogState& State() {
    // Built on first use, so logging works even during the initialization of other statics.
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // The sink comes before the level test, so it receives Debug lines even when the minimum is
    // higher. It runs with the lock held; the recursive mutex lets it log in turn.
    if (state.sink) {
        state.sink(LogLine{level, std::string(text)});
        return;
    }
    if (level < state.minimum)
        return;
    // A string_view need not end in a null character, hence the explicit length.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()),
                 text.data());
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minimum = level;
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}

LogCapture::LogCapture() {
    {
        std::lock_guard lock(State().mutex);
        previous_ = State().sink;
    }
    Log::SetSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(previous_));
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const LogLine& line : lines_) {
        if (line.text.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace bb
