/*
 * Keeps music running across scene changes and crossfades when the piece changes.
 * MusicPlayer::Start turns its piece into a clip and hands it to the one MusicDeck, which works
 * with at most two audio sources, one current and one fading out. Play swaps those roles and sets
 * the starting levels, Update moves the levels each frame, and Apply multiplies them into the
 * volumes the sources get.
 */
#include "frontend/music_player.h"

#include <algorithm>

#include <fmt/format.h>

#include "frontend/music_piece.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/reflect/type_registry.h"
#include "platform/services/services.h"

void MusicPlayer::Start() {
    // Stays null when there is no piece or its rendering fails; Play then fades out whatever is
    // playing.
    bb::AudioClip* clip = nullptr;
    if (piece) {
        bb::Result<bb::AudioClip*> made = piece->Clip();
        if (!made)
            bb::Log::Warning(made.error());
        else
            clip = made.value();
    }
    MusicDeck::Get().Play(clip, audioMixer, volume, fadeSeconds);
}

MusicDeck& MusicDeck::Get() {
    if (MusicDeck* deck = bb::FindObjectOfType<MusicDeck>(true))
        return *deck;
    bb::GameObject* go = bb::ActiveScene().CreateGameObject("MusicDeck");
    bb::DontDestroyOnLoad(*go);
    return *go->AddComponent<MusicDeck>();
}

const bb::AudioClip* MusicDeck::playing() const {
    return current_ && current_->isPlaying() ? current_->clip : nullptr;
}

void MusicDeck::Play(bb::AudioClip* clip, bb::AudioMixerGroup* group, float volume,
                     float fadeSeconds) {
    fade_ = std::max(fadeSeconds, 0.f);
    // A paused source counts as still going, so a scene change during an ad keeps the piece's
    // place. level_ is left alone, so the music doesn't dip.
    if (current_ && current_->clip == clip && (current_->isPlaying() || current_->isPaused())) {
        volume_ = volume;  // the same piece carries on
        current_->outputAudioMixerGroup = group;
        Apply();
        return;
    }
    // The piece playing becomes the one fading out (one fading already is let go).
    if (current_ && current_->isPlaying() && level_ > 0.f) {
        if (outgoing_)
            outgoing_->Stop();
        // The sounding source keeps its clip and position and fades from the level it had reached,
        // so nothing jumps. current_ becomes the stopped source, or null the first time, which is
        // why a source may have to be added below.
        std::swap(current_, outgoing_);
        outLevel_ = level_;
        outVolume_ = volume_;
    } else if (current_) {
        current_->Stop();
    }
    level_ = 0.f;
    volume_ = volume;
    if (!clip)
        return;
    if (!current_) {
        current_ = gameObject()->AddComponent<bb::AudioSource>();
        current_->playOnAwake = false;
    }
    current_->clip = clip;
    current_->loop = true;
    current_->outputAudioMixerGroup = group;
    current_->SetVolume(0.f);
    current_->Play();  // from its first sample, which is silence, and fading in from there
    Apply();
}

void MusicDeck::Update() {
    const float dt = bb::Time::unscaledDeltaTime();
    // Share of a full fade covered this frame: 0.03 s of a 0.3 s fade gives 0.1, so ten frames
    // from 0 to 1. A fade length of 0 gives 1, a cut within one frame.
    const float step = fade_ > 0.f ? dt / fade_ : 1.f;
    if (current_ && current_->clip)
        level_ = std::min(1.f, level_ + step);
    if (outgoing_ && outLevel_ > 0.f) {
        outLevel_ = std::max(0.f, outLevel_ - step);
        if (outLevel_ <= 0.f)
            outgoing_->Stop();
    }
    // A full-screen ad brings its own sound: the music fades out and waits, then comes back.
    const bool ad = bb::Services::Ads().isShowing();
    adLevel_ = ad ? std::max(0.f, adLevel_ - step) : std::min(1.f, adLevel_ + step);
    if (current_) {
        if (ad && adLevel_ <= 0.f && current_->isPlaying())
            current_->Pause();
        else if (!ad && current_->isPaused())
            current_->UnPause();
    }
    Apply();
}

void MusicDeck::Apply() {
    if (current_)
        current_->SetVolume(volume_ * level_ * adLevel_);
    if (outgoing_)
        outgoing_->SetVolume(outVolume_ * outLevel_ * adLevel_);
}

void RegisterMusicPlayer(bb::TypeRegistry& r) {
    r.Class<MusicPlayer, bb::Behaviour>("MusicPlayer")
        .Field("piece", &MusicPlayer::piece)
        .Field("audioMixer", &MusicPlayer::audioMixer)
        .Field("volume", &MusicPlayer::volume)
        .Field("fadeSeconds", &MusicPlayer::fadeSeconds);
    r.Class<MusicDeck, bb::Behaviour>("MusicDeck");
}
