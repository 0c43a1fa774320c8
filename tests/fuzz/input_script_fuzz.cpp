// Fuzzes the input-script reader: any text either gives a timeline of valid events or fails with
// a message that names the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "apps/brambleby/input_script.h"
#include "platform/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    bb::Result<InputScript> script = InputScript::Parse(text, "fuzz.json");
    if (!script) {
        if (script.error().rfind("fuzz.json", 0) != 0)
            __builtin_trap();
        return 0;
    }
    const auto& events = script.value().events();
    if (events.size() > InputScript::kMaxEvents)
        __builtin_trap();
    double last = 0.0;
    for (const ScriptEvent& e : events) {
        if (!std::isfinite(e.t) || e.t < last || e.t > InputScript::kMaxSeconds)
            __builtin_trap();
        last = e.t;
        if (e.kind == ScriptEvent::Kind::Joystick &&
            !(std::abs(e.axes.x) <= 1.f && std::abs(e.axes.y) <= 1.f))
            __builtin_trap();
        if (e.kind == ScriptEvent::Kind::Key && !bb::KeyFromName(e.target))
            __builtin_trap();
    }
    return 0;
}
