/*
 * Opens the game's desktop window through GLFW and passes its events on. Create counts itself as a
 * GLFW user, opens the window with a desktop OpenGL context or else an OpenGL ES one, and installs
 * the static callbacks of Impl, which find their state through the window's user pointer. While
 * PollEvents or WaitEvents runs, those callbacks turn GLFW events into InputFeed calls, Screen
 * sizes and pause changes. GLFW must outlive each window, so the destructor destroys the window
 * before giving up its use of the library.
 */
#include "platform/window/glfw/glfw_window.h"

#include <algorithm>
#include <cstdlib>

#include <GLFW/glfw3.h>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/input/input_system.h"
#include "platform/render/screen.h"

namespace bb {
namespace {

// Text of the latest GLFW error. Code that wants the reason for a failure clears it just before
// the attempt, so that an older error is not reported.
std::string& LastGlfwError() {
    static std::string text;
    return text;
}

// GLFW reports errors by callback rather than by return value. Each one replaces the last, so a
// failure with several errors shows the final one.
void OnGlfwError(int code, const char* description) {
    LastGlfwError() = std::string(description ? description : "unknown") + " (GLFW error " +
                      std::to_string(code) + ")";
}

// How many windows and display probes are using GLFW, which is started and terminated once for the
// whole process. The counter has no lock, so acquire and release on one thread.
int& GlfwUsers() {
    static int users = 0;
    return users;
}

// Starts GLFW for the first user; false with the reason when it cannot start.
bool AcquireGlfw(std::string* why) {
    // GLFW is already running: only the count changes, and the error callback is still in place.
    if (GlfwUsers() > 0) {
        ++GlfwUsers();
        return true;
    }
    // Set before glfwInit, which GLFW permits, so that the reason for a failed start is caught
    // too.
    glfwSetErrorCallback(OnGlfwError);
    LastGlfwError().clear();
    if (!glfwInit()) {
        if (why)
            *why = "no display: " +
                   (LastGlfwError().empty() ? "GLFW failed to start" : LastGlfwError());
        // The count is still 0, so a caller that gets false must not call ReleaseGlfw.
        return false;
    }
    GlfwUsers() = 1;
    return true;
}

// The last user terminates GLFW, which also destroys windows still open; hence each open window
// must hold a count. A call at zero does nothing.
void ReleaseGlfw() {
    if (GlfwUsers() > 0 && --GlfwUsers() == 0)
        glfwTerminate();
}

Key KeyFromGlfw(int key) {
    // Found by offset, so both GLFW's codes and the Key values must run without gaps: GLFW_KEY_C
    // is 2 past GLFW_KEY_A and gives the key 2 past Key::A. Digits and F1 to F12 work the same
    // way.
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (key - GLFW_KEY_A));
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (key - GLFW_KEY_0));
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (key - GLFW_KEY_F1));
    switch (key) {
        case GLFW_KEY_SPACE:
            return Key::Space;
        case GLFW_KEY_BACKSPACE:
            return Key::Backspace;
        case GLFW_KEY_ENTER:
            return Key::Return;
        // Same key as the main Enter, as in the canvas window.
        case GLFW_KEY_KP_ENTER:
            return Key::Return;
        case GLFW_KEY_ESCAPE:
            return Key::Escape;
        case GLFW_KEY_TAB:
            return Key::Tab;
        case GLFW_KEY_DELETE:
            return Key::Delete;
        case GLFW_KEY_LEFT_SHIFT:
            return Key::LeftShift;
        case GLFW_KEY_RIGHT_SHIFT:
            return Key::RightShift;
        case GLFW_KEY_LEFT_CONTROL:
            return Key::LeftControl;
        case GLFW_KEY_RIGHT_CONTROL:
            return Key::RightControl;
        case GLFW_KEY_LEFT_ALT:
            return Key::LeftAlt;
        case GLFW_KEY_RIGHT_ALT:
            return Key::RightAlt;
        case GLFW_KEY_UP:
            return Key::UpArrow;
        case GLFW_KEY_DOWN:
            return Key::DownArrow;
        case GLFW_KEY_LEFT:
            return Key::LeftArrow;
        case GLFW_KEY_RIGHT:
            return Key::RightArrow;
        // Unlisted keys, GLFW_KEY_UNKNOWN among them, are dropped by OnKey.
        default:
            return Key::None;
    }
}

}  // namespace

// The window's state, on the heap because GLFW keeps a raw pointer to it. Create moves the owning
// unique_ptr into the GlfwWindow, but the Impl itself stays where it is, so the pointer remains
// valid.
struct GlfwWindow::Impl {
    GLFWwindow* window = nullptr;
    InputFeed* feed = nullptr;
    std::function<void(bool)> onPause;
    // Starts as focused and unpaused, so the handler hears nothing until an event changes that.
    bool focused = true, iconified = false, paused = false;

    // Tells the pause handler when the window stops (or starts again) being looked at.
    void UpdatePause() {
        // Minimising can bring both a focus and an iconify event. The first makes `now` true and
        // calls the handler, the second finds nothing changed; on the way back the handler is
        // called once both flags have cleared, in whichever order they do.
        const bool now = !focused || iconified;
        if (now == paused)
            return;
        paused = now;
        if (onPause)
            onPause(now);
    }
    bool gles = false;
    bool mouseAsTouch = true;
    bool touching = false;  // finger 0 is down (mouseAsTouch)

    // Cursor position in drawable pixels from the bottom-left.
    Vector2 ToScreen(double x, double y) const {
        // GLFW counts from the top-left in screen coordinates, so the point is scaled and y is
        // flipped. In a 400 × 800 window with an 800 × 1600 drawable, (100, 200) becomes x = 100 ×
        // 2 = 200 and y = 1600 - 200 × 2 = 1200. A window size of 0 divides by 1 instead.
        int ww = 1, wh = 1, fw = 1, fh = 1;
        glfwGetWindowSize(window, &ww, &wh);
        glfwGetFramebufferSize(window, &fw, &fh);
        float sx = static_cast<float>(fw) / static_cast<float>(ww > 0 ? ww : 1);
        float sy = static_cast<float>(fh) / static_cast<float>(wh > 0 ? wh : 1);
        return {static_cast<float>(x) * sx, static_cast<float>(fh) - static_cast<float>(y) * sy};
    }
    // Button events carry no position, so OnButton asks for it here.
    Vector2 Cursor() const {
        double x = 0.0, y = 0.0;
        glfwGetCursorPos(window, &x, &y);
        return ToScreen(x, y);
    }

    // Needs the user pointer to be set, which is why Create sets it before installing a callback.
    static Impl& Of(GLFWwindow* w) { return *static_cast<Impl*>(glfwGetWindowUserPointer(w)); }

    static void OnKey(GLFWwindow* w, int key, int /*scancode*/, int action, int /*mods*/) {
        Impl& self = Of(w);
        Key k = KeyFromGlfw(key);
        // Repeats are dropped, so a held key is pressed once; that leaves only press and release
        // below.
        if (!self.feed || k == Key::None || action == GLFW_REPEAT)
            return;
        if (action == GLFW_PRESS)
            self.feed->PressKey(k);
        else
            self.feed->ReleaseKey(k);
    }

    static void OnButton(GLFWwindow* w, int button, int action, int /*mods*/) {
        Impl& self = Of(w);
        if (!self.feed)
            return;
        // The feed's button numbers: 0 left, 1 right, 2 middle. Further buttons are ignored.
        int index = button == GLFW_MOUSE_BUTTON_LEFT     ? 0
                    : button == GLFW_MOUSE_BUTTON_RIGHT  ? 1
                    : button == GLFW_MOUSE_BUTTON_MIDDLE ? 2
                                                         : -1;
        if (index < 0)
            return;
        Vector2 at = self.Cursor();
        // Here the left button is finger 0 and does not reach MouseDown or MouseUp. `touching`
        // keeps down and up in pairs: a release whose press was already let go by a focus loss, or
        // made under an earlier feed, sends nothing.
        if (index == 0 && self.mouseAsTouch) {
            if (action == GLFW_PRESS && !self.touching) {
                self.touching = true;
                self.feed->TouchDown(0, at);
            } else if (action == GLFW_RELEASE && self.touching) {
                self.touching = false;
                self.feed->TouchUp(0, at);
            }
            return;
        }
        if (action == GLFW_PRESS)
            self.feed->MouseDown(index, at);
        else
            self.feed->MouseUp(index, at);
    }

    static void OnCursor(GLFWwindow* w, double x, double y) {
        Impl& self = Of(w);
        if (!self.feed)
            return;
        Vector2 at = self.ToScreen(x, y);
        // The mouse position is reported even while the left button acts as a finger; a drag then
        // sends both a mouse and a touch move.
        self.feed->MouseMove(at);
        if (self.touching)
            self.feed->TouchMove(0, at);
    }

    static void OnIconify(GLFWwindow* w, int iconified) {
        Impl& self = Of(w);
        self.iconified = iconified != 0;
        self.UpdatePause();
    }

    static void OnFocus(GLFWwindow* w, int focused) {
        Impl& self = Of(w);
        self.focused = focused != 0;
        // Runs before the feed is checked, so the pause works without a feed. On focus loss the
        // handler is therefore called before ReleaseAll.
        self.UpdatePause();
        if (focused || !self.feed)
            return;
        // Keys and buttons released while the window is not looking would stay held.
        self.touching = false;
        self.feed->ReleaseAll();
    }

    static void OnFramebufferSize(GLFWwindow* w, int width, int height) {
        Screen::SetSize(width, height);
        // The density is worked out again as well, since a new drawable size can mean another
        // scale, as on moving to a denser monitor.
        UpdateDensity(w);
    }

    // Pixels per point: the drawable's pixels per screen coordinate where the system scales
    // windows (a dense laptop screen), or the monitor's content scale where it does not.
    static void UpdateDensity(GLFWwindow* w) {
        int ww = 0, wh = 0, fw = 0, fh = 0;
        glfwGetWindowSize(w, &ww, &wh);
        glfwGetFramebufferSize(w, &fw, &fh);
        float sx = 1.f, sy = 1.f;
        glfwGetWindowContentScale(w, &sx, &sy);
        const float pixels = ww > 0 ? static_cast<float>(fw) / static_cast<float>(ww) : 1.f;
        // The larger, not the product, because both can describe the same scaling. A 2880-pixel
        // drawable in a 1440-wide window with content scale 2 gives 2, not 4; where the two widths
        // are equal and the content scale is 1.5, it gives 1.5. It does not fall below 1.
        Screen::SetDensity(std::max({pixels, sx, 1.f}));
    }
};

GlfwWindow::GlfwWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlfwWindow::~GlfwWindow() {
    // Destroyed before the release below, which may terminate GLFW. impl_ is freed after this
    // body, so its state is still there while the window goes.
    if (impl_->window)
        glfwDestroyWindow(impl_->window);
    ReleaseGlfw();
}

bool GlfwWindow::DisplayAvailable(std::string* why) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset.
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        if (why)
            *why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // A set variable only names a display, so starting GLFW is the real test. The use is given
    // back at once; with a window already open this merely moves the count up and down.
    if (!AcquireGlfw(why))
        return false;
    ReleaseGlfw();
    return true;
}

std::unique_ptr<GlfwWindow> GlfwWindow::Create(const WindowOptions& options, std::string* error) {
    std::string why;
    // From here on Create holds one use of GLFW: the failure path below gives it back, or else the
    // finished window's destructor does.
    if (!DisplayAvailable(&why) || !AcquireGlfw(&why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->mouseAsTouch = options.mouseAsTouch;
    // The primary monitor's work area (less panels and docks), to fit the window inside.
    WindowSize area;
    // The work area's corner, needed for centring: a 480 × 1000 window in a 1920 × 1040 area at
    // (0, 40) goes to x = (1920 - 480) / 2 = 720 and y = 40 + (1040 - 1000) / 2 = 60.
    int areaX = 0, areaY = 0;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        glfwGetMonitorWorkarea(monitor, &areaX, &areaY, &area.width, &area.height);
        // Without a usable work area the monitor's whole video mode is taken.
        if (area.width <= 0 || area.height <= 0)
            if (const GLFWvidmode* mode = glfwGetVideoMode(monitor))
                area = {mode->width, mode->height};
    }
    const WindowSize size = FitPortraitWindow(area, {options.width, options.height});
    auto open = [&](bool gles) {
        // Hints persist between calls, so each attempt starts from the defaults; otherwise the
        // core profile asked for in the desktop attempt would carry over into the ES one, where it
        // is not valid.
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
        glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
        // Shared by both attempts; the minor version below makes it desktop OpenGL 3.3 or OpenGL
        // ES 3.0.
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        if (gles) {
            glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        } else {
            glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
            glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
            glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        }
        // The renderer multisamples into a buffer of its own; the window needs no samples.
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        glfwWindowHint(GLFW_MAXIMIZED, options.maximized ? GLFW_TRUE : GLFW_FALSE);
        LastGlfwError().clear();
        impl->window =
            glfwCreateWindow(size.width, size.height, options.title.c_str(), nullptr, nullptr);
        impl->gles = gles;
        return impl->window != nullptr;
    };
    if (!open(false)) {
        // Copied, because the second attempt clears the shared error text and the message needs
        // both reasons.
        std::string desktop = LastGlfwError();
        if (!open(true)) {
            if (error)
                *error = "the window could not be opened: OpenGL 3.3 core: " + desktop +
                         "; OpenGL ES 3.0: " + LastGlfwError();
            // No GlfwWindow exists yet whose destructor would do this.
            ReleaseGlfw();
            return nullptr;
        }
    }
    GLFWwindow* w = impl->window;
    glfwSetWindowUserPointer(w, impl.get());
    // The context must be current before the swap interval is set, as that applies to the current
    // context.
    glfwMakeContextCurrent(w);
    glfwSwapInterval(options.vsync ? 1 : 0);
    glfwSetKeyCallback(w, Impl::OnKey);
    glfwSetMouseButtonCallback(w, Impl::OnButton);
    glfwSetCursorPosCallback(w, Impl::OnCursor);
    glfwSetWindowFocusCallback(w, Impl::OnFocus);
    glfwSetWindowIconifyCallback(w, Impl::OnIconify);
    glfwSetFramebufferSizeCallback(w, Impl::OnFramebufferSize);
    // Centred in the work area (a window manager may place it otherwise).
    if (area.width > 0 && !options.maximized)
        glfwSetWindowPos(w, areaX + (area.width - size.width) / 2,
                         areaY + (area.height - size.height) / 2);
    // The size callback went in after the window was created, so Screen gets its first size and
    // density by hand.
    int fw = 0, fh = 0;
    glfwGetFramebufferSize(w, &fw, &fh);
    Screen::SetSize(fw, fh);
    Impl::UpdateDensity(w);
    return std::unique_ptr<GlfwWindow>(new GlfwWindow(std::move(impl)));
}

void GlfwWindow::SetPauseHandler(std::function<void(bool paused)> handler) {
    // Not called on being set, even if the window is already paused; it hears of the next change.
    impl_->onPause = std::move(handler);
}

void GlfwWindow::SetInputFeed(InputFeed* feed) {
    impl_->feed = feed;
    // A drag in progress is dropped without a TouchUp, so the new feed does not get the end of a
    // touch it never saw begin.
    impl_->touching = false;
}

void GlfwWindow::PollEvents() {
    glfwPollEvents();
}
void GlfwWindow::WaitEvents(double seconds) {
    glfwWaitEventsTimeout(seconds);
}
bool GlfwWindow::shouldClose() const {
    // Only a flag, set by the user's close button or by RequestClose; the window stays open until
    // it is destroyed.
    return glfwWindowShouldClose(impl_->window) != 0;
}
void GlfwWindow::RequestClose() {
    glfwSetWindowShouldClose(impl_->window, GLFW_TRUE);
}

int GlfwWindow::windowWidth() const {
    int w = 0, h = 0;
    glfwGetWindowSize(impl_->window, &w, &h);
    return w;
}
int GlfwWindow::windowHeight() const {
    int w = 0, h = 0;
    glfwGetWindowSize(impl_->window, &w, &h);
    return h;
}
bool GlfwWindow::maximized() const {
    return glfwGetWindowAttrib(impl_->window, GLFW_MAXIMIZED) != 0;
}
void GlfwWindow::SetTitle(const std::string& title) {
    glfwSetWindowTitle(impl_->window, title.c_str());
}
double GlfwWindow::refreshRate() const {
    // GLFW names a monitor here only for full-screen windows. Create opens a windowed one, so the
    // rate is normally the primary monitor's; 0 means it is unknown.
    GLFWmonitor* monitor = glfwGetWindowMonitor(impl_->window);
    if (!monitor)
        monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    return mode ? static_cast<double>(mode->refreshRate) : 0.0;
}
bool GlfwWindow::hidden() const {
    // Narrower than the pause: a visible window that has merely lost focus is paused but not
    // hidden.
    return impl_->iconified || glfwGetWindowAttrib(impl_->window, GLFW_VISIBLE) == GLFW_FALSE;
}

bool GlfwWindow::MakeCurrent() {
    glfwMakeContextCurrent(impl_->window);
    // GLFW returns no result for this call; a failure would go to OnGlfwError.
    return true;
}
int GlfwWindow::width() const {
    int w = 0, h = 0;
    // Asked of GLFW on each call rather than cached, so it is right even before OnFramebufferSize
    // has run.
    glfwGetFramebufferSize(impl_->window, &w, &h);
    return w;
}
int GlfwWindow::height() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(impl_->window, &w, &h);
    return h;
}
bool GlfwWindow::isGles() const {
    return impl_->gles;
}
void GlfwWindow::Present() {
    glfwSwapBuffers(impl_->window);
}

WindowFactory GlfwWindows() {
    return [](const WindowOptions& options, std::string* error) -> std::unique_ptr<Window> {
        return GlfwWindow::Create(options, error);
    };
}

}  // namespace bb
