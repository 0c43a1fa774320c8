// SeasonLook: dresses the play field for a level's season (ground colour and pattern, fences).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bb {
class TypeRegistry;
}

// Sits on a level's scenery template (LevelSO.levelTemplate). On its first frame it colours the
// play scene's grass, sets its pattern (soft patches, mown stripes: 0 … 1 each) and swaps the model
// of every fence the level placed; the props of the season are the template's own children.
class SeasonLook : public bb::Behaviour {
public:
    bb::Color groundColor{0.49f, 0.75f, 0.35f, 1.f};
    float groundPatches = 0.f;
    float groundStripes = 0.f;
    std::string groundPath = "Ground/Grass";  // the object whose mesh is the field's ground
    std::string fenceModel;                   // empty: the fences keep their model

    void Start() override;
};

void RegisterSeasonLook(bb::TypeRegistry& registry);
