// Input: keys, the mouse and touches as game code reads them, with per-frame edges.
//
// Screen coordinates are pixels with the origin at the bottom-left corner and y pointing up.
// The state lives in the InputSystem of the current runtime; with none attached every read is
// "nothing pressed".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace bb {

class InputSystem;

// The keys the game and its tools read.
enum class Key : std::uint8_t {
    None,
    Space,
    Backspace,
    Return,
    Escape,
    Tab,
    Delete,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// "Space", "A", "UpArrow" ...; "None" for out-of-range values.
std::string_view KeyName(Key key);
// The key with that name (case-insensitive); nothing when unknown.
std::optional<Key> KeyFromName(std::string_view name);

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };
std::string_view TouchPhaseName(TouchPhase phase);

struct Touch {
    int fingerId = 0;
    Vector2 position{0.f};       // screen pixels
    Vector2 deltaPosition{0.f};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// Mouse buttons: 0 primary, 1 secondary, 2 middle.
inline constexpr int kMouseButtonCount = 3;

class Input {
public:
    // Held now / went down this frame / went up this frame.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool anyKey();
    static bool anyKeyDown();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();

    // Touches of this frame in the order their fingers went down; an ended or cancelled touch is
    // listed for the one frame of its phase.
    static int touchCount();
    static Touch GetTouch(int index);  // asserts on a bad index; a default touch in release builds
    static const std::vector<Touch>& touches();

    // The input system of the current runtime, or null.
    static InputSystem* system();
};

}  // namespace bb
