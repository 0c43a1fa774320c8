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
    static void SetPause(bool paused) { pause_ = paused; }
    static float volume() { return volume_; }
    static void SetVolume(float volume);  // clamped to 0–1
    // Not paused, full volume (a new audio system starts from here).
    static void Reset() {
        pause_ = false;
        volume_ = 1.f;
    }

private:
    static inline bool pause_ = false;
    static inline float volume_ = 1.f;
};

}  // namespace bb
