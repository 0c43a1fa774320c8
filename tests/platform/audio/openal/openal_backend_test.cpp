// The OpenAL backend, heard through a loopback device: sources sound at their volume and pitch,
// go silent when muted, paused or stopped, and share a pool of device sources.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/openal/openal_backend.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace bb {
namespace {

// Clips, rendering and measuring share this rate, so a frame count such as kRate / 10 is a tenth
// of a second in all of them.
constexpr int kRate = 44100;

// Peaks at 0.5, which leaves headroom. One second of 440 Hz holds 440 whole cycles, so the tone
// loops without a jump at the seam.
std::unique_ptr<AudioClip> Sine(const std::string& name, float hz, float seconds) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(name);
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * std::sin(6.2831853f * hz * static_cast<float>(i) / kRate);
    EXPECT_TRUE(clip->SetData(std::move(s), 1, kRate));
    return clip;
}

struct Heard {
    double rms = 0.0;  // over both channels
    double hz = 0.0;   // from the zero crossings of the left channel
};

// Takes interleaved left and right samples and must not be empty, because both results divide by
// the frame count. A cycle crosses zero twice: 88 crossings in 4410 frames are 44 cycles in 0.1 s,
// or 440 Hz. Silence gives 0 for both values.
Heard Measure(const std::vector<float>& stereo) {
    Heard h;
    int crossings = 0;
    const size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        h.rms += stereo[2 * i] * stereo[2 * i] + stereo[2 * i + 1] * stereo[2 * i + 1];
        if (i > 0 && (stereo[2 * i - 2] < 0.f) != (stereo[2 * i] < 0.f))
            ++crossings;
    }
    h.rms = std::sqrt(h.rms / static_cast<double>(2 * frames));
    h.hz = crossings / 2.0 / (static_cast<double>(frames) / kRate);
    return h;
}

class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        Result<std::unique_ptr<OpenAlBackend>> opened = OpenAlBackend::OpenLoopback(kRate);
        // Skipping returns from SetUp with audio still null. TearDown runs all the same, which is
        // why it checks the pointer.
        if (!opened)
            GTEST_SKIP() << "no loopback rendering here: " << opened.error();
        // Takes the raw pointer before ownership moves into the AudioSystem. The backend itself
        // does not move, so the pointer stays valid as long as audio lives.
        device = opened.value().get();
        audio = std::make_unique<AudioSystem>(std::move(opened).value());
        rt.AddSystem(audio.get());
    }
    void TearDown() override {
        if (audio)
            rt.RemoveSystem(audio.get());
        AudioListener::Reset();
    }
    // The clip is set after the component is added, so there is nothing to play on waking and a
    // test must call Play. Looping keeps the tone going however long it is measured.
    AudioSource* Source(AudioClip* clip) {
        GameObject* go = ActiveScene().CreateGameObject("Sound");
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip;
        s->loop = true;
        return s;
    }
    // Runs a frame, lets the mixer's gain ramps settle, then hears a tenth of a second.
    Heard Listen() {
        // The tick carries changed volume, mute and pause to the device. The first 882 frames,
        // 0.02 s, are thrown away so the ramps do not blur the measurement.
        rt.Tick(0.02f);
        device->Render(kRate / 50);
        return Measure(device->Render(kRate / 10));
    }

    Runtime rt;
    std::unique_ptr<AudioSystem> audio;
    // Not owned; the backend belongs to audio.
    OpenAlBackend* device = nullptr;
    std::unique_ptr<AudioClip> tone = Sine("Tone", 440.f, 1.f);
};

TEST_F(Loopback, SourceSoundsAtItsVolumePitchGroupAndListenerVolume) {
    EXPECT_LT(Listen().rms, 1e-6) << "nothing plays yet";
    AudioMixerGroup half;
    half.volume = -6.0206f;
    struct Case {
        const char* what;
        float volume;
        AudioMixerGroup* group;
        float listener, pitch;
        double loudness, hz;  // loudness relative to the plain tone
    };
    // The plain row must stay first, because its loudness is the base the other rows are divided
    // by.
    const Case cases[] = {
        {"plain", 1.f, nullptr, 1.f, 1.f, 1.0, 440.0},
        {"half volume", 0.5f, nullptr, 1.f, 1.f, 0.5, 440.0},
        {"group at -6 dB", 1.f, &half, 1.f, 1.f, 0.5, 440.0},
        {"listener at a quarter", 1.f, nullptr, 0.25f, 1.f, 0.25, 440.0},
        {"pitch 1.5", 1.f, nullptr, 1.f, 1.5f, 1.0, 660.0},
        {"pitch 0.5", 0.5f, nullptr, 1.f, 0.5f, 0.5, 220.0},
    };
    double plain = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource* s = Source(tone.get());
        s->SetVolume(c.volume);
        s->SetPitch(c.pitch);
        s->outputAudioMixerGroup = c.group;
        // Set for each row, so the quarter volume of one row does not carry into the next.
        AudioListener::SetVolume(c.listener);
        s->Play();
        const Heard h = Listen();
        if (plain == 0.0)
            plain = h.rms;
        // Ends the test before the division if the base is silent.
        ASSERT_GT(plain, 0.05);
        // The tolerance is 3 % of the expected value: 0.25 may be off by 0.0075 and 660 Hz by
        // about 20 Hz.
        EXPECT_NEAR(h.rms / plain, c.loudness, 0.03 * c.loudness);
        EXPECT_NEAR(h.hz, c.hz, 0.03 * c.hz);
        // The next row makes another source, and this looping one would otherwise be mixed into
        // its measurement.
        s->Stop();
    }
}

TEST_F(Loopback, MutedPausedAndStoppedSourcesAreSilentAndComeBack) {
    struct Case {
        const char* what;
        std::function<void(AudioSource&)> silence, restore;
    };
    // One source goes through the rows in turn, so each restore must leave it sounding for the
    // next row.
    const Case cases[] = {
        {"mute", [](AudioSource& s) { s.mute = true; }, [](AudioSource& s) { s.mute = false; }},
        {"pause", [](AudioSource& s) { s.Pause(); }, [](AudioSource& s) { s.UnPause(); }},
        {"listener pause", [](AudioSource&) { AudioListener::SetPause(true); },
         [](AudioSource&) { AudioListener::SetPause(false); }},
        {"listener volume 0", [](AudioSource&) { AudioListener::SetVolume(0.f); },
         [](AudioSource&) { AudioListener::SetVolume(1.f); }},
        {"stop", [](AudioSource& s) { s.Stop(); }, [](AudioSource& s) { s.Play(); }},
        {"disable", [](AudioSource& s) { s.SetEnabled(false); },
         [](AudioSource& s) {
             s.SetEnabled(true);
             // Enabling alone starts nothing here, because Source turned playOnAwake off.
             s.Play();
         }},
    };
    AudioSource* s = Source(tone.get());
    s->Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(Listen().rms, 0.05);
        c.silence(*s);
        EXPECT_LT(Listen().rms, 1e-4);
        c.restore(*s);
        EXPECT_NEAR(Listen().hz, 440.0, 15.0);
    }
}

TEST_F(Loopback, ClipsUploadOnceAndABusyPoolTakesOverOneShotsButNotLoops) {
    auto blip = Sine("Blip", 880.f, 0.05f);
    AudioSource* hum = Source(tone.get());
    hum->Play();
    // Needs no clip of its own, since one-shots bring theirs.
    AudioSource* shots = Source(nullptr);
    // Eight more than the pool holds, and the hum has a place too, so later blips must take over
    // voices of earlier ones.
    const int plays = OpenAlBackend::kMaxVoices + 8;
    for (int i = 0; i < plays; ++i) shots->PlayOneShot(blip.get());
    // Uploads count clips and not plays: the tone and the blip make 2 however many shots were
    // fired.
    EXPECT_EQ(device->UploadedClips(), 2);
    EXPECT_EQ(device->SoundingVoices(), OpenAlBackend::kMaxVoices);
    device->Render(kRate / 10);  // the blips run out, the hum goes on
    EXPECT_EQ(device->SoundingVoices(), 1);
    const Heard h = Measure(device->Render(kRate / 10));
    // The pitch tells which voice is left: 440 Hz is the hum, while a surviving blip would give
    // 880.
    EXPECT_NEAR(h.hz, 440.0, 15.0);

    // New samples in a clip go up again, and voices of the old samples stop.
    ASSERT_TRUE(tone->SetData(tone->samples(), 1, kRate));
    Source(tone.get())->Play();
    // Still 2, so the new upload took the place of the old tone. The one sounding voice is the new
    // source's, and the first hum has stopped.
    EXPECT_EQ(device->UploadedClips(), 2);
    EXPECT_EQ(device->SoundingVoices(), 1);
}

TEST(AudioDevice, DefaultDeviceOrTheSilentBackendWithANote) {
    // Must exist before the backend is made, because the line checked below is logged while it is
    // being chosen.
    LogCapture log;
    std::unique_ptr<AudioBackend> backend = MakeAudioBackend();
    // OpenAL Soft reads this variable to choose its output driver. With "null" it needs no sound
    // hardware, so a device is required; otherwise either backend is accepted.
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    auto* device = dynamic_cast<OpenAlBackend*>(backend.get());
    if (drivers && std::string(drivers) == "null") {
        ASSERT_TRUE(device) << "the null driver always opens";
    }
    if (device) {
        EXPECT_TRUE(log.Contains("playing on"));
        auto clip = Sine("Tone", 440.f, 0.5f);
        // Starts a voice directly on the backend, with no source or system between; a result of 0
        // would mean that none started.
        EXPECT_NE(device->StartVoice({clip.get(), 1.f, 1.f, false, true, false, 0.f}), 0u);
        EXPECT_EQ(device->SoundingVoices(), 1);
    } else {
        EXPECT_TRUE(dynamic_cast<SilentAudioBackend*>(backend.get()));
        EXPECT_TRUE(log.Contains("sounds stay silent"));
    }
}

}  // namespace
}  // namespace bb
