// UiMaterial: a shared look for interface graphics — a shader by name and its float properties.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/data_asset.h"
#include "platform/core/math.h"

namespace bb {

struct UiMaterialFloat {
    std::string name;
    float value = 0.f;
};

// Shaders the interface painter knows:
//   ""        the graphic as it is.
//   "liquid"  the image filled from the bottom to "_Progress" (0–1) with `color`, its surface
//             rippling, over the image's own colour.
class UiMaterial : public DataAsset {
public:
    std::string shader;
    Color color = Color::White();
    std::vector<UiMaterialFloat> floats;

    bool HasFloat(std::string_view name) const;
    float GetFloat(std::string_view name, float fallback = 0.f) const;
    void SetFloat(std::string_view name, float value);
};

}  // namespace bb
