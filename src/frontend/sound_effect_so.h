// SoundEffectSO: one sound of the game — its clip or clips, volume and pitch ranges, the order
// in which clips take turns, and its mixer group. Each play makes a short-lived "Sound" object.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/data_asset.h"
#include "platform/core/math.h"
#include "platform/routines/timer_service.h"

namespace bb {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
class TypeRegistry;
}  // namespace bb

class SoundEffectSO : public bb::DataAsset {
public:
    enum class SoundClipPlayOrder { random = 0, in_order = 1, reverse = 2 };

    bb::AudioClip* clip = nullptr;      // used when `clips` is empty
    std::vector<bb::AudioClip*> clips;  // take turns; win over `clip`
    bool isLoop = false;
    bb::Vector2 volume{0.5f, 0.5f};  // range of the random volume (both ends included)
    bb::Vector2 pitch{1.f, 1.f};     // range of the random pitch; keep it above 0
    SoundClipPlayOrder playOrder = SoundClipPlayOrder::random;
    bb::AudioMixerGroup* audioMixer = nullptr;  // none: the default output
    int playIndex = 0;                          // the clip the next play uses
    bb::TimerHandle playIndexResetTimer;        // in_order: back to clip 0 after 8 s of quiet

    static constexpr float kOrderResetSeconds = 8.f;  // of real time

    // The random volumes, pitches and clips of every effect come from one sequence, seeded
    // afresh at each launch (so the pops differ from one launch to the next); a test or a
    // recording seeds it to hear the same again.
    static void SeedVariety(std::uint64_t seed);

    ~SoundEffectSO() override;

    // Plays on a new "Sound" object (what response lists bind).
    void PlaySO();
    // Keeps `newClip` as this sound's clip (a lasting change of the shared asset), then plays.
    void PlayClip(bb::AudioClip* newClip);
    // Plays on `source`, or on a new "Sound" object without one; the source's object is removed
    // once the clip has played at its pitch. Nothing (null) when the sound has no clip at all.
    bb::AudioSource* Play(bb::AudioSource* source = nullptr);
    // Stops `source` and removes its object as a play would; null without a clip.
    bb::AudioSource* Stop(bb::AudioSource* source);
    // The clip for this play; moves the play position on.
    bb::AudioClip* GetAudioClip();

private:
    bool HasClip() const { return clip || !clips.empty(); }
    void ScheduleRemoval(bb::AudioSource& source) const;
};

void RegisterSoundEffectSO(bb::TypeRegistry& registry);
