/*
 * Owns the backend that sources play through, using the silent one when given none, and forwards
 * changes of the listener volume to it.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/audio_listener.h"
#include "platform/core/math.h"

namespace bb {

void AudioListener::SetVolume(float volume) {
    volume_ = volume != volume ? 0.f : Clamp01(volume);
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {
    AudioListener::Reset();
}

void AudioSystem::LateFrame() {
    // The stored volume starts at −1, outside the clamped range, so the first call hands the
    // volume over.
    if (AudioListener::volume() == listenerVolume_)
        return;
    listenerVolume_ = AudioListener::volume();
    backend_->SetListenerVolume(listenerVolume_);
}

AudioSystem* AudioSystem::Current() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSystem<AudioSystem>() : nullptr;
}

}  // namespace bb
