#include "frontend/sound_effect_so.h"

#include <chrono>
#include <random>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"

SoundEffectSO::~SoundEffectSO() {
    if (playIndexResetTimer && bb::Runtime::HasCurrent())
        bb::Timers::Cancel(playIndexResetTimer);
}

namespace {

// Sound variety has numbers of its own, so what is heard never changes how a seeded run plays.
// Each launch starts it from the clock and the system's entropy.
bb::RandomStream& Variety() {
    static bb::RandomStream stream(
        (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return stream;
}

}  // namespace

void SoundEffectSO::SeedVariety(std::uint64_t seed) {
    Variety() = bb::RandomStream(seed);
}

void SoundEffectSO::PlaySO() {
    Play(nullptr);
}

void SoundEffectSO::PlayClip(bb::AudioClip* newClip) {
    clip = newClip;
    Play(nullptr);
}

void SoundEffectSO::ScheduleRemoval(bb::AudioSource& source) const {
    const bb::AudioClip* playing = source.clip;
    const float length = playing ? playing->length() : 0.f;
    // Looping or not, the object goes once the clip has sounded once at its pitch.
    bb::Destroy(source.gameObject(), length / source.pitch());
}

bb::AudioSource* SoundEffectSO::Play(bb::AudioSource* source) {
    if (!HasClip())
        return nullptr;
    if (playIndexResetTimer) {
        bb::Timers::Cancel(playIndexResetTimer);
        playIndexResetTimer = {};
    }
    if (!source) {
        bb::GameObject* go = bb::ActiveScene().CreateGameObject("Sound");
        source = go->AddComponent<bb::AudioSource>();
        source->playOnAwake = false;
        // A button that changes the scene is still heard: the sound outlives the scene change
        // and goes when its clip is over.
        bb::DontDestroyOnLoad(*go);
    }
    if (audioMixer)
        source->outputAudioMixerGroup = audioMixer;
    source->clip = clips.empty() ? clip : GetAudioClip();
    source->SetVolume(Variety().Range(volume.x, volume.y));
    source->SetPitch(Variety().Range(pitch.x, pitch.y));
    source->loop = isLoop;
    source->Play();
    ScheduleRemoval(*source);
    return source;
}

bb::AudioSource* SoundEffectSO::Stop(bb::AudioSource* source) {
    if (!HasClip() || !source)
        return nullptr;
    if (audioMixer)
        source->outputAudioMixerGroup = audioMixer;
    source->Stop();
    ScheduleRemoval(*source);
    return source;
}

bb::AudioClip* SoundEffectSO::GetAudioClip() {
    const int n = static_cast<int>(clips.size());
    if (n == 0)
        return clip;
    const int p = playIndex;
    bb::AudioClip* chosen = clips[static_cast<size_t>(p >= 0 && p < n ? p : 0)];
    switch (playOrder) {
        case SoundClipPlayOrder::random:
            playIndex = Variety().Range(0, n);
            break;
        case SoundClipPlayOrder::in_order:
            playIndex = (p + 1) % n;
            if (bb::Runtime::HasCurrent()) {
                // A one-shot of the scene in real time: a pause does not hold it, a scene change
                // drops it (the position then waits for the next play).
                playIndexResetTimer = bb::Timers::After(
                    kOrderResetSeconds,
                    [this] {
                        playIndex = 0;
                        playIndexResetTimer = {};
                    },
                    bb::TimeKind::Real);
            }
            break;
        case SoundClipPlayOrder::reverse:
            playIndex = (p + n - 1) % n;
            break;
    }
    return chosen;
}

void RegisterSoundEffectSO(bb::TypeRegistry& r) {
    using S = SoundEffectSO;
    r.Enum<S::SoundClipPlayOrder>("SoundEffectSO.SoundClipPlayOrder")
        .Entry("random", S::SoundClipPlayOrder::random)
        .Entry("in_order", S::SoundClipPlayOrder::in_order)
        .Entry("reverse", S::SoundClipPlayOrder::reverse);
    r.Class<S, bb::DataAsset>("SoundEffectSO")
        .Field("clip", &S::clip)
        .Field("clips", &S::clips)
        .Field("isLoop", &S::isLoop)
        .Field("volume", &S::volume)
        .Field("pitch", &S::pitch)
        .Field("playOrder", &S::playOrder)
        .Field("audioMixer", &S::audioMixer)
        .Field("playIndex", &S::playIndex)
        .Operation("PlaySO", &S::PlaySO)
        .Operation("PlayClip", &S::PlayClip);
}
