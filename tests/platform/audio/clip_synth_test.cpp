// Clip synthesis: registered recipes make samples once and the same each time; content makes
// clips from their "synth" field; an unknown name is a load error that keeps the old sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_types.h"
#include "platform/audio/clip_synth.h"
#include "platform/content/asset_database.h"
#include "platform/reflect/type_registry.h"

namespace bb {
namespace {

// A 50 ms beep whose noise makes every sample differ a little.
std::vector<float> Beep(synth::Noise& noise) {
    // Tone and hiss are both mixed onto this one tape, and Finish then scales the result so that
    // its loudest sample is 0.8.
    synth::Tape tape(0.05, false);
    synth::Play(tape, synth::Tone{0.0, 0.05, 880.0, 0.0, 0.0, 0.5, {}, synth::kSine, 0.0, 0.0});
    synth::Play(tape,
                synth::Hiss{0.0, 0.05, 0.1, {}, synth::Band::BandPass, synth::Fixed(2000.0), 1.0},
                noise);
    return tape.Finish(0.8f);
}

TEST(ClipSynth, RecipesMakeTheSameSamplesOnceAndCanBeReplaced) {
    int made = 0;
    // The recipe holds a reference to the local counter, so it must not run after this test;
    // registering the same name again below replaces it.
    RegisterSynthRecipe("test-beep", [&](synth::Noise& n) {
        ++made;
        return Beep(n);
    });
    Result<std::vector<float>> first = SynthesizeSamples("test-beep");
    ASSERT_TRUE(first) << first.error();
    // The length follows from the tape's 0.05 s at the synthesis rate, cut to whole samples.
    EXPECT_EQ(first.value().size(), static_cast<size_t>(0.05 * kSynthFrequency));
    float peak = 0.f;
    for (float v : first.value()) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.8f, 1e-4f);
    // Asks a second time on purpose: the samples must be equal while the counter stays at 1, so
    // they were kept and not made again.
    EXPECT_EQ(SynthesizeSamples("test-beep").value(), first.value());
    EXPECT_EQ(made, 1) << "made once per process";
    const std::vector<std::string> names = SynthNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "test-beep"), names.end());

    // Registering a known name must also drop the samples kept for it, or the next call would
    // still return the beep.
    RegisterSynthRecipe("test-beep", [](synth::Noise&) { return std::vector<float>(10, 0.25f); });
    EXPECT_EQ(SynthesizeSamples("test-beep").value(), std::vector<float>(10, 0.25f));
}

class SynthContent : public ::testing::Test {
protected:
    SynthContent() {
        RegisterCoreTypes(registry);
        RegisterContentTypes(registry);
        RegisterAudioTypes(registry);
        // Recipes are registered for the whole process and not in the registry, so this name
        // simply replaces itself when the fixture is built again.
        RegisterSynthRecipe("test-tone", Beep);
    }
    TypeRegistry registry;
};

TEST_F(SynthContent, AnUnknownSoundIsALoadErrorAndKeepsTheOldSamples) {
    const std::filesystem::path root =
        std::filesystem::path(BB_TEST_BINARY_DIR) / "synth_content" / "content";
    std::filesystem::create_directories(root / "assets" / "audio");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the database reads it.
    std::ofstream(root / "assets" / "audio" / "moo.json")
        << R"({"type": "AudioClip", "fields": {"synth": "moo"}})";
    AssetDatabase db(root, registry);
    Result<AudioClip*> bad = db.Load<AudioClip>("audio/moo");
    ASSERT_FALSE(bad);
    // The error has to name the field, the missing sound and a recipe that does exist, so whoever
    // edits the content can correct it.
    for (const char* says : {"synth", "no synthesised sound 'moo'", "test-tone"})
        EXPECT_NE(bad.error().find(says), std::string::npos) << bad.error();

    AudioClip clip;
    ASSERT_TRUE(clip.SetSynth("test-tone"));
    // A copy, not a reference, so the comparison after the failed call is against the samples as
    // they were.
    const std::vector<float> coin = clip.samples();
    EXPECT_FALSE(clip.SetSynth("moo"));
    EXPECT_EQ(clip.samples(), coin);
    // A failed call leaves the name unchanged too, so name and samples still belong together.
    EXPECT_EQ(clip.synth(), "test-tone");
}

}  // namespace
}  // namespace bb
