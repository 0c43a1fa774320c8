/*
 * Translates keys and touch phases to and from text, and gives game code static access to input
 * state. Input holds no state of its own: each read looks up the InputSystem of the current
 * runtime and forwards to it. Without one, reads fall back to false, zero or an empty touch list,
 * so callers need no null check.
 */
#include "platform/input/input.h"

#include <array>
#include <cassert>
#include <cctype>

#include "platform/core/runtime.h"
#include "platform/input/input_system.h"

namespace bb {
namespace {

// Indexed by the numeric value of Key, so the order must match the enum: Key::Space is 1 and finds
// "Space" at index 1. A missing entry would still compile and leave an empty name at the end.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "None",
    "Space",
    "Backspace",
    "Return",
    "Escape",
    "Tab",
    "Delete",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "UpArrow",
    "DownArrow",
    "LeftArrow",
    "RightArrow",
    "Alpha0",
    "Alpha1",
    "Alpha2",
    "Alpha3",
    "Alpha4",
    "Alpha5",
    "Alpha6",
    "Alpha7",
    "Alpha8",
    "Alpha9",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter because std::tolower is undefined for negative values other than EOF,
        // which a signed char can produce.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

const std::vector<Touch>& NoTouches() {
    // Static storage lets Input::touches return a reference that stays valid after the call.
    static const std::vector<Touch> none;
    return none;
}

}  // namespace

std::string_view KeyName(Key key) {
    int i = static_cast<int>(key);
    return (i >= 0 && i < kKeyCount) ? kKeyNames[static_cast<size_t>(i)] : kKeyNames[0];
}

std::optional<Key> KeyFromName(std::string_view name) {
    // Starts at 1, so the text "None" yields nothing instead of Key::None; "space" yields
    // Key::Space.
    for (int i = 1; i < kKeyCount; ++i)
        if (EqualsIgnoreCase(kKeyNames[static_cast<size_t>(i)], name))
            return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "Began";
}

InputSystem* Input::system() {
    // Looked up on each call and not cached, so a change of runtime takes effect at the next read.
    // HasCurrent is asked before Current is used.
    return Runtime::HasCurrent() ? Runtime::Current().GetSystem<InputSystem>() : nullptr;
}

bool Input::GetKey(Key key) {
    InputSystem* s = system();
    return s && s->GetKey(key);
}
bool Input::GetKeyDown(Key key) {
    InputSystem* s = system();
    return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(Key key) {
    InputSystem* s = system();
    return s && s->GetKeyUp(key);
}
bool Input::anyKey() {
    InputSystem* s = system();
    return s && s->anyKey();
}
bool Input::anyKeyDown() {
    InputSystem* s = system();
    return s && s->anyKeyDown();
}
bool Input::GetMouseButton(int button) {
    InputSystem* s = system();
    return s && s->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    InputSystem* s = system();
    return s && s->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    InputSystem* s = system();
    return s && s->GetMouseButtonUp(button);
}
Vector2 Input::mousePosition() {
    InputSystem* s = system();
    // The fallback equals the bottom-left corner, so it cannot be told apart from a real pointer
    // there.
    return s ? s->mousePosition() : Vector2{0.f};
}
int Input::touchCount() {
    InputSystem* s = system();
    return s ? s->touchCount() : 0;
}
Touch Input::GetTouch(int index) {
    const std::vector<Touch>& list = touches();
    assert(index >= 0 && index < static_cast<int>(list.size()) &&
           "Input::GetTouch: index out of range (check touchCount first)");
    // Still needed when NDEBUG removes the assert. The default touch has finger 0 and phase Began,
    // so it looks like a real one; check touchCount first.
    if (index < 0 || index >= static_cast<int>(list.size()))
        return Touch{};
    return list[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() {
    InputSystem* s = system();
    return s ? s->touches() : NoTouches();
}

}  // namespace bb
