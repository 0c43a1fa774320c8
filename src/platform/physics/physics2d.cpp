/*
 * Answers circle-overlap queries against a shared list of 2D colliders. Refresh adds or removes a
 * collider as its enabled, active or destroyed state changes, and the queries walk the list,
 * testing the layer before the shape. Position, scale and angle are read from the transform during
 * each query, so moving a collider needs no update here.
 */
#include "platform/physics/physics2d.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace bb {
namespace {

// Active, enabled 2D colliders, kept in creation order.
std::vector<Collider2D*>& Listed() {
    // The list holds plain pointers and owns nothing, so a collider must be taken out before its
    // memory goes; the destructor does this if it is still listed.
    static std::vector<Collider2D*> list;
    return list;
}

bool ByCreation(const Collider2D* a, const Collider2D* b) {
    return a->InstanceId() < b->InstanceId();
}

Vector2 Rotate(const Vector2& v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

Collider2D::~Collider2D() {
    if (listed_) {
        auto& list = Listed();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void Collider2D::SetEnabled(bool value) {
    if (enabled_ == value)
        return;
    enabled_ = value;
    Refresh();
}

void Collider2D::OnActiveChanged(bool nowActive) {
    active_ = nowActive;
    Refresh();
}

void Collider2D::Refresh() {
    bool want = active_ && enabled_ && !isDestroyed();
    if (want == listed_)
        return;
    listed_ = want;
    auto& list = Listed();
    // Inserting at the upper bound keeps the list sorted by id, which the search itself relies on
    // and which gives the queries their order.
    if (want)
        list.insert(std::upper_bound(list.begin(), list.end(), this, ByCreation), this);
    else
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

float Collider2D::WorldAngle() const {
    // The angle is that of the turned x axis as seen in the xy plane.
    Vector3 x = transform()->rotation() * vec3::right;
    return std::atan2(x.y, x.x);
}

Vector2 Collider2D::WorldScale() const {
    Vector3 s = glm::abs(transform()->lossyScale());
    return {s.x, s.y};
}

Vector2 Collider2D::worldCenter() const {
    Vector3 p = transform()->position();
    // The offset is scaled before it is turned, so the scale acts along the shape's own axes.
    return Vector2(p.x, p.y) + Rotate(offset_ * WorldScale(), WorldAngle());
}

bool BoxCollider2D::OverlapsCircle(const Vector2& point, float radius) const {
    float angle = WorldAngle();
    Vector2 half = glm::abs(size_) * 0.5f * WorldScale();
    // The circle's centre in the box's own frame, then the nearest point of the box to it.
    Vector2 local = Rotate(point - worldCenter(), -angle);
    // A centre inside the box is its own nearest point, so the distance is 0. With half sizes (1,
    // 1), a centre at (3, 0) has (1, 0) nearest and is reached from radius 2.
    Vector2 nearest = glm::clamp(local, -half, half);
    Vector2 d = local - nearest;
    return glm::dot(d, d) <= radius * radius;
}

bool CircleCollider2D::OverlapsCircle(const Vector2& point, float radius) const {
    Vector2 s = WorldScale();
    // Adding the radii reduces the test to a point against one larger circle; touching counts as
    // overlap.
    float r = std::abs(radius_) * std::max(s.x, s.y) + radius;
    Vector2 d = point - worldCenter();
    return glm::dot(d, d) <= r * r;
}

Collider2D* Physics2D::OverlapCircle(const Vector2& point, float radius, LayerMask mask) {
    for (Collider2D* c : Listed())
        if (mask.Contains(c->gameObject()->layer()) && c->OverlapsCircle(point, radius))
            return c;
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(const Vector2& point, float radius,
                                                     LayerMask mask) {
    std::vector<Collider2D*> out;
    for (Collider2D* c : Listed())
        if (mask.Contains(c->gameObject()->layer()) && c->OverlapsCircle(point, radius))
            out.push_back(c);
    return out;
}

}  // namespace bb
