/*
 * Stores each pose in local terms and derives the world pose on demand. Setters change the local
 * values and call MarkDirty, which flags the whole subtree; world getters call UpdateWorld, which
 * first brings the ancestors up to date and then caches the result. World setters convert their
 * input through the parent into local values. This works only if every pose or parent change ends
 * in MarkDirty, since UpdateWorld looks at nothing but the transform's own flag. Parent and child
 * pointers mirror each other and own nothing.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"

namespace bb {

Transform::~Transform() = default;

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Takes the first living child with a matching name at each level and never backtracks: with two
// children "a" of which only the second has "b", "a/b" gives null. An empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (!c->gameObject()->isDestroyed() && c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    // The loop ends before comparing a null pointer, so a null argument gives false.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other)
            return true;
    return false;
}

// Leaves the cached world pose stale; the caller has to call MarkDirty, as SetParent does.
void Transform::DetachFromParent() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_)
        return;
    // IsChildOf also accepts the transform itself, so this rejects parenting to itself as well as
    // to a descendant.
    if (newParent && newParent->IsChildOf(this))
        return;  // would make a cycle
    // The world pose is read while the old parent is still linked, because the getters go through
    // parent_.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(this);
    if (worldPositionStays) {
        if (newParent) {
            localPosition_ = newParent->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(newParent->rotation()) * wr);
            Vector3 ps = newParent->lossyScale();
            // Undoes the parent's scale per axis: world scale 6 under parent scale 2 gives local
            // 3. An axis where the parent has scale 0 gets 0 instead of a division by zero.
            localScale_ = {ps.x != 0.f ? ws.x / ps.x : 0.f, ps.y != 0.f ? ws.y / ps.y : 0.f,
                           ps.z != 0.f ? ws.z / ps.z : 0.f};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local pose was kept, because the same local values mean another world
    // pose under the new parent.
    MarkDirty();
    if (GameObject* go = gameObject())
        go->RefreshActiveInHierarchy();
}

int Transform::GetSiblingIndex() const {
    if (!parent_)
        return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_)
        return;
    // Sibling order affects which namesake Find returns, but not the pose, so nothing is marked
    // dirty.
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.push_back(this);
}

// Recurses even into transforms that are already dirty. Stopping there would leave version_
// unchanged, and a reader that compares poseVersion without asking for the world pose would miss
// the second change.
void Transform::MarkDirty() {
    dirty_ = true;
    ++version_;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty_)
        return;
    // The product applies scale first, then rotation, then translation: with position x = 5, scale
    // 2 and no rotation, local point x = 1 lands at 7.
    Matrix4 local = glm::translate(Matrix4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.f), localScale_);
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        // Rotation is carried separately because the matrix also contains scale. Normalizing keeps
        // rounding errors from building up along the chain.
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}
Vector3 Transform::localEulerAngles() const {
    return EulerAngles(localRotation_);
}
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    SetLocalRotation(Euler(degrees));
}

Vector3 Transform::position() const {
    if (!parent_)
        return localPosition_;
    UpdateWorld();
    // The fourth column of the matrix holds the translation.
    return Vector3(world_[3]);
}

Quaternion Transform::rotation() const {
    if (!parent_)
        return localRotation_;
    UpdateWorld();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    if (!parent_)
        return localScale_;
    // A per-axis product up the chain, not cached. It ignores rotation, so a rotated child under
    // an unevenly scaled parent gets only an approximation.
    Vector3 ps = parent_->lossyScale();
    return ps * localScale_;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(const Quaternion& q) {
    // Solves parent rotation * local = q for the local part: under a parent turned 30 degrees
    // about an axis, a target of 90 about the same axis stores 60.
    localRotation_ =
        glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * glm::normalize(q) : q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::eulerAngles() const {
    return EulerAngles(rotation());
}
void Transform::SetEulerAngles(const Vector3& degrees) {
    SetRotation(Euler(degrees));
}

const Matrix4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}
Matrix4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::forward() const {
    return rotation() * vec3::forward;
}
Vector3 Transform::up() const {
    return rotation() * vec3::up;
}
Vector3 Transform::right() const {
    return rotation() * vec3::right;
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 dir = worldPoint - position();
    // A point closer than about 1e-6 units gives no usable direction, so the current rotation is
    // kept.
    if (glm::dot(dir, dir) < 1e-12f)
        return;
    SetRotation(LookRotation(dir, worldUp));
}
void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.position(), worldUp);
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    Quaternion q = Euler(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes, on the left about the world
    // axes.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    Quaternion q = AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Translate(const Vector3& delta, Space space) {
    // TransformDirection applies rotation without scale, so a delta of length 1 moves one world
    // unit even on an object scaled by 2.
    if (space == Space::Self)
        SetPosition(position() + TransformDirection(delta));
    else
        SetPosition(position() + delta);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Needs an invertible matrix, so no axis in the chain may have scale 0. SetPosition relies on
    // this for the parent.
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const {
    return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}

// Compare for inequality with a remembered value; one call can raise it by more than one, as
// SetPositionAndRotation does.
std::uint64_t Transform::poseVersion() const {
    return version_;
}

}  // namespace bb
