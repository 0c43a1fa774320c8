// ChickUI: a decorative chick on a menu screen that walks its panel and may give coins when tapped.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bb {
class Image;
class RectTransform;
class Sprite;
class Transform;
class TypeRegistry;
}  // namespace bb

// Walks to a random spot of its panel (a tween), waits 1–4 s, walks on; its picture faces the way
// it walks. A tap gives 2 coins 7.5 % of the time and shows an emoji most other times.
class ChickUI : public bb::Behaviour {
public:
    bb::Vector3 target{0.f};  // destination in the parent's local space
    float speed = 200.f;      // local units per second
    float nextWaypointDistance = 0.05f;
    bb::Ref<bb::Transform> chickGFX;
    bb::Ref<bb::Image> coinIcon, heartIcon, emojiIcon;
    std::vector<bb::Sprite*> emojiSprites;

    void Start() override;
    void FixedUpdate() override;
    // The panel to roam; without one the chick keeps to a small strip near where it stands.
    void SetTarget(bb::RectTransform* r);
    void UpdateTarget();
    // The tap reaction (bound to the chick's button).
    void ChangeColor();

    bool waiting() const { return waiting_; }
    bb::RectTransform* roamingPanel() const { return rt_.get(); }

private:
    void ShowFor(const bb::Ref<bb::Image>& icon);

    float x_ = 0.f, y_ = 0.f;
    bool waiting_ = false;
    bb::Ref<bb::RectTransform> rt_;
};

void RegisterChickUI(bb::TypeRegistry& registry);
