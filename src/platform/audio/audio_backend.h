// AudioBackend: where sounds are heard (a device later); SilentAudioBackend keeps a record instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bb {

class AudioClip;

using VoiceId = std::uint64_t;  // 0: no voice

struct VoiceSettings {
    const AudioClip* clip = nullptr;
    float gain = 1.f;  // source volume, mute and mixer group, without the listener volume
    float pitch = 1.f;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;
    float startTime = 0.f;  // seconds into the clip
};

// Sources start, update and stop voices; the listener volume applies to all of them.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A new voice, or 0 when it cannot sound.
    virtual VoiceId StartVoice(const VoiceSettings& settings) = 0;
    virtual void UpdateVoice(VoiceId voice, float gain, float pitch, bool paused) = 0;
    virtual void StopVoice(VoiceId voice) = 0;
    virtual void SetListenerVolume(float volume) = 0;
};

// Plays nothing and remembers everything: what is sounding now, and every start so far.
class SilentAudioBackend : public AudioBackend {
public:
    struct Voice {
        VoiceId id = 0;
        std::string clip;  // the clip's name
        float gain = 1.f;
        float pitch = 1.f;
        bool loop = false;
        bool oneShot = false;
        bool paused = false;
    };
    struct Played {
        std::string clip;
        float gain = 1.f;
        float pitch = 1.f;
        bool loop = false;
        bool oneShot = false;
    };

    VoiceId StartVoice(const VoiceSettings& settings) override;
    void UpdateVoice(VoiceId voice, float gain, float pitch, bool paused) override;
    void StopVoice(VoiceId voice) override;
    void SetListenerVolume(float volume) override { listenerVolume_ = volume; }

    const std::vector<Voice>& voices() const { return voices_; }
    const Voice* FindVoice(VoiceId id) const;
    // How many voices of this clip are sounding (paused ones included).
    int CountPlaying(const std::string& clip) const;
    const std::vector<Played>& log() const { return log_; }
    void ClearLog() { log_.clear(); }
    float listenerVolume() const { return listenerVolume_; }

private:
    std::vector<Voice> voices_;
    std::vector<Played> log_;
    VoiceId nextId_ = 1;
    float listenerVolume_ = 1.f;
};

// The sound device of this build (bb_audio_default: OpenAL when the build has it) on the default
// output when one opens; else, after a log note saying why, the silent backend.
std::unique_ptr<AudioBackend> MakeAudioBackend();

}  // namespace bb
