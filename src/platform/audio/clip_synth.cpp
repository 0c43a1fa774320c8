#include "platform/audio/clip_synth.h"

#include <map>
#include <utility>

#include <fmt/format.h>

namespace bb {
namespace {

struct Registered {
    std::string name;
    SynthRecipe recipe;
};

std::vector<Registered>& Recipes() {
    static std::vector<Registered> recipes;
    return recipes;
}

// What each sound made; a recipe registered again is made again.
std::map<std::string, std::vector<float>, std::less<>>& Made() {
    static std::map<std::string, std::vector<float>, std::less<>> made;
    return made;
}

}  // namespace

void RegisterSynthRecipe(const std::string& name, SynthRecipe recipe) {
    Made().erase(name);
    for (Registered& r : Recipes()) {
        if (r.name == name) {
            r.recipe = std::move(recipe);
            return;
        }
    }
    Recipes().push_back({name, std::move(recipe)});
}

std::vector<std::string> SynthNames() {
    std::vector<std::string> names;
    for (const Registered& r : Recipes()) names.push_back(r.name);
    return names;
}

Result<std::vector<float>> SynthesizeSamples(std::string_view name) {
    for (const Registered& r : Recipes()) {
        if (name != r.name)
            continue;
        // The same name always makes the same samples, so each sound is made once per process
        // (every level load asks for all of them; a music loop alone takes milliseconds).
        auto it = Made().find(name);
        if (it == Made().end()) {
            synth::Noise noise(synth::Seed(name));
            it = Made().emplace(r.name, r.recipe(noise)).first;
        }
        return it->second;
    }
    std::string known;
    for (const Registered& r : Recipes()) known += (known.empty() ? "" : ", ") + r.name;
    return Fail(fmt::format("no synthesised sound '{}' (known: {})", name,
                            known.empty() ? "none registered" : known));
}

}  // namespace bb
