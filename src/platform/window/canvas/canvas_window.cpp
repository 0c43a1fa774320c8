/*
 * Shows the game in a page's canvas and turns browser events into the game's input. Create makes a
 * WebGL2 context and gives it to a window whose constructor registers the Events callbacks with
 * `this` as their user pointer, so the object must stay at one address until its destructor
 * unregisters them. Touch and mouse positions pass through ToDrawable to PrimaryTouch, keys go to
 * the InputFeed, and page visibility goes through Hide to the pause handler. PollEvents delivers
 * no input: it refreshes the sizes that ToDrawable maps with.
 */
#include "platform/window/canvas/canvas_window.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/render/screen.h"

namespace bb {
namespace {

// PrimaryTouch gets this id beside the browser's touch identifiers, so it must not equal one of
// them.
constexpr long kMouseId = -1;  // the mouse is one more pointer of the surface

// A DOM key code ("KeyA", "ArrowUp", "Digit1", "ShiftLeft" ...) as a key of the game.
Key KeyFromDomCode(std::string_view code) {
    // Letters are found by offset, so Key::A to Key::Z must stay consecutive: "KeyC" gives 'C' -
    // 'A' = 2, two past Key::A. The size test comes first, which keeps code[3] within the string.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
    // The same for digits, from Key::Alpha0 up: "Digit7" gives seven past it. "Numpad7" does not
    // match here and is not in the table either, so it ends as Key::None.
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code[5] - '0'));
    struct Named {
        std::string_view dom;
        Key key;
    };
    // Keys whose DOM names have no arithmetic relation to the enum. Both Enter keys give
    // Key::Return, so the game cannot tell them apart.
    static constexpr Named kNamed[] = {
        {"Space", Key::Space},
        {"Backspace", Key::Backspace},
        {"Enter", Key::Return},
        {"NumpadEnter", Key::Return},
        {"Escape", Key::Escape},
        {"Tab", Key::Tab},
        {"Delete", Key::Delete},
        {"ShiftLeft", Key::LeftShift},
        {"ShiftRight", Key::RightShift},
        {"ControlLeft", Key::LeftControl},
        {"ControlRight", Key::RightControl},
        {"AltLeft", Key::LeftAlt},
        {"AltRight", Key::RightAlt},
        {"ArrowUp", Key::UpArrow},
        {"ArrowDown", Key::DownArrow},
        {"ArrowLeft", Key::LeftArrow},
        {"ArrowRight", Key::RightArrow},
        {"F1", Key::F1},
        {"F2", Key::F2},
        {"F3", Key::F3},
        {"F4", Key::F4},
        {"F5", Key::F5},
        {"F6", Key::F6},
        {"F7", Key::F7},
        {"F8", Key::F8},
        {"F9", Key::F9},
        {"F10", Key::F10},
        {"F11", Key::F11},
        {"F12", Key::F12},
    };
    // Exact, case-sensitive comparison; the table is short enough to scan on each key event.
    for (const Named& n : kNamed)
        if (n.dom == code)
            return n.key;
    // KeyEvent takes None as "not a key of the game" and leaves the event to the browser.
    return Key::None;
}

}  // namespace

// Static functions, since the browser API takes plain function pointers; being nested, they may
// use the window's private members. A callback that returns EM_TRUE suppresses the browser's
// default action for the event.
struct CanvasWindow::Events {
    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto& self = *static_cast<CanvasWindow*>(user);
        // The event lists the fingers still resting on the screen as well as the ones it is about.
        // Without the isChanged test, lifting one finger would send an Up for the others too.
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged)
                continue;
            // targetX and targetY are CSS pixels relative to the canvas, so page scrolling and the
            // canvas's place in the page do not matter.
            const Vector2 at =
                self.ToDrawable(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
            switch (type) {
                case EMSCRIPTEN_EVENT_TOUCHSTART:
                    self.touch_.Down(t.identifier, at);
                    break;
                case EMSCRIPTEN_EVENT_TOUCHMOVE:
                    self.touch_.Move(t.identifier, at);
                    break;
                case EMSCRIPTEN_EVENT_TOUCHEND:
                    self.touch_.Up(t.identifier, at);
                    break;
                // What is left of the four registered touch types is touchcancel: the browser took
                // the touch away, so it ends without a position.
                default:
                    self.touch_.Cancel(t.identifier);
                    break;
            }
        }
        // Handled: the page neither scrolls, zooms nor makes mouse events of the touch.
        return EM_TRUE;
    }

    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto& self = *static_cast<CanvasWindow*>(user);
        // Presses of other buttons are left to the page. Moves are let through whatever `button`
        // holds, as the field means nothing for a move.
        if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE)
            return EM_FALSE;
        const Vector2 at =
            self.ToDrawable(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                self.mouseDown_ = true;
                // Kept for MouseUp, which hears the whole page and so has no canvas position of
                // its own to report.
                self.lastMouse_ = at;
                self.touch_.Down(kMouseId, at);
                break;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                // Hovering is reported with or without a button down; the touch moves only during
                // a drag that began on the canvas.
                if (self.feed_)
                    self.feed_->MouseMove(at);
                if (self.mouseDown_) {
                    self.lastMouse_ = at;
                    self.touch_.Move(kMouseId, at);
                }
                break;
            default:
                break;
        }
        return EM_TRUE;
    }

    // The button may come up outside the canvas: it ends the drag where the mouse last was.
    static EM_BOOL MouseUp(int /*type*/, const EmscriptenMouseEvent* e, void* user) {
        auto& self = *static_cast<CanvasWindow*>(user);
        // Without a press that began on the canvas, or after Blur, Hide or SetInputFeed has ended
        // the drag, the release belongs to the page and no Up is sent.
        if (e->button != 0 || !self.mouseDown_)
            return EM_FALSE;
        self.mouseDown_ = false;
        self.touch_.Up(kMouseId, self.lastMouse_);
        return EM_FALSE;
    }

    static EM_BOOL KeyEvent(int type, const EmscriptenKeyboardEvent* e, void* user) {
        auto& self = *static_cast<CanvasWindow*>(user);
        const Key key = KeyFromDomCode(e->code);
        if (key == Key::None)
            return EM_FALSE;
        // Auto-repeat is dropped, so a held key is pressed once. The test wraps just the feeding:
        // repeats still reach the return below, or a held arrow key would scroll the page.
        if (self.feed_ && !e->repeat) {
            if (type == EMSCRIPTEN_EVENT_KEYDOWN)
                self.feed_->PressKey(key);
            else
                self.feed_->ReleaseKey(key);
        }
        // Only the keys that would scroll the page or move the focus are kept from the browser;
        // its own shortcuts (reload, full screen, Ctrl+W ...) keep working.
        const bool scrolls = key == Key::Space || key == Key::Backspace || key == Key::Tab ||
                             key == Key::UpArrow || key == Key::DownArrow ||
                             key == Key::LeftArrow || key == Key::RightArrow;
        // With Ctrl, Meta or Alt held, the browser keeps even these keys, Alt+Left for example;
        // the game has been told of the key all the same.
        return scrolls && !e->ctrlKey && !e->metaKey && !e->altKey ? EM_TRUE : EM_FALSE;
    }

    static EM_BOOL Visibility(int /*type*/, const EmscriptenVisibilityChangeEvent* e, void* user) {
        static_cast<CanvasWindow*>(user)->Hide(e->hidden != 0);
        return EM_FALSE;
    }

    // Keys released while another window has the focus would stay held.
    static EM_BOOL Blur(int /*type*/, const EmscriptenFocusEvent* /*e*/, void* user) {
        // Losing focus lets go of input but does not pause; the pause handler hears just of
        // visibility changes, through Hide.
        auto& self = *static_cast<CanvasWindow*>(user);
        self.mouseDown_ = false;
        self.touch_.CancelAll();
        if (self.feed_)
            self.feed_->ReleaseAll();
        return EM_FALSE;
    }
};

std::unique_ptr<CanvasWindow> CanvasWindow::Create(const std::string& canvas, std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    // Fills in the defaults first, so the attributes not set below have defined values.
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // RGBA like the renderer's own buffers, so they can be copied onto the canvas (a copy between
    // formats is refused); every pixel drawn is opaque.
    attributes.alpha = EM_TRUE;
    // The renderer multisamples the world (at its own scale) in buffers of its own and draws the
    // interface straight onto the canvas: the canvas itself takes no samples.
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvas.c_str(), &attributes);
    // Valid handles are positive; zero or a negative error code means there is no context. No
    // window exists yet, so no callback needs undoing.
    if (context <= 0) {
        if (error)
            *error = "this browser gives no WebGL2 context on " + canvas + " (error " +
                     std::to_string(static_cast<int>(context)) + ")";
        return nullptr;
    }
    // From here the window owns the context: if MakeCurrent fails, returning nullptr runs the
    // destructor, which unregisters the callbacks and destroys the context.
    std::unique_ptr<CanvasWindow> window(new CanvasWindow(canvas, static_cast<int>(context)));
    if (!window->MakeCurrent()) {
        if (error)
            *error = "the WebGL2 context on " + canvas + " cannot be made current";
        return nullptr;
    }
    return window;
}

WindowFactory CanvasWindows() {
    return [](const WindowOptions& /*options*/, std::string* error) -> std::unique_ptr<Window> {
        return CanvasWindow::Create("#canvas", error);
    };
}

CanvasWindow::CanvasWindow(std::string canvas, int context)
    : canvas_(std::move(canvas)), context_(context) {
    const char* c = canvas_.c_str();
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    // Touches and mouse presses are heard on the canvas alone, while the button release, keys and
    // blur are heard on the whole page, so they arrive wherever the pointer is.
    emscripten_set_touchstart_callback(c, this, EM_TRUE, Events::Touch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, Events::Touch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, Events::Touch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, Events::Touch);
    emscripten_set_mousedown_callback(c, this, EM_TRUE, Events::Mouse);
    emscripten_set_mousemove_callback(c, this, EM_TRUE, Events::Mouse);
    emscripten_set_mouseup_callback(page, this, EM_TRUE, Events::MouseUp);
    emscripten_set_keydown_callback(page, this, EM_TRUE, Events::KeyEvent);
    emscripten_set_keyup_callback(page, this, EM_TRUE, Events::KeyEvent);
    emscripten_set_blur_callback(page, this, EM_TRUE, Events::Blur);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, Events::Visibility);
    // Gives the sizes and the Screen their first values, before a frame is drawn or an event has
    // to be mapped.
    PollEvents();
}

CanvasWindow::~CanvasWindow() {
    const char* c = canvas_.c_str();
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    // A null callback unregisters the handler. Each registration in the constructor needs its line
    // here, on the same target, or a later event would reach a destroyed window through the user
    // pointer.
    emscripten_set_touchstart_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(page, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(page, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(page, nullptr, EM_TRUE, nullptr);
    emscripten_set_blur_callback(page, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
    emscripten_webgl_destroy_context(context_);
}

void CanvasWindow::SetInputFeed(InputFeed* feed) {
    // The feed is not owned: set null or another feed before it goes away. Clearing mouseDown_
    // stops a drag begun under the old feed from carrying on in the new one; its button release is
    // then ignored.
    feed_ = feed;
    mouseDown_ = false;
    touch_.SetFeed(feed);
}

void CanvasWindow::SetPauseHandler(std::function<void(bool paused)> handler) {
    // The handler is not called on being set; it first hears of the next change of visibility.
    onPause_ = std::move(handler);
}

void CanvasWindow::PollEvents() {
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size(canvas_.c_str(), &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    cssWidth_ = cssW;
    cssHeight_ = cssH;
    // Falls back to one drawable pixel per CSS pixel when the browser reports no usable ratio.
    pixelRatio_ = ratio > 0.0 ? ratio : 1.0;
    // Rounded to the nearest whole pixel: 390 × 844 CSS pixels at ratio 3 give 1170 × 2532, and
    // 333 at 1.5 is 499.5, giving 500.
    const int w = static_cast<int>(std::lround(cssW * pixelRatio_));
    const int h = static_cast<int>(std::lround(cssH * pixelRatio_));
    if (w <= 0 || h <= 0)
        return;  // not laid out (hidden): keep the last size
    // Resized only on a real change, because setting a canvas's size clears its contents even when
    // the numbers are the same.
    if (w != width_ || h != height_) {
        emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
        width_ = w;
        height_ = h;
    }
    Screen::SetSize(width_, height_);
    // The page keeps the canvas inside the phone's safe areas; here a CSS pixel is a point.
    Screen::SetDensity(static_cast<float>(pixelRatio_));
}

void CanvasWindow::WaitEvents(double /*seconds*/) {
    PollEvents();  // the browser calls the frame; a page never sleeps in it
}

int CanvasWindow::windowWidth() const {
    // Rounded for the caller only; the drawable comes from the unrounded size. A width of 390.4
    // reads as 390 here, yet at ratio 3 the drawable is 1171 pixels wide, not 1170.
    return static_cast<int>(std::lround(cssWidth_));
}

int CanvasWindow::windowHeight() const {
    return static_cast<int>(std::lround(cssHeight_));
}

void CanvasWindow::SetTitle(const std::string& title) {
    emscripten_set_window_title(title.c_str());
}

bool CanvasWindow::MakeCurrent() {
    return emscripten_webgl_make_context_current(context_) == EMSCRIPTEN_RESULT_SUCCESS;
}

Vector2 CanvasWindow::ToDrawable(double x, double y) const {
    // Both sizes are those of the last PollEvents, so they belong together even if the page has
    // been resized since.
    return LayoutToDrawable({static_cast<float>(x), static_cast<float>(y)},
                            {static_cast<float>(cssWidth_), static_cast<float>(cssHeight_)},
                            {static_cast<float>(width_), static_cast<float>(height_)});
}

void CanvasWindow::Hide(bool hidden) {
    // Repeated reports of the same state stop here, so the handler hears each change once.
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    // Held input is let go before the handler runs, so the game does not enter its pause with a
    // key or finger down. Showing the page again presses nothing anew.
    if (hidden) {
        mouseDown_ = false;
        touch_.CancelAll();
        if (feed_)
            feed_->ReleaseAll();
    }
    if (onPause_)
        onPause_(hidden);
}

}  // namespace bb
