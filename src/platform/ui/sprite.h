// Sprite: a picture for interface images, from a texture or drawn procedurally by name.
#pragma once

#include <string>

#include "platform/core/data_asset.h"
#include "platform/core/math.h"

namespace bb {

// A data asset; its name is what a procedural drawing looks up when there is no texture.
class Sprite : public DataAsset {
public:
    std::string texture;         // content path of a PNG; empty: drawn procedurally
    Vector2 size{100.f, 100.f};  // pixels
    Vector2 pivot{0.5f, 0.5f};
};

}  // namespace bb
