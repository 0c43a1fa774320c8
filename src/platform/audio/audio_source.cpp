/*
 * Plays a source's clip and its overlapping one-shots by keeping a clock for each sound beside the
 * voice the backend sounds. A start first goes through Admit, which joins the audio system's bus
 * and lets its limiter sink, and only then asks for a voice. Update moves the clocks, then sends
 * the current gains, pitch and holds to the voices. The clock decides when a sound ends, so
 * playback runs on without a backend, where new voice ids stay 0.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace bb {
namespace {

AudioBackend* Backend() {
    AudioSystem* s = AudioSystem::Current();
    return s ? &s->backend() : nullptr;
}

}  // namespace

AudioSource::~AudioSource() {
    // The bus keeps a raw pointer to this source. If the bus went first, ForgetBus has already
    // nulled bus_.
    if (bus_)
        bus_->Unregister(this);
}

float AudioSource::VoiceGain(float scale) const {
    return outputGain() * scale * (bus_ ? bus_->BusGain(ignoreListenerPause) : 1.f);
}

void AudioSource::Admit(const AudioClip* sound, float scale) {
    AudioSystem* system = AudioSystem::Current();
    if (!system)
        return;
    // The current system can differ from the one joined earlier; leaving the old bus first keeps a
    // source on one bus at a time.
    if (bus_ != system) {
        if (bus_)
            bus_->Unregister(this);
        bus_ = system;
        system->Register(this);
    }
    system->Admit(outputGain() * scale, sound ? sound->PeakFrom(0.f) : 0.f);
}

float AudioSource::Loudest() const {
    const float gain = outputGain();
    if (gain <= 0.f)
        return 0.f;
    float loudest = 0.f;
    // A loop comes round to its loudest sample again, so it counts from the start. A paused clip
    // counts as nothing, which is why UnPause calls Admit again.
    if (playing_ && !paused_ && clip)
        loudest += clip->PeakFrom(loop ? 0.f : time_);
    for (const OneShot& s : oneShots_) loudest += s.volumeScale * s.clip->PeakFrom(s.time);
    return gain * loudest;
}

void AudioSource::SetVolume(float v) {
    volume_ = v != v ? 0.f : Clamp01(v);
}

void AudioSource::SetPitch(float p) {
    pitch_ = p != p ? 1.f : Clamp(p, -3.f, 3.f);
}

float AudioSource::outputGain() const {
    if (mute)
        return 0.f;
    return volume_ * (outputAudioMixerGroup ? outputAudioMixerGroup->Gain() : 1.f);
}

bool AudioSource::HeldByListener() const {
    if (ignoreListenerPause)
        return false;
    return bus_ ? bus_->Held() : AudioListener::pause();
}

void AudioSource::StopVoice(VoiceId& voice) {
    // Id 0 means no voice. The id is cleared even without a backend, so a stale one is not used
    // again.
    if (voice != 0)
        if (AudioBackend* b = Backend())
            b->StopVoice(voice);
    voice = 0;
}

void AudioSource::Play() {
    StopVoice(voice_);
    playing_ = false;
    paused_ = false;
    time_ = 0.f;
    if (!clip) {
        Log::Warning(fmt::format("AudioSource on '{}': Play without a clip",
                                 gameObject() ? gameObject()->name() : ""));
        return;
    }
    // Runs while playing_ is still false: otherwise Loudest would count the clip that Admit adds
    // itself, and the limiter would sink for it twice.
    Admit(clip, 1.f);
    playing_ = true;
    startedFrame_ = Time::frameCount();
    if (AudioBackend* b = Backend())
        voice_ = b->StartVoice({clip, VoiceGain(1.f), pitch_, loop, false, HeldByListener(), 0.f});
}

void AudioSource::Stop() {
    StopVoice(voice_);
    playing_ = false;
    paused_ = false;
    time_ = 0.f;
    for (OneShot& s : oneShots_) StopVoice(s.voice);
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (!playing_)
        return;
    paused_ = true;
    PushToBackend();
}

void AudioSource::UnPause() {
    if (!playing_)
        return;
    if (paused_)
        Admit(clip, 1.f);
    paused_ = false;
    PushToBackend();
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning(fmt::format("AudioSource on '{}': PlayOneShot without a clip",
                                 gameObject() ? gameObject()->name() : ""));
        return;
    }
    if (!isActiveAndEnabled())
        return;  // a disabled source plays nothing
    OneShot s{oneShot, std::max(volumeScale, 0.f)};
    s.startedFrame = Time::frameCount();
    Admit(oneShot, s.volumeScale);
    if (AudioBackend* b = Backend())
        s.voice = b->StartVoice(
            {oneShot, VoiceGain(s.volumeScale), pitch_, false, true, HeldByListener(), 0.f});
    oneShots_.push_back(s);
}

void AudioSource::SetTime(float seconds) {
    const float length = clip ? clip->length() : 0.f;
    time_ = seconds != seconds ? 0.f : Clamp(seconds, 0.f, length);
}

void AudioSource::PushToBackend() {
    AudioBackend* b = Backend();
    if (!b)
        return;
    const bool held = HeldByListener();
    if (voice_ != 0)
        b->UpdateVoice(voice_, VoiceGain(1.f), pitch_, paused_ || held);
    // One-shots take only the listener's hold, not paused_, so Pause leaves them sounding.
    for (const OneShot& s : oneShots_)
        if (s.voice != 0)
            b->UpdateVoice(s.voice, VoiceGain(s.volumeScale), pitch_, held);
}

void AudioSource::Advance(float realSeconds) {
    Step(realSeconds, -1);
}

void AudioSource::Step(float realSeconds, std::int64_t skipFrame) {
    if (HeldByListener() || realSeconds <= 0.f)
        return;
    // The clock runs forwards for either sign: 0.5 s at pitch −2 moves it 1 s. At pitch 0 it
    // stands still.
    const float step = realSeconds * std::abs(pitch_);
    if (playing_ && !paused_ && startedFrame_ != skipFrame) {
        const float length = clip ? clip->length() : 0.f;
        time_ += step;
        if (time_ >= length) {
            // With length 2, a clock at 1.9 stepped by 0.3 reaches 2.2 and wraps to 0.2. Length 0
            // (no clip, or an empty one) ends the play even when looping, as fmod by 0 gives NaN.
            if (loop && length > 0.f) {
                time_ = std::fmod(time_, length);
            } else {
                StopVoice(voice_);
                playing_ = false;
                time_ = 0.f;
            }
        }
    }
    for (OneShot& s : oneShots_) {
        if (s.startedFrame == skipFrame)
            continue;
        s.time += step;
        if (s.time >= s.clip->length())
            StopVoice(s.voice);
    }
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [](const OneShot& s) { return s.time >= s.clip->length(); }),
                    oneShots_.end());
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    // Sounds started this frame are skipped, so they begin to advance with the next frame's delta.
    Step(Time::unscaledDeltaTime(), Time::frameCount());
    PushToBackend();
}

}  // namespace bb
