// Sound-effect assets: clip orders and the quiet reset, volume and pitch ranges, the lifetime of
// each "Sound" object, PlayClip's lasting change, and a sound without clips.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/sound_effect_so.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"

namespace {

// Each test plays a SoundEffectSO and inspects the bb::AudioSource that Play hands back. The
// fixture keeps three half-second clips in owned and gives the sound plain pointers to them;
// Played turns a source back into a clip index, so an order of play can be compared as a list of
// numbers. Time passes through rt.Tick with kFrame, sixty ticks to the second, which is how the
// tests reach the quiet reset and the end of a sound object's life.
constexpr float kFrame = 1.f / 60.f;

// A silent clip of `seconds` (at 100 frames a second, which is plenty for timing).
std::unique_ptr<bb::AudioClip> Clip(float seconds) {
    auto clip = std::make_unique<bb::AudioClip>();
    // EXPECT rather than ASSERT, because a gtest ASSERT needs a function that returns void.
    // Clip(0.5f) makes 50 zero samples; the cast cuts off any part of a sample.
    EXPECT_TRUE(
        clip->SetData(std::vector<float>(static_cast<size_t>(seconds * 100.f), 0.f), 1, 100));
    return clip;
}

class SoundEffectTest : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last, after the sound and its clips.
    bb::Runtime rt;
    // Owns the clips that sound.clips points to. Growing the vector moves the unique_ptrs, not the
    // clips, so the plain pointers stay valid.
    std::vector<std::unique_ptr<bb::AudioClip>> owned;
    SoundEffectSO sound;

    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            owned.push_back(Clip(0.5f));
            sound.clips.push_back(owned.back().get());
        }
    }
    // The time scale is set by a static call, not on rt, and the clip order test leaves it at 0,
    // so it is put back here for the tests that follow.
    void TearDown() override { bb::Time::SetTimeScale(1.f); }
    // Finds the clip by pointer, so it also works for another sound that shares these clips. Gives
    // -1 for a null source or a clip outside the three.
    int Played(bb::AudioSource* s) {
        for (int i = 0; i < 3; ++i)
            if (s && s->clip == sound.clips[static_cast<size_t>(i)])
                return i;
        return -1;
    }
    // No tick runs between the plays, so no quiet time builds up within one call.
    std::vector<int> PlayTimes(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(Played(sound.Play()));
        return out;
    }
};

TEST_F(SoundEffectTest, ClipOrdersAndTheResetAfterEightQuietSeconds) {
    sound.playOrder = SoundEffectSO::SoundClipPlayOrder::in_order;
    EXPECT_EQ(PlayTimes(5), (std::vector<int>{0, 1, 2, 0, 1}));
    // Seven seconds of quiet (of real time, even with the game paused) keep the place …
    bb::Time::SetTimeScale(0.f);
    // 420 frames make seven seconds. Five plays ended on clip 1, so a kept place gives clip 2
    // next.
    for (int i = 0; i < 7 * 60; ++i) rt.Tick(kFrame);
    EXPECT_EQ(PlayTimes(1), std::vector<int>{2});
    // … eight start again from the first clip.
    for (int i = 0; i < 8 * 60 + 1; ++i) rt.Tick(kFrame);
    EXPECT_EQ(PlayTimes(2), (std::vector<int>{0, 1}));

    SoundEffectSO reverse;
    // Copies the pointers, not the clips, which lets Played recognise them.
    reverse.clips = sound.clips;
    reverse.playOrder = SoundEffectSO::SoundClipPlayOrder::reverse;
    std::vector<int> got;
    for (int i = 0; i < 5; ++i) got.push_back(Played(reverse.Play()));
    // Reverse also begins at 0, then steps down and wraps: 0, 2, 1, 0, 2.
    EXPECT_EQ(got, (std::vector<int>{0, 2, 1, 0, 2}));

    // Random plays the stored place first, then any clip.
    sound.playOrder = SoundEffectSO::SoundClipPlayOrder::random;
    // Fixes the first play, which would otherwise depend on where the earlier plays stopped.
    sound.playIndex = 2;
    std::vector<int> random = PlayTimes(40);
    // The first result is left out of the search below, as it was set and not drawn. If each clip
    // is equally likely, 39 draws miss a given one about once in seven million runs.
    EXPECT_EQ(random.front(), 2);
    for (int c = 0; c < 3; ++c)
        EXPECT_NE(std::find(random.begin() + 1, random.end(), c), random.end()) << "clip " << c;
}

TEST_F(SoundEffectTest, VolumeAndPitchStayInTheirRanges) {
    sound.volume = {0.3f, 0.6f};
    sound.pitch = {0.9f, 1.1f};
    // Start at the opposite ends, so the first play replaces both.
    float low = 1.f, high = 0.f;
    for (int i = 0; i < 200; ++i) {
        bb::AudioSource* s = sound.Play();
        ASSERT_NE(s, nullptr);
        EXPECT_GE(s->volume(), 0.3f);
        EXPECT_LE(s->volume(), 0.6f);
        EXPECT_GE(s->pitch(), 0.9f);
        EXPECT_LE(s->pitch(), 1.1f);
        low = std::min(low, s->volume());
        high = std::max(high, s->volume());
    }
    // 0.35 closes off the lowest sixth of the range 0.3 to 0.6. With even draws, 200 plays that
    // all miss it are practically impossible.
    EXPECT_LT(low, 0.35f);
    EXPECT_GT(high, 0.55f) << "the whole range is used";
}

TEST_F(SoundEffectTest, EachPlayMakesASoundObjectThatLastsTheClipAtItsPitch) {
    auto two = Clip(2.f);
    struct Case {
        float pitch;
        bool loop;
        float seconds;
    };
    // The expected life is the clip's two seconds divided by the pitch: 2 / 2 = 1 s and 2 / 0.5 =
    // 4 s. The looping case at pitch 1 is also gone after one length, 2 s.
    for (Case c : {Case{2.f, false, 1.f}, Case{0.5f, false, 4.f}, Case{1.f, true, 2.f}}) {
        SoundEffectSO s;
        s.clip = two.get();
        // Equal ends leave one possible pitch, which makes the life exact.
        s.pitch = {c.pitch, c.pitch};
        s.isLoop = c.loop;
        bb::AudioSource* source = s.Play();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->gameObject()->name(), "Sound");
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(source->loop, c.loop);
        // The Ref turns false once the object is gone, where a plain pointer could not be tested.
        bb::Ref<bb::GameObject> go(source->gameObject());
        if (c.loop) {
            // A scene change does not cut it short.
            rt.scenes().Register("Next", [](bb::Scene&) { return true; });
            rt.scenes().LoadScene("Next");
        }
        const int frames = static_cast<int>(c.seconds * 60.f);
        // Checks two frames before the expected end and two after it, which leaves room for
        // rounding in the summed frame times. For one second that is after 58 and after 62 frames.
        for (int i = 0; i < frames - 2; ++i) rt.Tick(kFrame);
        EXPECT_TRUE(go) << "pitch " << c.pitch;
        for (int i = 0; i < 4; ++i) rt.Tick(kFrame);
        EXPECT_FALSE(go) << "pitch " << c.pitch << ": gone after " << c.seconds << " s";
    }
}

TEST_F(SoundEffectTest, PlayClipKeepsTheNewClipUnlessClipsWin) {
    auto extra = Clip(0.2f);
    sound.playOrder = SoundEffectSO::SoundClipPlayOrder::in_order;
    sound.PlayClip(extra.get());
    EXPECT_EQ(sound.clip, extra.get());
    // PlayClip itself used the turn of clip 0, so the next play gives clip 1 and not the extra
    // clip.
    EXPECT_EQ(Played(sound.Play()), 1) << "the clips still take turns";

    SoundEffectSO single;
    // Counted before and after, to show that a play without a clip leaves no object behind.
    const int objects = rt.scenes().persistentScene().objectCount();
    EXPECT_EQ(single.Play(), nullptr) << "no clip: nothing plays";
    EXPECT_EQ(rt.scenes().persistentScene().objectCount(), objects);
    single.PlayClip(extra.get());
    EXPECT_EQ(single.Play()->clip, extra.get()) << "kept for later plays";
}

}  // namespace
