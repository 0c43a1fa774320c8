// The game's music: every shipped piece runs a minute or more, starts and ends in silence, sits
// above the low band a phone's speaker cannot give; bad note data names what is wrong; the deck
// carries a piece across scenes, fades between pieces and waits while an ad shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/game_types.h"
#include "frontend/music_piece.h"
#include "frontend/music_player.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/content/asset_database.h"
#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"
#include "platform/services/local_ads.h"
#include "platform/services/services.h"

namespace bb {
namespace {

// The share of a signal's energy below `hz` (a fourth-order low-pass splits it off).
double EnergyBelow(const std::vector<float>& s, double hz, int rate) {
    // The coefficients of a second-order low-pass with a Q of 0.7071, divided by a0 here so that
    // the loop need not divide for each sample.
    const double w = 2.0 * 3.14159265358979 * hz / rate, alpha = std::sin(w) / (2.0 * 0.7071);
    const double c = std::cos(w), a0 = 1.0 + alpha;
    const double b0 = (1.0 - c) / 2.0 / a0, b1 = (1.0 - c) / a0, b2 = b0;
    const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
    std::vector<double> x(s.begin(), s.end());
    // Each pass filters x in place, so the second works on the output of the first, and two
    // second-order passes make the fourth order. The history starts at zero for each pass.
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : x) {
            const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            // The order matters: x2 takes the old x1 before x1 is overwritten, and x1 takes the
            // input v before v is replaced by the output y.
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
    double low = 0.0, all = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        low += x[i] * x[i];
        all += static_cast<double>(s[i]) * s[i];
    }
    // The result runs from about 0 to about 1. A signal of pure zeros gives 0 / 0, a NaN, which
    // fails the caller's EXPECT_LT instead of passing as a quiet low band.
    return low / all;
}

// Loads and renders the five shipped pieces in full, so it checks the sound that the note data
// makes and not just that the data can be read.
TEST(Music, ShippedPiecesRunAMinuteStartAndEndInSilenceAndSitAboveTheLowBand) {
    TypeRegistry registry;
    RegisterAllTypes(registry);
    AssetDatabase db(std::filesystem::path(BB_SOURCE_DIR) / "content", registry);
    for (const char* name : {"menu", "spring", "summer", "autumn", "winter"}) {
        SCOPED_TRACE(name);
        Result<MusicPiece*> piece = db.Load<MusicPiece>(std::string("music/") + name);
        ASSERT_TRUE(piece) << piece.error();
        Result<AudioClip*> clip = piece.value()->Clip();
        ASSERT_TRUE(clip) << clip.error();
        const std::vector<float>& s = clip.value()->samples();
        EXPECT_GE(clip.value()->length(), 60.f) << "a minute before it repeats";
        EXPECT_EQ(s.front(), 0.f) << "the loop starts on silence: no tick";
        double tail = 0.0;
        // A hundredth of the rate is 10 ms of samples. Their root mean square is tested and not
        // the last sample alone, which could be near zero in the middle of a loud wave.
        const size_t last = MusicPiece::kRate / 100;
        for (size_t i = s.size() - last; i < s.size(); ++i) tail += s[i] * s[i];
        EXPECT_LT(std::sqrt(tail / last), 2e-3) << "and ends in it: no seam";
        // The rendered clip's loudest sample has to match the peak the piece asks for, so the data
        // sets the level of each piece.
        EXPECT_NEAR(clip.value()->PeakFrom(0.f), piece.value()->peak, 1e-4f);
        EXPECT_LT(EnergyBelow(s, 150.0, MusicPiece::kRate), 0.05)
            << "little below 150 Hz, where a phone's speaker gives nothing";
        // Compares pointers: a second call has to hand back the same clip, not an equal one
        // rendered anew.
        EXPECT_EQ(piece.value()->Clip().value(), clip.value()) << "rendered once";
    }
}

TEST(Music, BadNoteDataNamesTheSectionAndWhatIsWrong) {
    struct Case {
        const char* what;
        std::string chords, tune, scale, form;
        const char* message;
    };
    // One bar is eight eighths, and a dot fills an eighth just as a note does. Under the two
    // chords "I V" it is half of the 16 eighths that two bars need.
    const std::string bar = "1 . 3 . 5 . 3 .";
    const Case cases[] = {
        {"a note out of the scale", "I", "1 . 9 . 5 . 3 .", "major", "A", "section A: note '9'"},
        {"a short tune", "I V", bar, "major", "A", "the tune has 8 eighths, its 2 bars need 16"},
        {"an unknown chord", "I X", bar + bar, "major", "A", "chord 'X'"},
        {"an unknown scale", "I", bar, "lydian", "A", "scale 'lydian'"},
        {"a form naming no section", "I", bar, "major", "A C", "'C' names no section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MusicPiece piece;
        piece.SetName("test");
        // One entry in chords and one in tunes make a single section, A, which is why the form "A
        // C" asks for a section that does not exist.
        piece.chords = {c.chords};
        piece.tunes = {c.tune};
        piece.scale = c.scale;
        piece.form = c.form;
        Result<AudioClip*> clip = piece.Clip();
        ASSERT_FALSE(clip);
        // The message has to carry both the piece's name and the particular fault, so that whoever
        // edits the data knows where to look. Only parts of it are matched, leaving the rest of
        // the wording free.
        EXPECT_NE(clip.error().find("music 'test'"), std::string::npos) << clip.error();
        EXPECT_NE(clip.error().find(c.message), std::string::npos) << clip.error();
    }
}

class MusicDeckTest : public ::testing::Test {
protected:
    // The runtime gets plain pointers to the two systems. They are members declared before rt and
    // so outlive it.
    MusicDeckTest() {
        rt.AddSystem(&audio);
        rt.AddSystem(&services);
    }
    ~MusicDeckTest() override {
        // Runs before any member is destroyed, taking the systems out in the reverse of the order
        // they were added. The services are static, so Reset keeps an installed ad service from
        // reaching the next test.
        rt.RemoveSystem(&services);
        rt.RemoveSystem(&audio);
        Services::Reset();
    }
    static std::unique_ptr<AudioClip> Tune(const char* name) {
        auto clip = std::make_unique<AudioClip>();
        clip->SetName(name);
        // Four seconds of one channel, longer than either piece plays in the first test, so the
        // play position does not wrap round and can be compared as a rising number.
        std::vector<float> s(22050 * 4);
        for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(0.05f * i);
        EXPECT_TRUE(clip->SetData(std::move(s), 1, 22050));
        return clip;
    }
    // The volume of each source of the deck that plays `clip`.
    float Volume(const AudioClip* clip) {
        // During a change of piece two sources play at once, so the sum picks out those holding
        // this clip. A result of 0 means either silent or no longer playing.
        float v = 0.f;
        for (AudioSource* s : deck().gameObject()->GetComponents<AudioSource>())
            if (s->clip == clip && s->isPlaying())
                v += s->volume();
        return v;
    }
    MusicDeck& deck() { return MusicDeck::Get(); }
    void Seconds(float s) {
        // Rounds because 0.3f / 0.02f need not be exactly 15: a quotient just under it would be
        // cut to 14 frames by the cast alone.
        for (int i = 0; i < static_cast<int>(std::lround(s / 0.02f)); ++i) rt.Tick(0.02f);
    }
    AudioSystem audio;
    ServicesSystem services;
    Runtime rt;
    std::unique_ptr<AudioClip> menu = Tune("menu"), spring = Tune("spring");
};

TEST_F(MusicDeckTest, SamePieceCarriesOnAnotherFadesInAsTheOldFadesOut) {
    // Full volume is 0.5 and the fade lasts 0.3 seconds. After 0.1 seconds an even fade stands
    // near 0.17, well inside the bounds of 0.05 and 0.3 below.
    deck().Play(menu.get(), nullptr, 0.5f, 0.3f);
    EXPECT_EQ(Volume(menu.get()), 0.f) << "starts from silence";
    Seconds(0.1f);
    EXPECT_GT(Volume(menu.get()), 0.05f);
    EXPECT_LT(Volume(menu.get()), 0.3f) << "fading in, not there at once";
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Volume(menu.get()), 0.5f);
    // About 0.4 seconds in. Were the second Play to start the piece again, the time after one more
    // frame would be near 0.02 and the comparison would fail.
    const float at = deck().gameObject()->GetComponent<AudioSource>()->time();
    deck().Play(menu.get(), nullptr, 0.5f, 0.3f);  // the next scene plays the same piece
    rt.Tick(0.02f);
    EXPECT_GT(deck().gameObject()->GetComponent<AudioSource>()->time(), at) << "carries on";
    EXPECT_FLOAT_EQ(Volume(menu.get()), 0.5f);

    deck().Play(spring.get(), nullptr, 0.5f, 0.3f);
    std::vector<float> out;
    // Twenty frames are 0.4 seconds, more than the fade. The fourth reading, out[3], is taken at
    // 0.08 seconds, where an even fade from 0.5 is still near 0.37.
    for (int i = 0; i < 20; ++i) {
        rt.Tick(0.02f);
        out.push_back(Volume(menu.get()));
    }
    EXPECT_GT(out[3], 0.2f) << "the old piece fades, it is not cut";
    for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i], out[i - 1]);
    EXPECT_EQ(out.back(), 0.f);
    EXPECT_FLOAT_EQ(Volume(spring.get()), 0.5f);
    EXPECT_EQ(deck().playing(), spring.get());
}

TEST_F(MusicDeckTest, MusicFadesOutAndWaitsWhileAnAdShowsThenComesBack) {
    Services::Reset();
    LocalAdSettings settings;
    // No waiting to initialise or load, so the ad is ready within the short runs of frames below.
    settings.initializeSeconds = settings.loadSeconds = 0.f;
    auto ads = std::make_unique<LocalAdService>(settings);
    // Taken before the service is moved into the set. The installed set owns it from then on, so
    // the pointer is good until Services::Reset in the fixture's destructor.
    LocalAdService* local = ads.get();
    ServiceSet set;
    set.ads = std::move(ads);
    Services::Install(std::move(set));
    // Initialising comes before loading and loading before showing, with a few frames after each
    // for the service to finish it.
    local->Initialize("1234567", true, nullptr);
    Seconds(0.1f);
    local->Load("video", nullptr);
    Seconds(0.1f);
    deck().Play(menu.get(), nullptr, 0.5f, 0.3f);
    Seconds(0.4f);
    ASSERT_TRUE(local->isInitialized());
    ASSERT_TRUE(local->IsLoaded("video"));
    local->Show("video", nullptr);
    Seconds(0.1f);
    ASSERT_TRUE(local->isShowing());
    // The same source is watched from here to the end, so the music has to resume on it and not on
    // a new one.
    AudioSource* source = deck().gameObject()->GetComponent<AudioSource>();
    EXPECT_GT(source->volume(), 0.05f) << "fading";
    Seconds(0.3f);
    EXPECT_TRUE(source->isPaused());
    const float at = source->time();
    // A whole second with the position unchanged tells a paused source from one that plays on at
    // no volume.
    Seconds(1.f);
    EXPECT_EQ(source->time(), at) << "waits where it was";
    // Close is called both before and after the full length of the video, so the ad is gone by the
    // checks below, which confirm it.
    local->Close();
    Seconds(settings.videoSeconds);
    local->Close();
    Seconds(0.5f);
    EXPECT_FALSE(local->isShowing());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
}

}  // namespace
}  // namespace bb
