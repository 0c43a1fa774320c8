/*
 * Turns a named style into live pops and moves them until they expire. Both Show overloads end in
 * Add, which copies the style's values into the pop, so later edits to the styles leave pops
 * already showing unchanged. Update then ages, places and removes them, while alpha is worked out
 * from the age whenever it is read.
 */
#include "platform/ui/floating_text.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace bb {

float FloatingText::alpha() const {
    if (fadeOut <= 0.f)
        return 1.f;
    // With a lifetime of 1 and a fadeOut of 0.3, age 0.85 gives 0.5; before age 0.7 the quotient
    // exceeds 1 and is clamped to opaque.
    return Clamp01((lifetime - age) / fadeOut);
}

FloatingTextDisplay::FloatingTextDisplay() {
    FloatingTextStyle normal;
    normal.name = "default";
    FloatingTextStyle critical;
    critical.name = "critical";
    critical.color = {1.f, 0.85f, 0.2f, 1.f};
    critical.fontSize = 64;
    critical.lifetime = 1.2f;
    critical.riseSpeed = 1.5f;
    critical.scale = 1.25f;
    styles = {normal, critical};
}

const FloatingTextStyle* FloatingTextDisplay::FindStyle(std::string_view name) const {
    for (const FloatingTextStyle& s : styles)
        if (s.name == name)
            return &s;
    return nullptr;
}

void FloatingTextDisplay::Show(std::string_view text, const Vector3& worldPosition,
                               std::string_view style) {
    Add(text, worldPosition, nullptr, style);
}

void FloatingTextDisplay::Show(std::string_view text, Transform& anchor, std::string_view style) {
    Add(text, anchor.position(), &anchor, style);
}

void FloatingTextDisplay::Add(std::string_view text, const Vector3& at, Transform* anchor,
                              std::string_view styleName) {
    const FloatingTextStyle* style = FindStyle(styleName);
    if (!style) {
        Log::Warning(fmt::format("FloatingTextDisplay '{}': no style '{}'; using \"default\"",
                                 gameObject() ? gameObject()->name() : std::string(), styleName));
        style = FindStyle("default");
    }
    static const FloatingTextStyle kFallback{"default"};
    if (!style)
        style = &kFallback;  // the designers removed "default" as well
    FloatingText pop;
    pop.text = std::string(text);
    pop.style = style->name;
    pop.color = style->color;
    pop.fontSize = style->fontSize;
    pop.scale = style->scale;
    pop.lifetime = style->lifetime;
    pop.rise = style->riseSpeed;
    // A fade longer than the life would start the pop half faded: 0.2 / 0.3 is only 0.67 at age 0.
    // Capped at the lifetime, it starts opaque.
    pop.fadeOut = std::min(style->fadeOut, style->lifetime);
    pop.offset = style->offset;
    pop.base = at + style->offset;
    pop.position = pop.base;
    pop.anchor.Reset(anchor);
    pops_.push_back(std::move(pop));
}

void FloatingTextDisplay::Update() {
    const float dt = Time::deltaTime();
    for (FloatingText& p : pops_) {
        p.age += dt;
        if (Transform* a = p.anchor.get())
            p.base = a->position() + p.offset;
        // Recomputed from the base and the whole age rather than added up per frame, so the rise
        // survives a base that follows its anchor: 1.5 units per second at age 0.4 is 0.6 above
        // it.
        p.position = p.base + Vector3{0.f, p.rise * p.age, 0.f};
    }
    pops_.erase(std::remove_if(pops_.begin(), pops_.end(),
                               [](const FloatingText& p) { return p.age >= p.lifetime; }),
                pops_.end());
}

}  // namespace bb
