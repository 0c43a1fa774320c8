// OpenAlBackend: voices on a sound device through OpenAL.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/reflect/result.h"

namespace bb {

// Plays voices on a pool of device sources as plain 2D sound (no distance, no panning). Each clip
// is uploaded once, on its first play, and again only when its samples change. When every source
// is busy a new voice takes over the oldest one that does not loop. Main thread only.
class OpenAlBackend : public AudioBackend {
public:
    static constexpr int kMaxVoices = 32;

    // The system's default output device.
    static Result<std::unique_ptr<OpenAlBackend>> Open();
    // A device that mixes into memory when asked (Render) instead of playing: stereo at
    // `frequency`. Fails where the library cannot render that way.
    static Result<std::unique_ptr<OpenAlBackend>> OpenLoopback(int frequency);

    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    VoiceId StartVoice(const VoiceSettings& settings) override;
    void UpdateVoice(VoiceId voice, float gain, float pitch, bool paused) override;
    void StopVoice(VoiceId voice) override;
    void SetListenerVolume(float volume) override;

    // Loopback devices: mixes the next `frames` frames and returns them as interleaved stereo
    // floats. Empty on a real device.
    std::vector<float> Render(int frames);

    const std::string& deviceName() const;
    // Voices whose source is playing or paused (not yet run to their end).
    int SoundingVoices() const;
    // Clips with samples on the device.
    int UploadedClips() const;

private:
    struct Impl;
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace bb
