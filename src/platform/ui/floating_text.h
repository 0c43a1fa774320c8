// FloatingTextDisplay: short texts that pop up at a world position or over a transform and rise.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bb {

class Transform;

// How the pops of one named style look and move.
struct FloatingTextStyle {
    std::string name;
    Color color = Color::White();
    int fontSize = 48;
    float lifetime = 1.f;   // seconds of game time before a pop vanishes
    float riseSpeed = 1.f;  // world units per second, straight up
    float fadeOut = 0.3f;   // seconds at the end of the life over which it fades
    Vector3 offset{0.f};    // added to the position it pops at
    float scale = 1.f;
};

// One live pop.
struct FloatingText {
    std::string text;
    std::string style;
    Vector3 position{0.f};  // where it is now (world)
    Color color;
    int fontSize = 0;
    float scale = 1.f;
    float age = 0.f;
    float lifetime = 0.f;
    float alpha() const;
    // Anchored pops follow their transform; once it is gone they stay where it was last seen.
    Ref<Transform> anchor;
    Vector3 base{0.f};    // the world point it rises from (the anchor's last position + offset)
    Vector3 offset{0.f};  // the style's offset from the anchor
    float rise = 0.f;     // world units per second
    float fadeOut = 0.f;
};

// Pops advance with the game's scaled time. Styles are designer data; "default" and "critical"
// exist from the start. An unknown style name falls back to "default" with a warning.
class FloatingTextDisplay : public Behaviour {
public:
    FloatingTextDisplay();

    std::vector<FloatingTextStyle> styles;

    void Show(std::string_view text, const Vector3& worldPosition,
              std::string_view style = "default");
    void Show(std::string_view text, Transform& anchor, std::string_view style = "default");
    // The live pops, oldest first.
    const std::vector<FloatingText>& pops() const { return pops_; }
    int popCount() const { return static_cast<int>(pops_.size()); }
    void Clear() { pops_.clear(); }
    const FloatingTextStyle* FindStyle(std::string_view name) const;

    void Update() override;

private:
    void Add(std::string_view text, const Vector3& at, Transform* anchor, std::string_view style);
    std::vector<FloatingText> pops_;
};

}  // namespace bb
