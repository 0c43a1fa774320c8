// MusicPlayer: the piece a scene (or a level's scenery) plays; MusicDeck carries the music from
// scene to scene, fading between pieces and out while a full-screen ad shows.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace bb {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
class TypeRegistry;
}  // namespace bb

class MusicPiece;

// On its first frame it hands its piece to the deck: the same piece carries on where it is, another
// fades in while the old one fades out. A scene without one (the loading screen) lets the music
// play on.
class MusicPlayer : public bb::Behaviour {
public:
    MusicPiece* piece = nullptr;
    bb::AudioMixerGroup* audioMixer = nullptr;
    float volume = 0.5f;
    float fadeSeconds = 0.3f;  // of real time

    void Start() override;
};

// Lives on an object that outlives every scene ("MusicDeck"), with one source for the piece
// playing and one for the piece fading out. Fades run in real time: a paused game (time scale 0)
// still fades.
class MusicDeck : public bb::Behaviour {
public:
    // Plays `clip` looping (null: fades out whatever plays).
    void Play(bb::AudioClip* clip, bb::AudioMixerGroup* group, float volume, float fadeSeconds);
    const bb::AudioClip* playing() const;
    // 0 silent … 1 at full volume: the fade of the piece playing, times the ad fade.
    float level() const { return level_ * adLevel_; }

    void Update() override;

    // The deck of this game, made (and kept across scenes) on first use.
    static MusicDeck& Get();

private:
    void Apply();

    bb::Ref<bb::AudioSource> current_, outgoing_;
    float volume_ = 0.5f;
    float fade_ = 0.3f;
    float level_ = 0.f;     // of the current piece
    float outLevel_ = 0.f;  // of the piece fading out
    float outVolume_ = 0.f;
    float adLevel_ = 1.f;
};

void RegisterMusicPlayer(bb::TypeRegistry& registry);
