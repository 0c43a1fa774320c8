/*
 * Limits the summed peaks of the registered sources to a ceiling by moving one shared gain. Admit
 * lowers that gain as soon as a new sound would break the ceiling. LateFrame moves the pause fade,
 * then the ducking, then the limiter, whose sum depends on the fade. Changed gains reach the
 * backend through each source's Refresh. Sources are held by raw pointer, so either side tells the
 * other when it goes.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <set>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/math.h"
#include "platform/core/time.h"

namespace bb {

void AudioListener::SetVolume(float volume) {
    volume_ = volume != volume ? 0.f : Clamp01(volume);
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {
    AudioListener::Reset();
}

AudioSystem::~AudioSystem() {
    for (AudioSource* s : sources_) s->ForgetBus();
}

float AudioSystem::pauseFade() const {
    if (AudioListener::pauseFadeSeconds() > 0.f)
        return pauseFade_;
    return AudioListener::pause() ? 0.f : 1.f;  // a plain pause holds and lets go at once
}

bool AudioSystem::Held() const {
    return AudioListener::pause() && pauseFade() <= 0.f;
}

void AudioSystem::Register(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

float AudioSystem::Bound() const {
    float bound = 0.f;
    // Peaks add up as if they all fell on the same instant, the worst case: 0.8 and 0.6 give 1.4.
    for (const AudioSource* s : sources_)
        bound += s->Loudest() * (s->ignoreListenerPause ? 1.f : pauseFade());
    return bound;
}

void AudioSystem::Admit(float gain, float peak) {
    const float ceiling = DecibelsToGain(kCeilingDb);
    const float heard = (Bound() + gain * peak * pauseFade()) * AudioListener::volume();
    if (heard * limiter_ <= ceiling)
        return;
    // With 0.8 already playing, a new 0.8 at listener volume 1 makes 1.6; the ceiling is about
    // 0.841, so the limiter drops to about 0.526.
    limiter_ = ceiling / heard;
    Push();
}

void AudioSystem::LateFrame() {
    const float dt = Time::unscaledDeltaTime();
    // The pause fade: down while a fading pause is asked for, up once it is let go.
    const float fade = AudioListener::pauseFadeSeconds();
    if (AudioListener::pause())
        pauseFade_ = fade > 0.f && dt > 0.f ? std::max(0.f, pauseFade_ - dt / fade) : 0.f;
    else
        pauseFade_ = fade > 0.f && dt > 0.f ? std::min(1.f, pauseFade_ + dt / fade) : 1.f;

    // Ducking: a group sinks while anything sounds through the group that ducks it.
    std::set<AudioMixerGroup*> groups;
    // A group already in the set had its parents added too, so the walk stops there, which also
    // ends a parent cycle.
    for (AudioSource* s : sources_)
        for (AudioMixerGroup* g = s->outputAudioMixerGroup; g && groups.size() < 64; g = g->parent)
            if (!groups.insert(g).second)
                break;
    for (AudioMixerGroup* g : groups) {
        if (!g->duckedBy)
            continue;
        bool ducked = false;
        for (const AudioSource* s : sources_)
            if (s->outputAudioMixerGroup && s->outputAudioMixerGroup->Within(g->duckedBy) &&
                s->Loudest() > 0.f)
                ducked = true;
        // Stopped sources stay registered, so their groups are still stepped and can rise again.
        g->StepDucking(ducked, dt);
    }

    // The limiter recovers towards what the mix now allows, never above it.
    const float ceiling = DecibelsToGain(kCeilingDb);
    const float heard = Bound() * AudioListener::volume();
    const float allowed = heard > ceiling ? ceiling / heard : 1.f;
    // Down at once, up by degrees: a frame of 0.02 s gives back at most 0.05.
    if (allowed < limiter_)
        limiter_ = allowed;
    else if (dt > 0.f)
        limiter_ = std::min(allowed, limiter_ + dt / kLimiterRelease);
    Push();

    // listenerVolume_ starts at −1, which SetVolume never stores, so the first frame hands the
    // volume over.
    if (AudioListener::volume() != listenerVolume_) {
        listenerVolume_ = AudioListener::volume();
        backend_->SetListenerVolume(listenerVolume_);
    }
}

void AudioSystem::Push() {
    for (AudioSource* s : sources_) s->Refresh();
}

AudioSystem* AudioSystem::Current() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSystem<AudioSystem>() : nullptr;
}

}  // namespace bb
