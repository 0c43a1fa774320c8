// ScreenWalk: every way between the game's screens, taken as a player takes it (a finger on the
// middle of the button), and the frames until the next screen takes input. The transition test
// walks it on fixed frames, the transition benchmark on the wall clock.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/reflect/result.h"

class GameSession;

// One way from a screen to the next.
struct ScreenWay {
    enum class Setup { None, Won, Lost, Paused };
    std::string name;    // what the player does, e.g. "menu > level cards"
    std::string from;    // the scene the tap is made in
    Setup setup;         // the state of the play scene before the tap
    std::string button;  // the path of the button tapped
    std::string to;      // the scene that must open
};

// Every way between the menus, into play and out of the play scene's panels.
const std::vector<ScreenWay>& ScreenWays();

// What one way cost.
struct WayResult {
    std::string scene;        // the scene that took input in the end (empty: none in time)
    double tapToInput = 0.0;  // seconds from the finger down to the first frame of `to`
    double tapToClear = 0.0;  // … to the first frame it shows with its fade-in over
    double worstFrame = 0.0;  // the longest frame on the way (seconds of wall clock)
    int frames = 0;           // frames on the way
};

// Drives one session through the ways. Each frame is ticked with the time that passed: one
// 60 Hz frame on a fixed clock, or on the wall clock the frame's own time (at least 1/60 s,
// slept out as a display's refresh would), so a slow frame shows in the figures.
class ScreenWalker {
public:
    ScreenWalker(GameSession& session, bool wallClock);

    // Called after every frame (the benchmark draws and finishes a frame here).
    std::function<void()> afterFrame;

    // Opens `way.from` and brings it to the state the way starts in, its fade-in over.
    bb::Result<> Prepare(const ScreenWay& way);
    // Taps the way's button and runs frames until a scene takes input with its fade-in over, or
    // `limit` seconds have passed.
    bb::Result<WayResult> Take(const ScreenWay& way, double limit = 10.0);

    // Runs frames until the active scene is `scene` and shows clear (its fader done), at most
    // `limit` seconds; the seconds it took, or an error.
    bb::Result<double> RunUntilClear(const std::string& scene, double limit);
    // One frame; returns the seconds it stood for.
    double Frame();
    // The wall-clock seconds the last frame's own work took (0 on the fixed clock).
    double lastFrameWork() const { return lastWork_; }

    // Whether the active scene is up with every fader of it clear and idle.
    bool SceneClear() const;

    // Runs frames until the button at `path` is shown, can be pressed and a tap on its middle
    // reaches it (a full-screen ad that comes first is closed), at most `limit` seconds.
    bb::Result<> WaitForButton(const std::string& path, double limit);
    // A finger down on the middle of the object at `path`, one frame, and up again.
    bb::Result<> Tap(const std::string& path);

private:
    GameSession* session_;
    bool wallClock_;
    double worst_ = 0.0;
    double lastWork_ = 0.0;
    bool started_ = false;
    std::chrono::steady_clock::time_point last_;
};
