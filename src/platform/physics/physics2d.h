// 2D colliders in interface space (the x and y of the transform) and circle-overlap queries.
//
// No simulation: the colliders only answer Physics2D's queries, while they are enabled and their
// game object is active. Scale and the rotation about z are taken into account.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bb {

class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Centre of the shape relative to the transform, in local units.
    const Vector2& offset() const { return offset_; }
    void SetOffset(const Vector2& value) { offset_ = value; }

    // Whether the shape and the circle share at least one point.
    virtual bool OverlapsCircle(const Vector2& point, float radius) const = 0;
    // The shape's centre in world space.
    Vector2 worldCenter() const;

protected:
    Collider2D() = default;
    // Rotation about z (radians) and absolute x, y scale of the transform.
    float WorldAngle() const;
    Vector2 WorldScale() const;

private:
    void OnActiveChanged(bool nowActive) final;
    void Refresh();

    Vector2 offset_{0.f};
    bool enabled_ = true;
    bool active_ = false;
    bool listed_ = false;
};

class BoxCollider2D final : public Collider2D {
public:
    const Vector2& size() const { return size_; }
    void SetSize(const Vector2& value) { size_ = value; }
    bool OverlapsCircle(const Vector2& point, float radius) const override;

private:
    Vector2 size_{1.f};
};

class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float value) { radius_ = value; }
    bool OverlapsCircle(const Vector2& point, float radius) const override;

private:
    float radius_ = 0.5f;
};

struct Physics2D {
    // The first collider (in creation order) overlapping the circle, or nullptr.
    static Collider2D* OverlapCircle(const Vector2& point, float radius,
                                     LayerMask mask = LayerMask::Everything());
    // Every collider overlapping the circle, in creation order.
    static std::vector<Collider2D*> OverlapCircleAll(const Vector2& point, float radius,
                                                     LayerMask mask = LayerMask::Everything());
};

}  // namespace bb
