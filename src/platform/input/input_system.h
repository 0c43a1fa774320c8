// InputSystem and InputFeed: raw input queued by a window or a script, turned into per-frame state.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/runtime.h"
#include "platform/input/input.h"

namespace bb {

// Where a window or a scripted timeline pushes raw input. Events queue up and take effect at the
// start of the next frame, in the order they were pushed.
class InputFeed {
public:
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void MouseDown(int button, const Vector2& position);
    void MouseUp(int button, const Vector2& position);
    void MouseMove(const Vector2& position);
    // Finger ids are 0 or more (the mouse is pointer −1 in the interface).
    void TouchDown(int fingerId, const Vector2& position);
    void TouchMove(int fingerId, const Vector2& position);
    void TouchUp(int fingerId, const Vector2& position);
    void TouchCancel(int fingerId);
    // Releases every key and button and cancels every touch (the window lost focus).
    void ReleaseAll();

    int pendingCount() const { return static_cast<int>(events_.size()); }

private:
    friend class InputSystem;
    enum class Kind : std::uint8_t {
        KeyPress,
        KeyRelease,
        MouseDown,
        MouseUp,
        MouseMove,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        ReleaseAll
    };
    struct Event {
        Kind kind;
        int code = 0;  // key, button or finger id
        Vector2 position{0.f};
        int extra = 0;  // 1 for the releases that ReleaseAll makes
    };
    void Push(const Event& e) { events_.push_back(e); }
    void PushTouch(Kind kind, int fingerId, const Vector2& position);
    std::vector<Event> events_;
};

// Keeps the input state of one runtime. Add it to the runtime before any system that reads
// input; at the start of each frame it applies the queued events and works out the edges.
//
// Every control takes at most one change of state per frame: a key pressed and released between
// two frames is down (and held) for one frame and goes up in the next; a touch that begins and
// ends between two frames shows Began, then Ended. Nothing pushed is lost.
class InputSystem : public System {
public:
    InputSystem() = default;

    InputFeed& feed() { return feed_; }

    void BeginFrame() override { EnsureFrame(); }
    // Applies this frame's events once per frame, whoever asks first (systems that route input
    // call it so that their order among the systems does not matter).
    void EnsureFrame();

    bool GetKey(Key key) const { return Valid(key) && keys_[Index(key)].held; }
    bool GetKeyDown(Key key) const { return Valid(key) && keys_[Index(key)].down; }
    bool GetKeyUp(Key key) const { return Valid(key) && keys_[Index(key)].up; }
    bool anyKey() const;
    bool anyKeyDown() const;

    bool GetMouseButton(int button) const { return ValidButton(button) && mouse_[button].held; }
    bool GetMouseButtonDown(int button) const { return ValidButton(button) && mouse_[button].down; }
    bool GetMouseButtonUp(int button) const { return ValidButton(button) && mouse_[button].up; }
    const Vector2& mousePosition() const { return mousePosition_; }

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }

private:
    struct Control {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    static bool Valid(Key key) { return key > Key::None && key < Key::Count; }
    static int Index(Key key) { return static_cast<int>(key); }
    static bool ValidButton(int b) { return b >= 0 && b < kMouseButtonCount; }

    void NewFrame();
    // Applies one event; returns false when it must wait for the next frame.
    bool Apply(const InputFeed::Event& e);
    Touch* FindTouch(int fingerId);

    InputFeed feed_;
    std::vector<InputFeed::Event> deferred_;
    std::array<Control, kKeyCount> keys_{};
    std::array<Control, kMouseButtonCount> mouse_{};
    Vector2 mousePosition_{0.f};
    std::vector<Touch> touches_;
    // Controls that changed state in the frame being built (their later events wait a frame).
    std::array<bool, kKeyCount> keyChanged_{};
    std::array<bool, kMouseButtonCount> buttonChanged_{};
    std::vector<int> fingersChanged_;
    std::vector<int> fingersWaiting_;  // fingers with an event deferred in this frame
    bool keysWaiting_[kKeyCount] = {};
    bool buttonsWaiting_[kMouseButtonCount] = {};
    std::int64_t frame_ = -1;
};

}  // namespace bb
