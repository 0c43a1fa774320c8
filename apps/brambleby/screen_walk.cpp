/*
 * Plays screen changes through a live session by sending touches and ticking frames, then measures
 * how long the next screen takes to open. Prepare loads the starting scene and brings play to the
 * wanted outcome; Take then taps the way's button in whatever scene is active, so Prepare has to
 * come first. Time moves forward only through Frame, whose return value the waiting loops add up
 * against their limits. Frame also keeps the longest frame's work, which Take resets and reports.
 */
#include "apps/brambleby/screen_walk.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "apps/brambleby/game_session.h"
#include "data/persistent_keys.h"
#include "frontend/scene_flow.h"
#include "level/game_manager.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_input.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
using Clock = std::chrono::steady_clock;

}  // namespace

const std::vector<ScreenWay>& ScreenWays() {
    using S = ScreenWay::Setup;
    // Paths and scene names must match the content, since buttons are found by path alone. Rows
    // whose two scenes are the same, such as "lose > restart", rely on Take noticing that the
    // scene was rebuilt.
    static const std::vector<ScreenWay> ways = {
        {"menu > level cards", "MainLevel", S::None, "Canvas/Seasons/Spring/PlayButton",
         "LevelSelect"},
        {"level cards > menu", "LevelSelect", S::None, "Canvas/BackButton", "MainLevel"},
        {"menu > farm", "MainLevel", S::None, "Canvas/FarmButton", "FarmScene"},
        {"farm > menu", "FarmScene", S::None, "Canvas/BackButton", "MainLevel"},
        {"menu > shop", "MainLevel", S::None, "Canvas/ShopButton", "ShopScene"},
        {"shop > menu", "ShopScene", S::None, "Canvas/BackButton", "MainLevel"},
        {"shop > level cards", "ShopScene", S::None, "Canvas/LevelsButton", "LevelSelect"},
        {"level cards > farm", "LevelSelect", S::None, "Canvas/FarmButton", "FarmScene"},
        {"level cards > shop", "LevelSelect", S::None, "Canvas/ShopButton", "ShopScene"},
        {"farm > shop", "FarmScene", S::None, "Canvas/ShopButton", "ShopScene"},
        {"farm > play", "FarmScene", S::None, "Canvas/NextBar/PlayButton", "BuildScene"},
        {"level card > play", "LevelSelect", S::None, "Canvas/RowSpring/Card0", "BuildScene"},
        {"win > menu", "BuildScene", S::Won, "Canvas/WinPanel/MenuButton", "MainLevel"},
        {"win > level cards", "BuildScene", S::Won, "Canvas/WinPanel/LevelsButton", "LevelSelect"},
        {"win > next level", "BuildScene", S::Won, "Canvas/WinPanel/NextButton", "BuildScene"},
        {"lose > menu", "BuildScene", S::Lost, "Canvas/LosePanel/MenuButton", "MainLevel"},
        {"lose > level cards", "BuildScene", S::Lost, "Canvas/LosePanel/LevelsButton",
         "LevelSelect"},
        {"lose > restart", "BuildScene", S::Lost, "Canvas/LosePanel/RestartButton", "BuildScene"},
    };
    return ways;
}

ScreenWalker::ScreenWalker(GameSession& session, bool wallClock)
    : session_(&session), wallClock_(wallClock) {}

double ScreenWalker::Frame() {
    bb::Runtime& rt = session_->runtime();
    // On the fixed clock nothing is measured: the work figures stay at 0, and every frame stands
    // for exactly 1/60 s however long it really took.
    if (!wallClock_) {
        rt.Tick(static_cast<float>(kFrame));
        if (afterFrame)
            afterFrame();
        return kFrame;
    }
    // The frame's own work, then the rest of a 60 Hz refresh.
    const Clock::time_point start = Clock::now();
    // The first frame has no earlier one to measure from, so last_ is set one refresh back;
    // otherwise the gap would be counted from the clock's epoch.
    if (!started_) {
        started_ = true;
        last_ = start - std::chrono::microseconds(16667);
    }
    const double sinceLast = std::chrono::duration<double>(start - last_).count();
    rt.Tick(static_cast<float>(std::clamp(sinceLast, kFrame, 1.0 / 3.0)));
    // Called before the work is measured, so drawing done in the callback counts as part of the
    // frame.
    if (afterFrame)
        afterFrame();
    const double work = std::chrono::duration<double>(Clock::now() - start).count();
    if (work < kFrame)
        std::this_thread::sleep_for(std::chrono::duration<double>(kFrame - work));
    const Clock::time_point end = Clock::now();
    last_ = end;
    lastWork_ = work;
    worst_ = std::max(worst_, work);
    // Covers the work and the sleep: 5 ms of work still returns about 1/60 s, while 50 ms of work
    // returns about 0.05 s and uses up the caller's limit faster.
    return std::chrono::duration<double>(end - start).count();
}

bool ScreenWalker::SceneClear() const {
    bb::SceneManager& scenes = session_->runtime().scenes();
    if (scenes.hasPendingLoad())
        return false;
    // A fade-out is tested apart from the alpha because it can begin while the image is still
    // transparent. Alpha up to 0.01 counts as clear, and a scene without faders is clear at once.
    for (SceneFader* fader : scenes.activeScene().FindObjectsOfType<SceneFader>()) {
        if (fader->fadingOut() || (fader->img && fader->img->color.a > 0.01f))
            return false;
    }
    return true;
}

bb::Result<double> ScreenWalker::RunUntilClear(const std::string& scene, double limit) {
    double t = 0.0;
    bb::SceneManager& scenes = session_->runtime().scenes();
    // Tested before any frame runs, so a scene that is already clear returns 0. The limit is
    // checked between frames, so the last frame may end slightly past it.
    while (!(scenes.activeScene().name() == scene && SceneClear())) {
        if (t > limit)
            return bb::Fail("'" + scene + "' did not open within " + std::to_string(limit) +
                            " s (the screen is '" + scenes.activeScene().name() + "')");
        t += Frame();
    }
    return t;
}

namespace {

bb::Vector2 MiddleOf(const bb::GameObject& go) {
    const auto* rect = go.GetComponent<bb::RectTransform>();
    const bb::Rect r = rect ? rect->ScreenRect() : bb::Rect{};
    return {r.x + r.width / 2.f, r.y + r.height / 2.f};
}

// The button a tap on the middle of `go` would press: `go`'s own, or one above it.
bool TapReaches(const bb::GameObject& go) {
    bb::UiInput* ui = bb::UiInput::Current();
    bb::Component* hit = ui ? ui->HitTest(MiddleOf(go)) : nullptr;
    // The hit may be a child of the button, such as its label, so the climb goes from the hit up
    // through its parents. If something else covers the middle, `go` is not on that chain and the
    // tap does not count.
    for (const bb::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == &go)
            return true;
    return false;
}

}  // namespace

bb::Result<> ScreenWalker::WaitForButton(const std::string& path, double limit) {
    bb::SceneManager& scenes = session_->runtime().scenes();
    for (double t = 0.0; t <= limit; t += Frame()) {
        // Looked up afresh on every pass, because a frame can load another scene or destroy the
        // object.
        bb::GameObject* go = scenes.Find(path);
        bb::Button* button = go ? go->GetComponent<bb::Button>() : nullptr;
        if (button && button->isActiveAndEnabled() && button->IsInteractable() && TapReaches(*go))
            return {};
        // A full-screen ad on top: closed as soon as it offers its close button.
        if (bb::GameObject* close = scenes.Find("CloseButton")) {
            bb::Button* b = close->GetComponent<bb::Button>();
            if (b && b->isActiveAndEnabled() && b->IsInteractable() && TapReaches(*close)) {
                // Finger 1 keeps this apart from the finger 0 that Tap uses. The frame between
                // down and up lets the game see the press, and its time is added to t so that
                // closing ads still counts towards the limit.
                session_->input().TouchDown(1, MiddleOf(*close));
                t += Frame();
                session_->input().TouchUp(1, MiddleOf(*close));
            }
        }
    }
    return bb::Fail("no button to tap at '" + path + "'");
}

bb::Result<> ScreenWalker::Tap(const std::string& path) {
    bb::GameObject* go = session_->runtime().scenes().Find(path);
    auto* rect = go ? go->GetComponent<bb::RectTransform>() : nullptr;
    if (!rect)
        return bb::Fail("no button at '" + path + "'");
    // Worked out before the frame runs, so the release lands where the press did even if the
    // object moves or is destroyed meanwhile. Nothing here checks that the button can be pressed;
    // WaitForButton does that.
    const bb::Vector2 at = MiddleOf(*go);
    session_->input().TouchDown(0, at);
    Frame();
    // The release is only queued here with no frame after it, so callers must run at least one
    // more frame for the game to act on the tap.
    session_->input().TouchUp(0, at);
    return {};
}

bb::Result<> ScreenWalker::Prepare(const ScreenWay& way) {
    bb::Runtime& rt = session_->runtime();
    // Stored before the scene loads, so that each way out of play starts from level 0 whatever an
    // earlier way left behind.
    if (way.from == "BuildScene")
        keys::Write(keys::CurrentLevelID, 0);
    if (!rt.scenes().LoadScene(way.from))
        return bb::Fail("no scene '" + way.from + "'");
    if (bb::Result<double> open = RunUntilClear(way.from, 10.0); !open)
        return bb::Fail(open.error());
    if (way.setup == ScreenWay::Setup::None)
        return {};
    // In play: the start button, as the player does, then the outcome the way starts from.
    if (bb::Result<> r = WaitForButton("Canvas/StartPanel/StartButton", 10.0); !r)
        return r;
    if (bb::Result<> r = Tap("Canvas/StartPanel/StartButton"); !r)
        return r;
    // Lets the release from the tap be handled and play get under way before an outcome is forced;
    // on the fixed clock this is a sixth of a second.
    for (int i = 0; i < 10; ++i) Frame();
    if (!GameManager::instance)
        return bb::Fail("the play scene has no level controller");
    if (way.setup == ScreenWay::Setup::Won)
        GameManager::instance->PlayerWin();
    else if (way.setup == ScreenWay::Setup::Lost)
        GameManager::instance->PlayerLose();
    else if (way.setup == ScreenWay::Setup::Paused) {
        if (bb::Result<> r = WaitForButton("Canvas/PauseButton", 2.0); !r)
            return r;
        if (bb::Result<> r = Tap("Canvas/PauseButton"); !r)
            return r;
    }
    return WaitForButton(way.button, 12.0);  // a forced ad may come first
}

bb::Result<WayResult> ScreenWalker::Take(const ScreenWay& way, double limit) {
    bb::SceneManager& scenes = session_->runtime().scenes();
    WayResult result;
    // Reset here so that slow frames during Prepare do not count towards this way.
    worst_ = 0.0;
    // The play scene reloading itself: the level controller of the scene tapped in is gone and
    // a new one is up.
    const bb::Ref<GameManager> tappedIn = GameManager::instance;
    if (bb::Result<> tapped = Tap(way.button); !tapped)
        return bb::Fail(tapped.error());
    // Tap has already run one frame without returning its time, so the count starts at one frame
    // of nominal length.
    double t = kFrame;
    result.frames = 1;
    auto arrivedIn = [&](const std::string& name) {
        if (scenes.hasPendingLoad() || scenes.activeScene().name() != name)
            return false;
        if (way.from != way.to)
            return true;
        // The scene's name matches from the start when a way leads back to its own scene, so
        // arrival needs the old controller gone and another in place.
        return GameManager::instance && !tappedIn;
    };
    bool arrived = false;
    // Running out of time is not an error: result.scene stays empty. tapToInput may still be set
    // if the scene opened but its fade never ended.
    while (t <= limit) {
        if (arrivedIn(way.to)) {
            if (!arrived) {
                arrived = true;
                // Kept from the first frame of arrival while the loop goes on for the fade.
                // Arriving at frame 20 and clearing at frame 50 gives about 0.33 s and 0.83 s on
                // the fixed clock.
                result.tapToInput = t;
            }
            if (SceneClear()) {
                result.tapToClear = t;
                result.scene = way.to;
                break;
            }
        } else if (scenes.activeScene().name() != way.from && !scenes.hasPendingLoad() &&
                   SceneClear()) {
            result.scene = scenes.activeScene().name();  // somewhere else: the caller says so
            break;
        }
        t += Frame();
        ++result.frames;
    }
    result.worstFrame = worst_;
    return result;
}
