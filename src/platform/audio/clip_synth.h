// Clip synthesis: named sound recipes, registered by the game, that make a clip's samples at load.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/synth.h"
#include "platform/reflect/result.h"

namespace bb {

class AudioClip;

// Makes the mono samples of one sound at kSynthFrequency; the noise is seeded by the sound's
// name, so a recipe always makes the same samples.
using SynthRecipe = std::function<std::vector<float>(synth::Noise& noise)>;

// Registers (or replaces) the recipe of a named sound. Content clips name it in "synth".
void RegisterSynthRecipe(const std::string& name, SynthRecipe recipe);

// The registered sounds, in order of registration.
std::vector<std::string> SynthNames();

// The samples of a named sound, made once per process. Fails, naming the known sounds, for a
// name no recipe has.
Result<std::vector<float>> SynthesizeSamples(std::string_view name);

}  // namespace bb
