// AudioSystem: the audio backend of one runtime (silent unless the app installs a device).
#pragma once

#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/core/runtime.h"

namespace bb {

// Sources find the backend through the audio system of the current runtime; without one they
// still keep time (a clip ends when it would have ended) but nothing is heard or recorded.
class AudioSystem : public System {
public:
    // Resets the listener's pause and volume.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);

    AudioBackend& backend() { return *backend_; }
    // The backend when it is the silent one (tests read what played), else null.
    SilentAudioBackend* silent() { return dynamic_cast<SilentAudioBackend*>(backend_.get()); }

    // Hands the listener volume to the backend when it changed.
    void LateFrame() override;

    static AudioSystem* Current();

private:
    std::unique_ptr<AudioBackend> backend_;
    float listenerVolume_ = -1.f;  // as last handed to the backend
};

}  // namespace bb
