// The game's sounds: each is short, bounded and the same every time; the music loop runs on from
// its end into its start; every shipped clip synthesises its sound at load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/game_sounds.h"
#include "frontend/game_types.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_synth.h"
#include "platform/content/asset_database.h"
#include "platform/reflect/type_registry.h"

namespace bb {
namespace {

// Synthesises the registered sounds and checks their length, level, edges and repeatability, then
// the seam of the music loop, and last the clips loaded through the asset database. The first two
// tests register the sounds and work on raw samples by name. The third goes from the JSON assets
// to finished clips, so it covers the link between an asset and its sound.
TEST(GameSounds, EveryNamedSoundIsShortBoundedAndTheSameEachTime) {
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {{"chirp", 0.1f, 0.5f},  {"peck", 0.03f, 0.3f},  {"pop", 0.05f, 0.4f},
                          {"coin", 0.2f, 1.f},    {"whoosh", 0.2f, 1.f},  {"splash", 0.3f, 1.5f},
                          {"win", 0.6f, 2.5f},    {"lose", 0.6f, 2.5f},   {"music", 2.f, 10.f},
                          {"click", 0.03f, 0.2f}, {"powerup", 0.3f, 1.f}, {"revive", 0.5f, 1.5f}};
    RegisterGameSounds();
    // Ties the table to the registry: a newly registered sound fails here until it gets a row with
    // its length limits.
    ASSERT_EQ(SynthNames().size(), std::size(cases)) << "a sound without a case here";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<std::vector<float>> made = SynthesizeSamples(c.name);
        ASSERT_TRUE(made) << made.error();
        const std::vector<float>& s = made.value();
        const float seconds = static_cast<float>(s.size()) / kSynthFrequency;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        float peak = 0.f;
        for (float v : s) {
            // A NaN has to be caught here, because std::max keeps the old peak when compared with
            // one and the checks below would pass.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_LE(peak, 1.f);
        EXPECT_GT(peak, 0.3f) << "clearly audible";
        // The music is left out because its ends must join each other instead of fading to
        // silence.
        if (std::string(c.name) != "music") {
            EXPECT_LT(std::abs(s.front()), 1e-3f) << "starts without a click";
            EXPECT_LT(std::abs(s.back()), 1e-3f) << "ends without a click";
        }
        // Samples are compared exactly, so any noise in a sound has to come out the same on each
        // call.
        EXPECT_EQ(SynthesizeSamples(c.name).value(), s);
    }
}

TEST(GameSounds, MusicLoopRunsOnFromItsEndIntoItsStart) {
    RegisterGameSounds();
    const std::vector<float> s = SynthesizeSamples("music").value();
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The median step between neighbouring samples, which a few large jumps in the music cannot
    // raise much.
    const float typical = steps[steps.size() / 2];
    // When the loop repeats, the last sample is followed by the first, so this difference is the
    // step heard at the seam.
    EXPECT_LE(std::abs(s.front() - s.back()), typical)
        << "the step across the seam is no bigger than the music's usual step";
    double tail = 0.0;
    // The last fiftieth of a second; its root mean square is taken because a loop padded with
    // silence would pass the seam check above.
    const size_t last = kSynthFrequency / 50;
    for (size_t i = s.size() - last; i < s.size(); ++i) tail += s[i] * s[i];
    EXPECT_GT(std::sqrt(tail / last), 0.01) << "still sounding at the seam, not padded silence";
}

TEST(GameSounds, ShippedClipsSynthesiseTheirSoundAtLoad) {
    bb::TypeRegistry registry;
    RegisterAllTypes(registry);
    const std::filesystem::path content = std::filesystem::path(BB_SOURCE_DIR) / "content";
    AssetDatabase db(content, registry);
    int clips = 0;
    for (const auto& file : std::filesystem::directory_iterator(content / "assets" / "audio")) {
        // Other files in the folder are not clip assets and must not be loaded or counted.
        if (file.path().extension() != ".json")
            continue;
        SCOPED_TRACE(file.path().filename().string());
        Result<AudioClip*> clip = db.Load<AudioClip>("audio/" + file.path().stem().string());
        ASSERT_TRUE(clip) << clip.error();
        EXPECT_FALSE(clip.value()->synth().empty());
        EXPECT_GT(clip.value()->length(), 0.02f);
        ++clips;
    }
    // A lower bound, so clips can be added freely while an empty folder still fails.
    EXPECT_GE(clips, 9);
}

}  // namespace
}  // namespace bb
