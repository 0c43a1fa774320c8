// Transform: a game object's place in the hierarchy and its local and world pose.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bb {

class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view path) const;  // "a/b/c" below this transform
    Transform* root();
    bool IsChildOf(const Transform* other) const;  // true for itself too
    // Re-parents; keeps the world pose when worldPositionStays (the default), else the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetAsLastSibling();

    // Local pose.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;

    Vector3 forward() const;
    Vector3 up() const;
    Vector3 right() const;
    // Turns the forward axis towards the point, keeping up as close to worldUp as possible.
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = vec3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = vec3::up);
    enum class Space { Self, World };
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void Translate(const Vector3& delta, Space space = Space::Self);

    Vector3 TransformPoint(const Vector3& localPoint) const;
    Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
    Vector3 TransformDirection(const Vector3& localDirection) const;
    Vector3 InverseTransformDirection(const Vector3& worldDirection) const;

    // Increases whenever the world pose of this transform changes (its own or a parent's move).
    std::uint64_t poseVersion() const;

private:
    friend class GameObject;
    friend class Runtime;
    void MarkDirty();
    void UpdateWorld() const;
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.f};
    Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
    Vector3 localScale_{1.f};

    mutable bool dirty_ = true;
    mutable Matrix4 world_{1.f};
    mutable Quaternion worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable std::uint64_t version_ = 1;
};

}  // namespace bb
