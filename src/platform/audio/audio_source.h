// AudioSource: plays a clip (looping or not) and one-shots, through a mixer group.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/component.h"

namespace bb {

// Sources keep time with real (unscaled) time, so game pauses and slow motion do not stretch
// sounds; the listener pause holds them. A clip takes length ÷ |pitch| seconds to play. Disabling
// the source stops everything it plays.
class AudioSystem;

class AudioSource : public Behaviour {
public:
    ~AudioSource() override;

    AudioClip* clip = nullptr;
    bool loop = false;
    bool playOnAwake = true;  // plays its clip whenever it is enabled
    bool mute = false;        // silent, but keeps time
    bool ignoreListenerPause = false;
    AudioMixerGroup* outputAudioMixerGroup = nullptr;  // none: the default output

    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0–1
    float pitch() const { return pitch_; }
    void SetPitch(float p);  // clamped to −3…3

    // Starts the clip from the beginning (again, if it was playing).
    void Play();
    void Stop();  // the clip and every one-shot
    void Pause();
    void UnPause();
    // Plays a clip once over whatever else plays, at volume × volumeScale; it does not change
    // the source's clip, isPlaying or time.
    void PlayOneShot(AudioClip* oneShot) { PlayOneShot(oneShot, 1.f); }
    void PlayOneShot(AudioClip* oneShot, float volumeScale);

    // The clip is playing (a listener pause does not change this; Pause does).
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    float time() const { return time_; }  // seconds into the clip
    void SetTime(float seconds);
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }
    // The gain of what it plays before the listener volume: volume, mute and the mixer group.
    float outputGain() const;

    // Moves playback on by some real time (the frame does this; tools and tests may too).
    void Advance(float realSeconds);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // For the master bus: the loudest sample still to come of what it plays, at its own gain
    // (0 when silent); hands the current gains to the backend; forgets a bus that goes away.
    float Loudest() const;
    void Refresh() { PushToBackend(); }
    void ForgetBus() { bus_ = nullptr; }

private:
    struct OneShot {
        AudioClip* clip;
        float volumeScale;
        float time = 0.f;
        VoiceId voice = 0;
        std::int64_t startedFrame = -1;
    };
    bool HeldByListener() const;
    // The gain of a voice at the backend: its own and the bus's.
    float VoiceGain(float scale) const;
    // Joins the bus and makes room there for a voice of `sound` at `scale`.
    void Admit(const AudioClip* sound, float scale);
    void PushToBackend();
    // Moves on by some real time, except what started in frame `skipFrame`.
    void Step(float realSeconds, std::int64_t skipFrame);
    void StopVoice(VoiceId& voice);

    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.f;
    VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
    std::int64_t startedFrame_ = -1;  // a play begins to advance in the frame after it started
    AudioSystem* bus_ = nullptr;      // the audio system it is registered with
};

}  // namespace bb
