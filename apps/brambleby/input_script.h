// InputScript: a scripted timeline of clicks, joystick moves, keys and operation calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/reflect/result.h"
#include "platform/reflect/value.h"

namespace bb {
class InputFeed;
class Runtime;
class Joystick;
}  // namespace bb

struct ScriptEvent {
    enum class Kind { Click, Joystick, Key, Call };
    double t = 0.0;  // seconds of real time
    Kind kind = Kind::Click;
    std::string target;          // click: object path; key: key name; call: "Object#Type.Operation"
    bb::Vector2 axes{0.f, 0.f};  // joystick
    std::optional<bb::Value> arg;  // call
    std::string where;             // "file: events[3]" for error messages
};

class InputScript {
public:
    // What a script may ask for; a designer's script stays far below (a bot's five-minute run
    // records a few thousand events).
    static constexpr std::uintmax_t kMaxFileBytes = 8u << 20;
    static constexpr std::size_t kMaxEvents = 100000;
    static constexpr double kMaxSeconds = 86400.0;  // a day of play

    // Reads {"events": [...]}; errors name the file and the position or JSON path.
    static bb::Result<InputScript> Load(const std::filesystem::path& file);
    static bb::Result<InputScript> Parse(const std::string& text, const std::string& file);

    // Every click must name a button and every call an operation of a component in the loaded
    // scenes (inactive objects count: panels appear later); the error names the event.
    bb::Result<> CheckTargets() const;

    const std::vector<ScriptEvent>& events() const { return events_; }
    bool hasEventsAfter(double t) const;

    // Applies every event due by real time `now` that has not been applied yet. Errors (an object
    // that does not exist, an operation that fails) are logged and the run goes on.
    void ApplyDue(double now, bb::Runtime& runtime, bb::InputFeed& feed);

private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    std::vector<int> keysToRelease_;
};
