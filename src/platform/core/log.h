// Log: the debug log with levels; tests capture its lines through a sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bb {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are dropped (default Info; Debug in development).
    static void SetMinimumLevel(LogLevel level);
    // Replaces where lines go (stderr by default); an empty sink restores stderr.
    static void SetSink(Sink sink);
};

// The text without the interface's style tags (<color=…>, <b>, <i>, <size=…> and their closing
// tags) and the spaces around it: what a plain-text sink shows of a marked-up line.
std::string StripRichText(std::string_view text);

// Collects every line written while it lives; restores the previous sink afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    Log::Sink previous_;
};

}  // namespace bb
