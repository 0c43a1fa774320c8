/*
 * Turns a JSON timeline of clicks, joystick moves, key presses and operation calls into a
 * time-sorted event list and plays it into a running scene. Load bounds and reads the file, then
 * hands the text to Parse, which refuses the whole script at its first bad event. CheckTargets can
 * then test names against the objects present, before ApplyDue is called once per frame with a
 * time that does not go back. ApplyDue moves the cursor next_ forward over the sorted list, and
 * hasEventsAfter reads the same cursor.
 */
#include "apps/brambleby/input_script.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/files/json_reader.h"
#include "platform/files/read_file.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"

namespace {

bb::Error At(const std::string& where, const std::string& what) {
    return {where + ": " + what};
}

// A JSON number as a double, when it is one that fits: nlohmann keeps numbers too large for a
// double as infinities and integers beyond 64 bits as doubles.
std::optional<double> FiniteNumber(const nlohmann::json& j) {
    // Tested first because get<double>() throws on a string, an object or null.
    if (!j.is_number())
        return std::nullopt;
    const double d = j.get<double>();
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

}  // namespace

bb::Result<InputScript> InputScript::Load(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // A size that could not be read is not reported here: the read below fails on its own and
    // names the reason.
    if (!ec && size > kMaxFileBytes)
        return bb::Error{file.string() + ": " + std::to_string(size) +
                         " bytes; an input script may hold at most 8 MB"};
    // The limit is passed again, as the file can grow after its size was taken.
    bb::Result<std::string> text = bb::ReadRegularFile(file.string(), kMaxFileBytes);
    if (!text)
        return bb::Error{text.error()};
    return Parse(text.value(), file.string());
}

bb::Result<InputScript> InputScript::Parse(const std::string& text, const std::string& file) {
    if (text.size() > kMaxFileBytes)
        return At(file,
                  std::to_string(text.size()) + " bytes; an input script may hold at most 8 MB");
    bb::Result<nlohmann::json> parsed = bb::ParseJson(text, file, {kMaxFileBytes, 64});
    if (!parsed)
        return bb::Error{parsed.error()};
    const nlohmann::json& doc = parsed.value();
    // The order matters: on a const document, operator[] needs the key to exist, so contains()
    // must come first.
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
        return At(file, "expected an object with an \"events\" array");
    InputScript script;
    const auto& list = doc["events"];
    if (list.size() > kMaxEvents)
        return At(file + ": events", std::to_string(list.size()) +
                                         " events; an input script may hold at most 100,000");
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        const std::string where = file + ": events[" + std::to_string(i) + "]";
        if (!e.is_object())
            return At(where, "expected an object");
        // A missing "t" and one that is not a number both end up empty and share one refusal. Both
        // ends of the range, 0 and 86400, are accepted.
        const std::optional<double> t = e.contains("t") ? FiniteNumber(e["t"]) : std::nullopt;
        if (!t || *t < 0.0 || *t > kMaxSeconds)
            return At(where + ".t", "expected a number of seconds from 0 to 86400 (a day)");
        ScriptEvent ev;
        ev.t = *t;
        // Keeps the position in the file, which sorting would otherwise lose, so errors found
        // while playing still point at the right entry.
        ev.where = where;
        // Counts the event kinds present. A later kind overwrites ev.kind, so an entry with both
        // "click" and "key" reaches 2 and is refused after the last block, as is one with only
        // "t", at 0.
        int kinds = 0;
        if (e.contains("click")) {
            ++kinds;
            if (!e["click"].is_string())
                return At(where + ".click", "expected an object path");
            ev.kind = ScriptEvent::Kind::Click;
            ev.target = e["click"].get<std::string>();
        }
        if (e.contains("joystick")) {
            ++kinds;
            const auto& j = e["joystick"];
            std::optional<double> x, y;
            if (j.is_array() && j.size() == 2) {
                x = FiniteNumber(j[0]);
                y = FiniteNumber(j[1]);
            }
            // The range is checked on the doubles, before they are narrowed to float.
            if (!x || !y || std::abs(*x) > 1.0 || std::abs(*y) > 1.0)
                return At(where + ".joystick", "expected [x, y] with two numbers from -1 to 1");
            ev.kind = ScriptEvent::Kind::Joystick;
            ev.axes = {static_cast<float>(*x), static_cast<float>(*y)};
        }
        if (e.contains("key")) {
            ++kinds;
            // Refusing unknown names here is what lets ApplyDue dereference KeyFromName without a
            // test.
            if (!e["key"].is_string() || !bb::KeyFromName(e["key"].get<std::string>()))
                return At(where + ".key", "expected a key name such as \"Space\"");
            ev.kind = ScriptEvent::Kind::Key;
            ev.target = e["key"].get<std::string>();
        }
        if (e.contains("call")) {
            ++kinds;
            const auto& c = e["call"];
            std::string s = c.is_string() ? c.get<std::string>() : "";
            size_t hash = s.find('#');
            // Searched from the '#' on, so dots in the object path do not count. "A#Menu.Open"
            // gives hash 1 and dot 6 and passes; "#Menu.Open", "A#.Open" and "A#Menu." each lack a
            // part and fail.
            size_t dot = hash == std::string::npos ? std::string::npos : s.find('.', hash);
            if (hash == std::string::npos || dot == std::string::npos || hash == 0 ||
                dot == hash + 1 || dot + 1 == s.size())
                return At(where + ".call", "expected \"ObjectPath#Type.Operation\"");
            ev.kind = ScriptEvent::Kind::Call;
            ev.target = s;
            if (e.contains("arg")) {
                const auto& a = e["arg"];
                const std::optional<double> number = FiniteNumber(a);
                // The JSON spelling picks the argument's type: 3 becomes an int, 3.0 a float and
                // "3" a string.
                if (a.is_boolean()) {
                    ev.arg = bb::Value(a.get<bool>());
                } else if (a.is_number_integer()) {
                    // Compared as a double: unsigned values beyond 64-bit ints stay readable.
                    const double n = a.get<double>();
                    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                        return At(where + ".arg",
                                  "expected a whole number from -2147483648 to 2147483647");
                    ev.arg = bb::Value(static_cast<int>(a.get<std::int64_t>()));
                } else if (a.is_number()) {
                    // Beyond this range the cast to float would be undefined: 1e39 is a fine
                    // double but is refused.
                    if (!number || std::abs(*number) > std::numeric_limits<float>::max())
                        return At(where + ".arg",
                                  "expected a number within the float range "
                                  "(about ±3.4e38)");
                    ev.arg = bb::Value(static_cast<float>(*number));
                } else if (a.is_string())
                    ev.arg = bb::Value(a.get<std::string>());
                else
                    return At(where + ".arg", "expected a bool, a number or a string");
            }
        }
        if (kinds != 1)
            return At(where, "expected exactly one of \"click\", \"joystick\", \"key\", \"call\"");
        script.events_.push_back(std::move(ev));
    }
    // Stable, so events with equal times keep their order in the file. ApplyDue and hasEventsAfter
    // both rely on ascending times.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
    return script;
}

// Looks targets up among the objects that exist now, so the scene must be loaded first. Joystick
// and key events name no object and are passed over. It changes nothing and stops at the earliest
// event that fails.
bb::Result<> InputScript::CheckTargets() const {
    const bb::TypeRegistry& registry = bb::TypeRegistry::Global();
    for (const ScriptEvent& e : events_) {
        if (e.kind == ScriptEvent::Kind::Click) {
            bb::Result<bb::Object*> target = registry.FindTarget(e.target + "#Button");
            if (!target)
                return At(e.where + ".click",
                          "no button at '" + e.target + "' in the scene (" + target.error() + ")");
        } else if (e.kind == ScriptEvent::Kind::Call) {
            // Parse made sure there is a dot. "A#Menu.Open" splits at 6 into the target "A#Menu"
            // and the operation "Open".
            const size_t dot = e.target.rfind('.');
            bb::Result<bb::Object*> target = registry.FindTarget(e.target.substr(0, dot));
            if (!target)
                return At(e.where + ".call", target.error());
            const bb::TypeInfo* type = registry.TypeOf(*target.value());
            const std::string operation = e.target.substr(dot + 1);
            if (!type || type->FindOperations(operation).empty())
                return At(e.where + ".call",
                          "'" + e.target.substr(0, dot) + "' has no operation '" + operation + "'");
        }
    }
    return {};
}

bool InputScript::hasEventsAfter(double t) const {
    // The last event has the latest time, so it answers for the whole list. The cursor test covers
    // an event already applied slightly early, within ApplyDue's tolerance.
    return !events_.empty() && events_.back().t > t && next_ < events_.size();
}

void InputScript::ApplyDue(double now, bb::Runtime& runtime, bb::InputFeed& feed) {
    // Keys pressed by the script go up again one frame later.
    for (int k : keysToRelease_) feed.ReleaseKey(static_cast<bb::Key>(k));
    // Emptied before the loop refills it; clearing afterwards would forget this call's presses and
    // leave those keys down.
    keysToRelease_.clear();
    auto& scenes = runtime.scenes();
    // Several events can fall due in one call: with frames at 0.5 and 0.5167, events at 0.51 and
    // 0.515 both run in the second. The small tolerance keeps rounding in the summed frame times
    // from delaying an event by a frame.
    while (next_ < events_.size() && events_[next_].t <= now + 1e-9) {
        // The cursor moves on before the event is applied, so one that fails is logged and
        // skipped, not tried again next frame.
        const ScriptEvent& e = events_[next_++];
        switch (e.kind) {
            case ScriptEvent::Kind::Click: {
                bb::GameObject* go = scenes.Find(e.target);
                bb::Button* button = go ? go->GetComponent<bb::Button>() : nullptr;
                if (!button) {
                    bb::Log::Error(e.where + ": no active button at '" + e.target + "'");
                    break;
                }
                button->Click();
                break;
            }
            case ScriptEvent::Kind::Joystick: {
                auto joysticks = scenes.FindObjectsOfType<bb::Joystick>();
                if (joysticks.empty())
                    bb::Log::Error(e.where + ": the scene has no joystick");
                for (bb::Joystick* j : joysticks) j->SetAxes(e.axes.x, e.axes.y);
                break;
            }
            case ScriptEvent::Kind::Key: {
                bb::Key key = *bb::KeyFromName(e.target);
                feed.PressKey(key);
                keysToRelease_.push_back(static_cast<int>(key));
                break;
            }
            case ScriptEvent::Kind::Call: {
                // The target is looked up at this moment, so it may have appeared since the scene
                // loaded. Without "arg", a default-constructed value is passed.
                bb::Result<> r =
                    bb::TypeRegistry::Global().CallPath(e.target, e.arg ? *e.arg : bb::Value());
                if (!r)
                    bb::Log::Error(e.where + ": " + r.error());
                break;
            }
        }
    }
}
