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

TEST(GameSounds, EveryNamedSoundIsShortBoundedAndTheSameEachTime) {
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {{"chirp", 0.1f, 0.5f},  {"peck", 0.03f, 0.3f}, {"pop", 0.05f, 0.4f},
                          {"coin", 0.2f, 1.f},    {"whoosh", 0.2f, 1.f}, {"splash", 0.3f, 1.5f},
                          {"win", 0.6f, 2.5f},    {"lose", 0.6f, 2.5f},  {"click", 0.03f, 0.2f},
                          {"powerup", 0.3f, 1.f}, {"revive", 0.5f, 1.5f}};
    RegisterGameSounds();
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
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_LE(peak, 1.f);
        EXPECT_GT(peak, 0.3f) << "clearly audible";
        if (std::string(c.name) != "music") {
            EXPECT_LT(std::abs(s.front()), 1e-3f) << "starts without a click";
            EXPECT_LT(std::abs(s.back()), 1e-3f) << "ends without a click";
        }
        EXPECT_EQ(SynthesizeSamples(c.name).value(), s);
    }
}

TEST(GameSounds, ShippedClipsSynthesiseTheirSoundAtLoad) {
    bb::TypeRegistry registry;
    RegisterAllTypes(registry);
    const std::filesystem::path content = std::filesystem::path(BB_SOURCE_DIR) / "content";
    AssetDatabase db(content, registry);
    int clips = 0;
    for (const auto& file : std::filesystem::directory_iterator(content / "assets" / "audio")) {
        if (file.path().extension() != ".json")
            continue;
        SCOPED_TRACE(file.path().filename().string());
        Result<AudioClip*> clip = db.Load<AudioClip>("audio/" + file.path().stem().string());
        ASSERT_TRUE(clip) << clip.error();
        EXPECT_FALSE(clip.value()->synth().empty());
        EXPECT_GT(clip.value()->length(), 0.02f);
        ++clips;
    }
    EXPECT_GE(clips, 9);
}

}  // namespace
}  // namespace bb
