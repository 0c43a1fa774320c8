// AudioSystem: the audio backend of one runtime and its master bus (limiter, pause fade, ducking).
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/runtime.h"

namespace bb {

class AudioSource;

// Sources find the backend through the audio system of the current runtime; without one they
// still keep time (a clip ends when it would have ended) but nothing is heard or recorded.
//
// The master bus: every voice is heard at its source's gain times the bus gain. The bus gain is
// the limiter's, which knows the loudest sample still to come of everything that plays and keeps
// their sum under kCeilingDb (it sinks before a new voice starts and recovers over
// kLimiterRelease), times the pause fade of the listener pause.
class AudioSystem : public System {
public:
    static constexpr float kCeilingDb = -1.5f;      // a decibel and a half of room below full
    static constexpr float kLimiterRelease = 0.4f;  // seconds from full reduction back to none

    // Resets the listener's pause and volume.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }
    // The backend when it is the silent one (tests read what played), else null.
    SilentAudioBackend* silent() { return dynamic_cast<SilentAudioBackend*>(backend_.get()); }

    // The gain the bus adds to a source's own (its pause fade unless it ignores the pause).
    float BusGain(bool ignoresPause) const {
        return ignoresPause ? limiter_ : limiter_ * pauseFade();
    }
    float limiterGain() const { return limiter_; }
    // 1 playing, 0 paused, between while a fading pause or release runs.
    float pauseFade() const;
    // The listener pause holds sources now (a fading pause holds them once faded out).
    bool Held() const;

    // Sources that play tell the bus (and leave when they go); Admit makes room for a voice about
    // to start at `gain` with samples up to `peak`, before it starts.
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void Admit(float gain, float peak);

    // Moves the pause fade, the ducking and the limiter on, and hands the gains to the backend.
    void LateFrame() override;

    static AudioSystem* Current();

private:
    // The loudest the mix can get from now on at a bus gain of 1, before the listener volume.
    float Bound() const;
    void Push();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    float listenerVolume_ = -1.f;  // as last handed to the backend
    float limiter_ = 1.f;
    float pauseFade_ = 1.f;
};

}  // namespace bb
