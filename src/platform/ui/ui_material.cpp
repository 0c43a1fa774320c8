/*
 * Keeps shader properties in a list searched by exact name from the front, so with duplicates the
 * first entry is the one read and written.
 */
#include "platform/ui/ui_material.h"

namespace bb {

bool UiMaterial::HasFloat(std::string_view name) const {
    for (const UiMaterialFloat& f : floats)
        if (f.name == name)
            return true;
    return false;
}

float UiMaterial::GetFloat(std::string_view name, float fallback) const {
    for (const UiMaterialFloat& f : floats)
        if (f.name == name)
            return f.value;
    return fallback;
}

void UiMaterial::SetFloat(std::string_view name, float value) {
    for (UiMaterialFloat& f : floats) {
        if (f.name == name) {
            f.value = value;
            return;
        }
    }
    // Reached for a new name; from here on HasFloat is true for it.
    floats.push_back({std::string(name), value});
}

}  // namespace bb
