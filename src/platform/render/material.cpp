/*
 * Stores the main colour in its own field and other colours and floats in vectors of name-value
 * pairs, searched from the front. The named setters overwrite a matching entry or append one, so a
 * name occurs at most once per list, and the getters return a default on a miss. The alpha and
 * glow values are worked out from these on each call.
 */
#include "platform/render/material.h"

#include <algorithm>

namespace bb {
namespace {

constexpr std::string_view kMainColor = "_Color";

// V deduces to a const or a mutable vector, so getters and setters share one search; a miss gives
// list.end().
template <typename V>
auto FindByName(V& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
}

}  // namespace

bool Material::HasColor(std::string_view name) const {
    return name == kMainColor || FindByName(colors_, name) != colors_.end();
}

Color Material::GetColor(std::string_view name) const {
    if (name == kMainColor)
        return color_;
    auto it = FindByName(colors_, name);
    return it == colors_.end() ? Color::Black() : it->second;
}

void Material::SetColor(std::string_view name, const Color& color) {
    if (name == kMainColor) {
        color_ = color;
        return;
    }
    auto it = FindByName(colors_, name);
    if (it == colors_.end())
        colors_.emplace_back(std::string(name), color);
    else
        it->second = color;
}

bool Material::HasFloat(std::string_view name) const {
    return FindByName(floats_, name) != floats_.end();
}

float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = FindByName(floats_, name);
    return it == floats_.end() ? fallback : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
    auto it = FindByName(floats_, name);
    if (it == floats_.end())
        floats_.emplace_back(std::string(name), value);
    else
        it->second = value;
}

// Clamped after multiplying: a colour alpha of 0.8 with "_Alpha" 0.5 gives 0.4, while with
// "_Alpha" 2 the product 1.6 becomes 1.
float Material::EffectiveAlpha() const {
    return Clamp01(color_.a * GetFloat("_Alpha", 1.f));
}

float Material::Glow() const {
    return Clamp01(GetFloat("_Glow", 0.f));
}

}  // namespace bb
