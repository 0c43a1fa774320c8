// Audio: clips, sources (clip, loop, one-shots) under the silent backend, mixer groups, listener.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/audio_types.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"

namespace bb {
namespace {

// These tests play generated clips through AudioSource components and watch the result in the
// silent backend, which records each start in its log and keeps the current voices with their gain
// and pause state. Time moves only when the runtime is ticked, in frames of 0.02 s, so clip ends
// and fades are checked by counting frames. The fixture joins the runtime, the audio system and
// two ready clips. The listener's pause and volume and the time scale are static, so each has to
// be put back. The last tests work without the fixture.
std::unique_ptr<AudioClip> Clip(const std::string& name, float seconds, int frequency = 1000) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(name);
    // Rounded rather than cut off, so a float error can't lose a sample: 0.3 s at 1000 Hz has to
    // give 300 frames.
    const size_t frames = static_cast<size_t>(std::lround(seconds * static_cast<float>(frequency)));
    std::vector<float> samples(frames);
    // A sine that nears full scale by about sample 16, so a voice's gain can stand for its peak,
    // as HeardPeak assumes.
    for (size_t i = 0; i < frames; ++i) samples[i] = std::sin(static_cast<float>(i) * 0.1f);
    EXPECT_TRUE(clip->SetData(std::move(samples), 1, frequency));
    return clip;
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() { rt.AddSystem(&audio); }
    ~AudioTest() override {
        // The system is taken out of the runtime while both still exist.
        rt.RemoveSystem(&audio);
        // Pause and volume are static and would carry over into the next test.
        AudioListener::Reset();
    }
    AudioSource* Source(bool playOnAwake = false) {
        GameObject* go = ActiveScene().CreateGameObject("Sound");
        // The object is inactive while the component is added, so playOnAwake already has its
        // value when the source is first enabled.
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = playOnAwake;
        go->SetActive(true);
        return s;
    }
    void Seconds(float s) {
        // 0.9 s becomes 45 frames. Rounding matters because the float division can land just under
        // a whole number.
        const int frames = static_cast<int>(std::lround(s / 0.02f));
        for (int i = 0; i < frames; ++i) rt.Tick(0.02f);
    }
    AudioSystem audio;
    // Refers to the backend inside audio, so it must be declared after it.
    SilentAudioBackend& silent = *audio.silent();
    Runtime rt;
    std::unique_ptr<AudioClip> lose = Clip("GameLose", 1.f);
    std::unique_ptr<AudioClip> hum = Clip("Hum", 0.5f);
};

TEST_F(AudioTest, OneShotPlaysOnceOverTheSourceAndEnds) {
    AudioSource* s = Source();
    s->SetVolume(0.4f);
    s->PlayOneShot(lose.get(), 0.5f);
    s->PlayOneShot(lose.get());
    ASSERT_EQ(silent.log().size(), 2u);
    EXPECT_EQ(silent.log()[0].clip, "GameLose");
    EXPECT_TRUE(silent.log()[0].oneShot);
    // The source volume multiplies the scale of the shot: 0.4 × 0.5 = 0.2. The second shot has no
    // scale of its own and plays at 0.4.
    EXPECT_FLOAT_EQ(silent.log()[0].gain, 0.2f);
    EXPECT_FLOAT_EQ(silent.log()[1].gain, 0.4f);
    EXPECT_FALSE(s->isPlaying()) << "one-shots leave the source's own clip alone";
    EXPECT_EQ(s->oneShotCount(), 2);
    // The clip lasts 1 s, so both shots still sound at 0.9 s and have ended at 1.1 s.
    Seconds(0.9f);
    EXPECT_EQ(silent.CountPlaying("GameLose"), 2);
    Seconds(0.2f);
    EXPECT_EQ(silent.CountPlaying("GameLose"), 0);
    EXPECT_EQ(s->oneShotCount(), 0);
    LogCapture log;
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains("PlayOneShot without a clip"));
    // The call without a clip is reported and starts no voice, so the log keeps its two entries.
    EXPECT_EQ(silent.log().size(), 2u);
}

TEST_F(AudioTest, LoopingClipKeepsPlayingUntilStopped) {
    AudioSource* s = Source();
    s->clip = hum.get();
    s->loop = true;
    s->Play();
    // 2.1 s is four full passes of the 0.5 s clip and 0.1 s of a fifth.
    Seconds(2.1f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.1f, 1e-3f) << "wraps round the 0.5 s clip";
    EXPECT_EQ(silent.CountPlaying("Hum"), 1);
    ASSERT_EQ(silent.log().size(), 1u) << "one start, however many loops";
    EXPECT_TRUE(silent.log()[0].loop);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(silent.CountPlaying("Hum"), 0);
}

TEST_F(AudioTest, ClipEndsAfterItsLengthOverPitchInRealTime) {
    struct Case {
        float pitch;
        float endsAfter;
    };
    auto twoSeconds = Clip("Cluck", 2.f);
    // The 2 s clip lasts its length divided by the pitch: 1 s at pitch 2 and 4 s at pitch 0.5.
    for (Case c : {Case{1.f, 2.f}, Case{2.f, 1.f}, Case{0.5f, 4.f}}) {
        SCOPED_TRACE(c.pitch);
        Time::SetTimeScale(0.f);  // game pauses do not stretch sounds
        AudioSource* s = Source();
        s->clip = twoSeconds.get();
        s->SetPitch(c.pitch);
        s->Play();
        // Stops two frames short of the end, then three more frames go just past it, which pins
        // the end to within a few frames.
        Seconds(c.endsAfter - 0.04f);
        EXPECT_TRUE(s->isPlaying());
        Seconds(0.06f);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(silent.CountPlaying("Cluck"), 0);
        // The time scale is global, so it is restored before the next case.
        Time::SetTimeScale(1.f);
    }
}

TEST_F(AudioTest, ListenerPauseHoldsSourcesAndVolumeReachesTheBackend) {
    AudioSource* music = Source();
    music->clip = lose.get();
    AudioSource* menu = Source();
    menu->clip = lose.get();
    menu->ignoreListenerPause = true;
    music->Play();
    menu->Play();
    // One frame of playing before the pause gives the held position a value other than zero.
    rt.Tick(0.02f);
    AudioListener::SetPause(true);
    AudioListener::SetVolume(1.7f);
    // Twice the length of the clip, so a source that ignores the pause is sure to finish.
    Seconds(2.f);
    EXPECT_TRUE(music->isPlaying()) << "held, not stopped";
    EXPECT_NEAR(music->time(), 0.02f, 1e-4f) << "only the frame before the pause counted";
    EXPECT_TRUE(silent.FindVoice(silent.voices()[0].id)->paused);
    EXPECT_FALSE(menu->isPlaying()) << "it ignores the pause and ran to its end";
    EXPECT_EQ(silent.listenerVolume(), 1.f) << "clamped to 0–1";
    AudioListener::SetPause(false);
    // The music has 0.98 s left when it resumes, so it ends inside this time.
    Seconds(1.04f);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioTest, PauseStopsTimeAndDisablingStopsEverything) {
    AudioSource* s = Source();
    s->clip = lose.get();
    s->Play();
    Seconds(0.5f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // Longer than the rest of the clip. The source has played 0.5 s and plays 0.4 s more below, so
    // it can only still be going if the paused second didn't count.
    Seconds(1.f);
    s->UnPause();
    Seconds(0.4f);
    EXPECT_TRUE(s->isPlaying());
    // With the clip and a one-shot both sounding, disabling has to end the two kinds of voice
    // together.
    s->PlayOneShot(hum.get());
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_TRUE(silent.voices().empty());
    s->playOnAwake = true;
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying()) << "play on awake plays on every enable";
}

TEST_F(AudioTest, MixerGroupsAndExposedParametersScaleTheGain) {
    AudioMixer mixer;
    AudioMixerGroup master, effects;
    master.audioMixer = effects.audioMixer = &mixer;
    effects.parent = &master;
    // Decibels turn into a factor of 10^(dB/20), so -6.0206 is 0.5.
    effects.volume = -6.0206f;  // half
    // "Volume" drives the master group in decibels. "Level" names no group and scales the gain
    // directly.
    mixer.exposedParameters = {{"Volume", &master, MixerParameterUnit::Decibels, 0.f},
                               {"Level", nullptr, MixerParameterUnit::Linear, 1.f}};
    AudioSource* s = Source();
    s->clip = hum.get();
    s->outputAudioMixerGroup = &effects;
    EXPECT_NEAR(s->outputGain(), 0.5f, 1e-4f);
    EXPECT_TRUE(mixer.SetFloat("Volume", -6.0206f));
    EXPECT_TRUE(mixer.SetFloat("Level", 0.5f));
    // Three halves multiply: the effects group, its parent through "Volume", and "Level", so 0.5 ×
    // 0.5 × 0.5 = 0.125.
    EXPECT_NEAR(s->outputGain(), 0.125f, 1e-4f);
    s->Play();
    EXPECT_NEAR(silent.log().back().gain, 0.125f, 1e-4f);
    // By the formula -80 dB would be 0.0001, but the check below wants exactly 0: this level
    // counts as silence.
    mixer.SetFloat("Volume", -80.f);
    // A voice already playing picks up the new mixer value on the next frame.
    rt.Tick(0.02f);
    EXPECT_EQ(silent.voices().back().gain, 0.f) << "live voices follow the mixer";
    float v = 0.f;
    EXPECT_TRUE(mixer.GetFloat("Volume", v));
    EXPECT_EQ(v, -80.f);
    LogCapture log;
    EXPECT_FALSE(mixer.SetFloat("Pitch", 1.f));
    EXPECT_FALSE(mixer.GetFloat("Pitch", v));
    EXPECT_TRUE(log.Contains("exposes no parameter 'Pitch'"));
    s->mute = true;
    EXPECT_EQ(s->outputGain(), 0.f);
}

// The heard peak of everything playing: each voice's gain times its clip's loudest sample.
float HeardPeak(const SilentAudioBackend& silent) {
    // Adds the gains as if every clip reached its peak at the same moment, the worst case the
    // limiter must allow for.
    float sum = 0.f;
    for (const SilentAudioBackend::Voice& v : silent.voices())
        if (!v.paused)
            sum += v.gain;  // the test clips reach full scale
    // The listener volume scales the whole mix, so it is applied once to the sum.
    return sum * silent.listenerVolume();
}

TEST_F(AudioTest, LimiterKeepsTheSumOfVoicesUnderTheCeilingAndRecoversSlowly) {
    const float ceiling = DecibelsToGain(AudioSystem::kCeilingDb);
    AudioSource* music = Source();
    music->clip = hum.get();
    music->loop = true;
    music->SetVolume(0.5f);
    music->Play();
    rt.Tick(0.02f);
    EXPECT_FLOAT_EQ(silent.voices()[0].gain, 0.5f) << "alone it is left as it is";
    // Three loud one-shots at once: the bus sinks before each starts, never after.
    AudioSource* shots = Source();
    // Unlimited, the gains would grow from 0.5 to 1.5, 2.5 and 3.5. No frame passes between the
    // shots, so the reduction must happen inside PlayOneShot itself. The small factor on the
    // ceiling only allows for float rounding.
    for (int i = 0; i < 3; ++i) {
        shots->PlayOneShot(lose.get());
        EXPECT_LE(HeardPeak(silent), ceiling * 1.0001f) << "after shot " << i;
    }
    EXPECT_NEAR(HeardPeak(silent), ceiling, 1e-3f) << "no more reduction than needed";
    const float reduced = audio.limiterGain();
    shots->Stop();
    rt.Tick(0.02f);
    EXPECT_LT(audio.limiterGain(), reduced + 0.1f) << "it recovers over time, not at once";
    // After the full release time nothing is held back any more: the limiter is at 1 and the music
    // at its own 0.5.
    Seconds(AudioSystem::kLimiterRelease);
    EXPECT_FLOAT_EQ(audio.limiterGain(), 1.f);
    EXPECT_FLOAT_EQ(silent.voices()[0].gain, 0.5f);
    // A listener volume above what the clips allow is limited too.
    AudioListener::SetVolume(1.f);
    music->SetVolume(1.f);
    rt.Tick(0.02f);
    EXPECT_LE(HeardPeak(silent), ceiling * 1.0001f);
}

TEST_F(AudioTest, FadingPauseFadesOutBeforeItHoldsAndFadesBackIn) {
    AudioSource* music = Source();
    music->clip = hum.get();
    music->loop = true;
    music->SetVolume(0.5f);
    music->Play();
    rt.Tick(0.02f);
    AudioListener::SetPause(true, 0.3f);
    std::vector<float> gains;
    // 20 frames are 0.4 s, longer than the 0.3 s fade, so the last entries show the held state.
    for (int i = 0; i < 20; ++i) {
        rt.Tick(0.02f);
        // A held voice counts as silent, whatever gain it still carries.
        gains.push_back(silent.voices()[0].paused ? 0.f : silent.voices()[0].gain);
    }
    // Index 2 is 0.06 s into the fade and index 8 is 0.18 s. A straight fade from 0.5 would be at
    // 0.4 and 0.2 there.
    EXPECT_GT(gains[2], 0.3f) << "no cut";
    EXPECT_LT(gains[8], 0.25f);
    for (size_t i = 1; i < gains.size(); ++i) EXPECT_LE(gains[i], gains[i - 1]);
    EXPECT_TRUE(silent.voices()[0].paused) << "held once faded out";
    const float heldAt = music->time();
    // Once held, the clip position must stand still, so the music resumes where it faded out.
    Seconds(1.f);
    EXPECT_FLOAT_EQ(music->time(), heldAt);
    AudioListener::SetPause(false, 0.3f);
    // After one frame of the new fade the voice runs again but is still close to silent.
    rt.Tick(0.02f);
    EXPECT_FALSE(silent.voices()[0].paused);
    EXPECT_LT(silent.voices()[0].gain, 0.1f) << "comes back from silence";
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(silent.voices()[0].gain, 0.5f);
}

TEST_F(AudioTest, GroupDucksWhileItsDuckingGroupSoundsAndComesBack) {
    AudioMixerGroup music, stingers;
    // The link is set on the group that gives way: music sinks while a source in stingers sounds.
    music.duckedBy = &stingers;
    music.duckVolume = -12.f;
    AudioSource* tune = Source();
    tune->clip = hum.get();
    tune->loop = true;
    tune->SetVolume(0.3f);
    tune->outputAudioMixerGroup = &music;
    tune->Play();
    AudioSource* win = Source();
    win->clip = lose.get();
    win->SetVolume(0.3f);
    win->outputAudioMixerGroup = &stingers;
    win->Play();
    Seconds(0.2f);
    // The tune started first, so it is voice 0. -12 dB is a factor of about 0.25, which takes 0.3
    // down to about 0.075.
    EXPECT_NEAR(silent.voices()[0].gain, 0.3f * DecibelsToGain(-12.f), 1e-3f);
    Seconds(0.9f);  // the stinger is over
    // The music returns over duckRelease, so the full gain is expected only after that time.
    Seconds(music.duckRelease);
    EXPECT_FLOAT_EQ(silent.voices()[0].gain, 0.3f);
}

TEST(AudioClipData, RefusesMalformedSamplesAndKeepsTheOld) {
    AudioClip clip;
    clip.SetName("Pop");
    // Four samples in two channels are two frames, and at 4 frames per second they last 0.5 s.
    ASSERT_TRUE(clip.SetData({0.f, 0.5f, 0.f, -0.5f}, 2, 4));
    EXPECT_EQ(clip.sampleCount(), 2);
    EXPECT_FLOAT_EQ(clip.length(), 0.5f);
    struct Case {
        std::vector<float> samples;
        int channels, frequency;
        const char* says;
    };
    // Each case breaks one rule: no channels, no frequency, three samples that don't divide into
    // two channels, and a sample that is not a number, reported by its index.
    const std::vector<Case> bad = {
        {{0.f}, 0, 44100, "0 channels"},
        {{0.f}, 1, 0, "frequency of 0"},
        {{0.f, 0.f, 0.f}, 2, 44100, "whole frames"},
        {{0.f, NAN}, 1, 44100, "sample 1 is not a number"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.says);
        Result<> r = clip.SetData(c.samples, c.channels, c.frequency);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
        // A refused call must leave the earlier samples in place, so the length stays the same
        // after each case.
        EXPECT_FLOAT_EQ(clip.length(), 0.5f);
    }
}

TEST(AudioWithoutSystem, SourcesStillKeepTime) {
    Runtime rt;
    auto clip = Clip("Tick", 0.1f);
    auto* s = ActiveScene().CreateGameObject("Sound")->AddComponent<AudioSource>();
    s->clip = clip.get();
    s->Play();
    // Six frames are 0.12 s, just past the 0.1 s clip. No audio system was added, so the source
    // has to count its own time.
    for (int i = 0; i < 6; ++i) rt.Tick(0.02f);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioTypes, SourceFieldsAndOperationsByName) {
    TypeRegistry reg;
    RegisterCoreTypes(reg);
    RegisterAudioTypes(reg);
    Runtime rt;
    AudioSystem audio;
    rt.AddSystem(&audio);
    auto clip = Clip("Chick", 0.3f);
    GameObject* go = ActiveScene().CreateGameObject("Player");
    Object& source = *reg.AddComponent(*go, "AudioSource").value();
    // Setting the field by name must go through the same limit as in code, so 4 is accepted and
    // stored as 1.
    ASSERT_TRUE(reg.SetField(source, "volume", Value(4.f)));
    EXPECT_EQ(*reg.GetField(source, "volume").value().AsFloat(), 1.f);
    // The clip is passed as a plain Object pointer, and the call by name has to turn it back into
    // a clip.
    ASSERT_TRUE(reg.Call(source, "PlayOneShot", Value(static_cast<Object*>(clip.get()))));
    EXPECT_EQ(audio.silent()->CountPlaying("Chick"), 1);
    // Here audio is declared after the runtime and is destroyed first, so it has to be removed
    // before the test ends.
    rt.RemoveSystem(&audio);
}

}  // namespace
}  // namespace bb
