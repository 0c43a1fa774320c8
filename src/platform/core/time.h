// Time: the frame clock read by game code — scaled and real time, the fixed step, the time scale.
#pragma once

#include <cstdint>

namespace bb {

class Time {
public:
    // Scaled seconds of the current frame (inside a fixed step: the fixed step).
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    // Scaled seconds since start (inside a fixed step: the time of that step).
    static float time() { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    static double timeAsDouble() { return inFixedStep_ ? fixedTime_ : time_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
    static double realtimeAsDouble() { return realtime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static std::int64_t frameCount() { return frameCount_; }
    static bool inFixedStep() { return inFixedStep_; }

    static void SetTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
    static void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds; }
    static void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }

private:
    friend class Runtime;
    static void Reset();

    static inline float deltaTime_ = 0.f;
    static inline float unscaledDeltaTime_ = 0.f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double realtime_ = 0.0;
    static inline double fixedTime_ = 0.0;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float timeScale_ = 1.f;
    static inline float maximumDeltaTime_ = 1.f / 3.f;
    static inline std::int64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

}  // namespace bb
