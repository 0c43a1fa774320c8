/*
 * Queues raw key, mouse and touch events and turns them into input state that stays fixed for a
 * frame. InputFeed checks key, button and finger codes as events are pushed, then only stores
 * them. The first EnsureFrame call of a frame runs NewFrame, which ends the old edges and replays
 * the events held back earlier, followed by the new queue, through Apply. Apply changes a control
 * at most once per frame; a false return sends the event to deferred_ for the next frame. The
 * changed and waiting marks, reset by NewFrame, drive that choice.
 */
#include "platform/input/input_system.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace bb {
namespace {

// None and Count bound the range and are not keys themselves. Apply uses the code as an array
// index without checking it again, so nothing outside the range may enter the queue.
bool ValidKey(Key key) {
    return key > Key::None && key < Key::Count;
}
bool ValidButton(int button) {
    return button >= 0 && button < kMouseButtonCount;
}
bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// ---- InputFeed ----------------------------------------------------------------------------------

void InputFeed::PressKey(Key key) {
    if (!ValidKey(key)) {
        Log::Warning(
            fmt::format("Input: ignored a press of an unknown key ({})", static_cast<int>(key)));
        return;
    }
    Push({Kind::KeyPress, static_cast<int>(key)});
}

void InputFeed::ReleaseKey(Key key) {
    if (!ValidKey(key)) {
        Log::Warning(
            fmt::format("Input: ignored a release of an unknown key ({})", static_cast<int>(key)));
        return;
    }
    Push({Kind::KeyRelease, static_cast<int>(key)});
}

void InputFeed::MouseDown(int button, const Vector2& position) {
    if (!ValidButton(button)) {
        Log::Warning(fmt::format("Input: ignored mouse button {} (0 to {} are known)", button,
                                 kMouseButtonCount - 1));
        return;
    }
    Push({Kind::MouseDown, button, position});
}

void InputFeed::MouseUp(int button, const Vector2& position) {
    if (!ValidButton(button)) {
        Log::Warning(fmt::format("Input: ignored mouse button {} (0 to {} are known)", button,
                                 kMouseButtonCount - 1));
        return;
    }
    Push({Kind::MouseUp, button, position});
}

void InputFeed::MouseMove(const Vector2& position) {
    Push({Kind::MouseMove, 0, position});
}
void InputFeed::PushTouch(Kind kind, int fingerId, const Vector2& position) {
    if (fingerId < 0) {
        Log::Warning(fmt::format("Input: ignored a touch of finger {} (finger ids are 0 or more)",
                                 fingerId));
        return;
    }
    Push({kind, fingerId, position});
}
void InputFeed::TouchDown(int fingerId, const Vector2& position) {
    PushTouch(Kind::TouchDown, fingerId, position);
}
void InputFeed::TouchMove(int fingerId, const Vector2& position) {
    PushTouch(Kind::TouchMove, fingerId, position);
}
void InputFeed::TouchUp(int fingerId, const Vector2& position) {
    PushTouch(Kind::TouchUp, fingerId, position);
}
void InputFeed::TouchCancel(int fingerId) {
    // A cancel has no position of its own; Apply ignores this zero and leaves the touch where it
    // last was.
    PushTouch(Kind::TouchCancel, fingerId, Vector2{0.f});
}
void InputFeed::ReleaseAll() {
    Push({Kind::ReleaseAll});
}

// ---- InputSystem --------------------------------------------------------------------------------

void InputSystem::EnsureFrame() {
    // The frame number makes later calls in the same frame do nothing. Without it a second call
    // would run NewFrame again and wipe the down and up edges before other systems had read them.
    const std::int64_t now = Time::frameCount();
    if (now == frame_)
        return;
    frame_ = now;
    NewFrame();
}

bool InputSystem::anyKey() const {
    for (const Control& k : keys_)
        if (k.held)
            return true;
    return false;
}

bool InputSystem::anyKeyDown() const {
    for (const Control& k : keys_)
        if (k.down)
            return true;
    return false;
}

// The pointer goes stale once touches_ grows or is erased from. A touch that finished in this
// frame is still found, so callers must check its phase.
Touch* InputSystem::FindTouch(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId)
            return &t;
    return nullptr;
}

void InputSystem::NewFrame() {
    // Edges of the previous frame end; finished touches leave the list.
    for (Control& k : keys_) k.down = k.up = false;
    for (Control& b : mouse_) b.down = b.up = false;
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended ||
                                             t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    // Resting is the default for a surviving touch; moves replayed below add to the zeroed delta
    // and turn the phase to Moved.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2{0.f};
    }
    keyChanged_.fill(false);
    buttonChanged_.fill(false);
    std::fill(std::begin(keysWaiting_), std::end(keysWaiting_), false);
    std::fill(std::begin(buttonsWaiting_), std::end(buttonsWaiting_), false);
    fingersChanged_.clear();
    fingersWaiting_.clear();

    // Events held back last frame come first, then the new ones, in order.
    std::vector<InputFeed::Event> events;
    // The swap leaves deferred_ empty, so events refused in the loop below collect there for the
    // next frame and are not replayed in this one.
    events.swap(deferred_);
    events.insert(events.end(), feed_.events_.begin(), feed_.events_.end());
    feed_.events_.clear();
    for (const InputFeed::Event& e : events) {
        if (e.kind == InputFeed::Kind::ReleaseAll) {
            // Expands into one release per pressed control, each under the usual rule.
            std::vector<InputFeed::Event> releases;
            // Waiting keys count as well as held ones. If a held key was released and pressed
            // again before ReleaseAll, it is not held now, but its waiting press would take effect
            // next frame and leave it stuck down; the extra release queues behind that press.
            for (int k = 1; k < kKeyCount; ++k)
                if (keys_[static_cast<size_t>(k)].held || keysWaiting_[k])
                    releases.push_back({InputFeed::Kind::KeyRelease, k});
            // The release uses the current pointer position, so losing focus does not move the
            // pointer.
            for (int b = 0; b < kMouseButtonCount; ++b)
                if (mouse_[static_cast<size_t>(b)].held || buttonsWaiting_[b])
                    releases.push_back({InputFeed::Kind::MouseUp, b, mousePosition_});
            // A finger can be both live and waiting, for instance after a down and an up in one
            // frame, so the second loop skips those already listed to give one cancel per finger.
            std::vector<int> fingers;
            for (const Touch& t : touches_)
                if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
                    fingers.push_back(t.fingerId);
            for (int f : fingersWaiting_)
                if (!Contains(fingers, f))
                    fingers.push_back(f);
            for (int f : fingers)
                releases.push_back({InputFeed::Kind::TouchCancel, f, Vector2{0.f}, 1});
            for (const auto& r : releases)
                if (!Apply(r))
                    deferred_.push_back(r);
            continue;
        }
        if (!Apply(e))
            deferred_.push_back(e);
    }
}

// Returning true means the event is finished with, whether it was applied or ignored; false means
// the caller must keep it. Refusing an event also marks its control as waiting, so that later
// events of that control cannot overtake it.
bool InputSystem::Apply(const InputFeed::Event& e) {
    using Kind = InputFeed::Kind;
    switch (e.kind) {
        case Kind::KeyPress:
        case Kind::KeyRelease: {
            const size_t k = static_cast<size_t>(e.code);
            if (keysWaiting_[k] || keyChanged_[k]) {
                // A second change of the same key waits for the next frame (and so does every
                // later event of that key, to keep their order).
                const bool changes = (e.kind == Kind::KeyPress) != keys_[k].held;
                // An event that matches the current state can be dropped only while nothing waits,
                // because a waiting event will change that state first. Press, release, press
                // between two frames: the second press matches held but must queue behind the
                // release, giving down, up, down over three frames.
                if (!changes && !keysWaiting_[k])
                    return true;  // no change: nothing to wait for
                keysWaiting_[k] = true;
                return false;
            }
            Control& c = keys_[k];
            const bool press = e.kind == Kind::KeyPress;
            // Returning before the edge is set keeps repeated presses of a held key from showing
            // as new presses.
            if (c.held == press)
                return true;  // a repeat press or a stray release
            c.held = press;
            (press ? c.down : c.up) = true;
            keyChanged_[k] = true;
            return true;
        }
        case Kind::MouseDown:
        case Kind::MouseUp: {
            const size_t b = static_cast<size_t>(e.code);
            if (buttonsWaiting_[b] || buttonChanged_[b]) {
                const bool changes = (e.kind == Kind::MouseDown) != mouse_[b].held;
                // Same rule as for keys, except that a dropped event still carries a newer pointer
                // position, which is kept.
                if (!changes && !buttonsWaiting_[b]) {
                    mousePosition_ = e.position;
                    return true;
                }
                buttonsWaiting_[b] = true;
                return false;
            }
            // Set before the repeat test, so a press or release that changes nothing still moves
            // the pointer.
            mousePosition_ = e.position;
            Control& c = mouse_[b];
            const bool press = e.kind == Kind::MouseDown;
            if (c.held == press)
                return true;
            c.held = press;
            (press ? c.down : c.up) = true;
            buttonChanged_[b] = true;
            return true;
        }
        case Kind::MouseMove:
            mousePosition_ = e.position;
            return true;
        case Kind::TouchDown:
        case Kind::TouchMove:
        case Kind::TouchUp:
        case Kind::TouchCancel: {
            const int finger = e.code;
            // A tap followed by ReleaseAll in one frame defers both the up and the cancel. Next
            // frame the up ends the touch and the cancel finds nothing live, which is expected and
            // not worth a warning.
            const bool quiet = e.extra != 0;  // generated by ReleaseAll
            // Moves wait too, since applying one ahead of a deferred down or up would break the
            // finger's order.
            if (Contains(fingersWaiting_, finger))
                return false;
            Touch* t = FindTouch(finger);
            const bool live =
                t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
            const bool changed = Contains(fingersChanged_, finger);
            if (e.kind == Kind::TouchDown && live) {
                Log::Warning(fmt::format(
                    "Input: finger {} went down again without going up; taken as a move", finger));
            }
            if (e.kind == Kind::TouchMove || (e.kind == Kind::TouchDown && live)) {
                if (!live) {
                    Log::Warning(fmt::format(
                        "Input: ignored a move of finger {}, which is not down", finger));
                    return true;
                }
                // The delta must be taken before position is overwritten. It adds up over the
                // frame: moves from x 0 to 3 and then to 5 give 3 + 2 = 5.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                // Only a resting touch becomes Moved; one that began in this frame keeps Began so
                // that readers do not miss its start.
                if (t->phase == TouchPhase::Stationary)
                    t->phase = TouchPhase::Moved;
                return true;
            }
            if (e.kind == Kind::TouchDown) {
                if (changed) {  // it went up in this frame: down again in the next one
                    fingersWaiting_.push_back(finger);
                    return false;
                }
                // No entry for this finger can remain here: older finished touches were erased by
                // NewFrame, and one finished in this frame was deferred above.
                Touch fresh;
                fresh.fingerId = finger;
                fresh.position = e.position;
                fresh.phase = TouchPhase::Began;
                touches_.push_back(fresh);
                fingersChanged_.push_back(finger);
                return true;
            }
            // Up or cancel.
            if (!live) {
                if (!quiet)
                    Log::Warning(fmt::format("Input: ignored finger {} going up, which is not down",
                                             finger));
                return true;
            }
            if (changed) {  // it went down in this frame: up in the next one
                fingersWaiting_.push_back(finger);
                return false;
            }
            // An up may carry a last movement, so it counts towards the delta; a cancel leaves
            // position and delta as they are.
            if (e.kind == Kind::TouchUp) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Ended;
            } else {
                t->phase = TouchPhase::Canceled;
            }
            fingersChanged_.push_back(finger);
            return true;
        }
        case Kind::ReleaseAll:
            return true;  // expanded by NewFrame
    }
    return true;
}

}  // namespace bb
