// AudioListener: where sound is heard from, and the global pause and volume of all audio.
#pragma once

#include "platform/core/component.h"

namespace bb {

// The pause and the volume are global (one listener per game); the component marks the object
// (usually the camera) that hears. Pausing stops every source from advancing, except those that
// ignore the listener pause; the volume scales everything that is heard.
class AudioListener : public Behaviour {
public:
    static bool pause() { return pause_; }
    // With a fade, what plays first fades out over that many seconds of real time and only then
    // holds (and a release fades back in), so a pause never cuts a sound mid-note.
    static void SetPause(bool paused, float fadeSeconds = 0.f) {
        pause_ = paused;
        fadeSeconds_ = fadeSeconds > 0.f ? fadeSeconds : 0.f;
    }
    static float pauseFadeSeconds() { return fadeSeconds_; }
    static float volume() { return volume_; }
    static void SetVolume(float volume);  // clamped to 0–1
    // Not paused, full volume (a new audio system starts from here).
    static void Reset() {
        pause_ = false;
        fadeSeconds_ = 0.f;
        volume_ = 1.f;
    }

private:
    static inline bool pause_ = false;
    static inline float fadeSeconds_ = 0.f;
    static inline float volume_ = 1.f;
};

}  // namespace bb
