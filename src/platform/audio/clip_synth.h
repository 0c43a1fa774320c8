// Clip synthesis: the game's sounds made at load from oscillators, envelopes and noise.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/result.h"

namespace bb {

class AudioClip;

// Every synthesised clip is mono at this rate.
inline constexpr int kSynthFrequency = 44100;

// The sounds the synthesiser knows: "chirp", "peck", "pop", "coin", "whoosh", "splash", "win",
// "lose" and "music" (a loop whose last sample runs on into its first).
const std::vector<std::string>& SynthNames();

// The mono samples of a named sound, peaking below full scale; the same name always gives the
// same samples. Fails, naming the known sounds, for any other name.
Result<std::vector<float>> SynthesizeSamples(std::string_view name);

}  // namespace bb
