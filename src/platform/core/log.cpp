/*
 * Turns log lines into plain text and hands each to one destination: the installed sink, or stderr
 * when there is none. One process-wide state holds the sink and the minimum level, and its mutex
 * covers the whole delivery. A capture swaps itself in as the sink and puts the previous one back
 * when it ends.
 */
#include "platform/core/log.h"

#include <cctype>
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

// Whether `tag` (between the angle brackets) is one of the interface's style tags.
bool IsStyleTag(std::string_view tag) {
    std::string lower(tag);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "b" || lower == "/b" || lower == "i" || lower == "/i" || lower == "/color" ||
        lower == "/size")
        return true;
    // The value must not be empty: "color=red" matches, a bare "color=" stays as text.
    const auto valued = [&](std::string_view name) {
        return lower.size() > name.size() && lower.compare(0, name.size(), name) == 0;
    };
    return valued("color=") || valued("size=");
}

}  // namespace

std::string StripRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool stripped = false;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            // When this pair is no style tag, only the '<' is copied and the scan resumes right
            // after it, so "1 < 2 <b>ok</b>" still becomes "1 < 2 ok".
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos && IsStyleTag(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                stripped = true;
                continue;
            }
        }
        out += text[i++];
    }
    // Text without style tags keeps its outer spaces, such as indentation.
    if (!stripped)
        return out;
    // "<color=green> Signed in </color>" reads "Signed in".
    const size_t first = out.find_first_not_of(' ');
    const size_t last = out.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

void Log::Write(LogLevel level, std::string_view marked) {
    // Lines may carry the interface's colour markup; every sink here is plain text.
    const std::string text = StripRichText(marked);
    LogState& state = State();
    // Stays held while the sink runs; being recursive, it lets a sink log again on the same
    // thread.
    std::lock_guard lock(state.mutex);
    // A sink receives every level; the minimum applies to stderr alone.
    if (state.sink) {
        state.sink(LogLine{level, text});
        return;
    }
    if (level < state.minimum)
        return;
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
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
    // The sink points at this object, so nested captures must end in reverse order of creation.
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
