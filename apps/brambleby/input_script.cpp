#include "apps/brambleby/input_script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"

namespace {

bb::Error At(const std::string& where, const std::string& what) {
    return {where + ": " + what};
}

}  // namespace

bb::Result<InputScript> InputScript::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return bb::Error{file.string() + ": cannot be read"};
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), file.string());
}

bb::Result<InputScript> InputScript::Parse(const std::string& text, const std::string& file) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return bb::Error{file + ": malformed JSON at byte " + std::to_string(e.byte) + ": " +
                         e.what()};
    }
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
        return At(file, "expected an object with an \"events\" array");
    InputScript script;
    const auto& list = doc["events"];
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        const std::string where = file + ": events[" + std::to_string(i) + "]";
        if (!e.is_object())
            return At(where, "expected an object");
        if (!e.contains("t") || !e["t"].is_number())
            return At(where + ".t", "expected a number of seconds");
        ScriptEvent ev;
        ev.t = e["t"].get<double>();
        if (ev.t < 0.0)
            return At(where + ".t", "expected a time of 0 or more");
        ev.where = where;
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
            if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
                return At(where + ".joystick", "expected [x, y] with two numbers");
            ev.kind = ScriptEvent::Kind::Joystick;
            ev.axes = {j[0].get<float>(), j[1].get<float>()};
        }
        if (e.contains("key")) {
            ++kinds;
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
            size_t dot = hash == std::string::npos ? std::string::npos : s.find('.', hash);
            if (hash == std::string::npos || dot == std::string::npos || hash == 0 ||
                dot == hash + 1 || dot + 1 == s.size())
                return At(where + ".call", "expected \"ObjectPath#Type.Operation\"");
            ev.kind = ScriptEvent::Kind::Call;
            ev.target = s;
            if (e.contains("arg")) {
                const auto& a = e["arg"];
                if (a.is_boolean())
                    ev.arg = bb::Value(a.get<bool>());
                else if (a.is_number_integer())
                    ev.arg = bb::Value(a.get<int>());
                else if (a.is_number())
                    ev.arg = bb::Value(a.get<float>());
                else if (a.is_string())
                    ev.arg = bb::Value(a.get<std::string>());
                else
                    return At(where + ".arg", "expected a bool, a number or a string");
            }
        }
        if (kinds != 1)
            return At(where, "expected exactly one of \"click\", \"joystick\", \"key\", \"call\"");
        script.events_.push_back(std::move(ev));
    }
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
    return script;
}

bool InputScript::hasEventsAfter(double t) const {
    return !events_.empty() && events_.back().t > t && next_ < events_.size();
}

void InputScript::ApplyDue(double now, bb::Runtime& runtime, bb::InputFeed& feed) {
    // Keys pressed by the script go up again one frame later.
    for (int k : keysToRelease_) feed.ReleaseKey(static_cast<bb::Key>(k));
    keysToRelease_.clear();
    auto& scenes = runtime.scenes();
    while (next_ < events_.size() && events_[next_].t <= now + 1e-9) {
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
                bb::Result<> r =
                    bb::TypeRegistry::Global().CallPath(e.target, e.arg ? *e.arg : bb::Value());
                if (!r)
                    bb::Log::Error(e.where + ": " + r.error());
                break;
            }
        }
    }
}
