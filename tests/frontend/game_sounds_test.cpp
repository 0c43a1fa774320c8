// The game's sounds: each is short, bounded and the same every time; the frequent ones come in
// takes that differ; every shipped clip synthesises its sound at load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

// "pop3" is a take of "pop".
std::string Base(std::string name) {
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
    // The loop tests for empty before it reads back(), so a name made only of digits ends as an
    // empty string instead of reading past its start.
    return name;
}

// Walks the registered names and not the table below, so a newly registered sound fails here until
// it gets a row of its own.
TEST(GameSounds, EveryNamedSoundIsShortBoundedAndTheSameEachTime) {
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"chirp", 0.1f, 0.5f},    {"peck", 0.03f, 0.3f},   {"pop", 0.05f, 0.4f},
        {"coin", 0.2f, 1.f},      {"whoosh", 0.2f, 1.f},   {"splash", 0.3f, 1.5f},
        {"win", 0.6f, 2.5f},      {"lose", 0.6f, 2.5f},    {"click", 0.03f, 0.2f},
        {"powerup", 0.3f, 1.f},   {"revive", 0.5f, 1.5f},  {"unload", 0.05f, 0.3f},
        {"bagfull", 0.2f, 0.6f},  {"squawk", 0.2f, 0.6f},  {"spike", 0.1f, 0.6f},
        {"slime", 0.2f, 0.6f},    {"bump", 0.1f, 0.5f},    {"shield", 0.3f, 1.f},
        {"powerdown", 0.3f, 1.f}, {"tick", 0.03f, 0.15f},  {"lowhealth", 0.3f, 1.f},
        {"star", 0.3f, 1.f},      {"count", 0.02f, 0.06f}, {"purchase", 0.3f, 1.f},
        {"refuse", 0.2f, 0.5f},   {"swish", 0.2f, 0.6f},
    };
    RegisterGameSounds();
    for (const std::string& name : SynthNames()) {
        SCOPED_TRACE(name);
        // Takes share the row of their base name: "pop2" is cut to "pop" and held to 0.05 to 0.4
        // seconds. A name that matches no row leaves the pointer null.
        const Case* c = nullptr;
        for (const Case& k : cases)
            if (Base(name) == k.name)
                c = &k;
        ASSERT_NE(c, nullptr) << "a sound without a case here";
        Result<std::vector<float>> made = SynthesizeSamples(name);
        ASSERT_TRUE(made) << made.error();
        const std::vector<float>& s = made.value();
        // The cast makes this a float division, so a clip of a fraction of a second does not come
        // out as 0.
        const float seconds = static_cast<float>(s.size()) / kSynthFrequency;
        EXPECT_GE(seconds, c->minSeconds);
        EXPECT_LE(seconds, c->maxSeconds);
        float peak = 0.f;
        for (float v : s) {
            // This must come before the peak: std::max(peak, NaN) returns peak, so a NaN sample
            // would otherwise go unnoticed.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_LE(peak, 1.f);
        EXPECT_GT(peak, 0.3f) << "clearly audible";
        EXPECT_LT(std::abs(s.front()), 1e-3f) << "starts without a click";
        EXPECT_LT(std::abs(s.back()), 1e-3f) << "ends without a click";
        // Compares the floats exactly, sample by sample, so a synth that drew its noise from a
        // source not seeded the same way each time would fail.
        EXPECT_EQ(SynthesizeSamples(name).value(), s);
    }
}

TEST(GameSounds, TheFrequentSoundsHaveThreeTakesThatDiffer) {
    RegisterGameSounds();
    for (const char* name : {"pop", "chirp", "coin", "peck", "click"}) {
        SCOPED_TRACE(name);
        const std::vector<float> one = SynthesizeSamples(name).value();
        for (const std::string& take : {std::string(name) + "2", std::string(name) + "3"}) {
            Result<std::vector<float>> other = SynthesizeSamples(take);
            ASSERT_TRUE(other) << other.error();
            // Not the same clip again: the samples part within the first 20 ms.
            double apart = 0.0;
            // 882 samples are 20 ms at 44100 a second. Taking the shortest of the three keeps the
            // index inside both clips.
            const size_t n = std::min({one.size(), other.value().size(), size_t{882}});
            for (size_t i = 0; i < n; ++i) apart += std::abs(one[i] - other.value()[i]);
            // The mean difference per sample: over the full 882 samples the sum has to pass 8.82.
            EXPECT_GT(apart / n, 0.01) << take;
        }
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
        // An asset is named by its folder and stem, without the extension: pop.json in this
        // directory is loaded as "audio/pop".
        Result<AudioClip*> clip = db.Load<AudioClip>("audio/" + file.path().stem().string());
        ASSERT_TRUE(clip) << clip.error();
        EXPECT_FALSE(clip.value()->synth().empty());
        EXPECT_GT(clip.value()->length(), 0.02f);
        ++clips;
    }
    // Without this floor a directory holding no .json files would pass, as the loop would check
    // nothing.
    EXPECT_GE(clips, 9);
}

}  // namespace
}  // namespace bb
