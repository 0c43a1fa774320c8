/*
 * Picks the main camera, builds the view and projection matrices and converts points between
 * world, viewport and screen. World points go through both matrices to the viewport and are then
 * scaled to pixels; the way back is computed directly from the field of view or orthographic size,
 * and screen rays are built on it. Both directions share the pixel size, aspect and transform, so
 * a change to one must be matched in the other.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/render/screen.h"

namespace bb {

Camera* Camera::main() {
    if (!Runtime::HasCurrent())
        return nullptr;
    Camera* first = nullptr;
    for (Camera* c : Runtime::Current().scenes().FindObjectsOfType<Camera>()) {
        if (!c->isActiveAndEnabled())
            continue;
        if (c->CompareTag("MainCamera"))
            return c;
        // Just remembered, since a tagged camera may still follow in the list.
        if (!first)
            first = c;
    }
    return first;
}

void Camera::SetFieldOfView(float degrees) {
    // Keeps the angle off 0 and 180 degrees, where the tangent of its half is zero or unbounded
    // and the projection breaks down.
    fieldOfView_ = Clamp(degrees, 0.01f, 179.f);
}

int Camera::pixelWidth() const {
    // Width and height fall back to the screen separately, for zero or negative values.
    return pixelWidth_ > 0 ? pixelWidth_ : Screen::width();
}
int Camera::pixelHeight() const {
    return pixelHeight_ > 0 ? pixelHeight_ : Screen::height();
}

void Camera::SetPixelSize(int width, int height) {
    pixelWidth_ = width;
    pixelHeight_ = height;
}

float Camera::aspect() const {
    if (aspect_ > 0.f)
        return aspect_;
    // The max avoids a division by zero when the height is 0.
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Built from position and rotation alone, so the transform's scale doesn't affect the view.
    Matrix4 pose = glm::translate(Matrix4(1.f), t->position()) * glm::mat4_cast(t->rotation());
    // Our forward is +z; the graphics API looks down −z.
    return glm::scale(Matrix4(1.f), Vector3(1.f, 1.f, -1.f)) * glm::inverse(pose);
}

Matrix4 Camera::ProjectionMatrixFor(float a) const {
    if (orthographic_) {
        // Half the view height: size 5 with aspect 2 shows 20 by 10 world units.
        float h = orthographicSize_;
        return glm::ortho(-h * a, h * a, -h, h, near_, far_);
    }
    return glm::perspective(fieldOfView_ * kDeg2Rad, a, near_, far_);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 eye = worldToCameraMatrix() * Vector4(world, 1.f);
    Vector4 clip = projectionMatrix() * eye;
    // In perspective, w is the depth and reaches zero in the camera's own plane. It is then
    // replaced by a tiny value of the same sign, giving huge but finite coordinates.
    float w = clip.w;
    if (std::fabs(w) < 1e-7f)
        w = w < 0.f ? -1e-7f : 1e-7f;
    // Maps -1..1 to 0..1, so the centre 0 becomes 0.5. Eye z is negative in front of the camera,
    // hence the sign change.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    float nx = screen.x / static_cast<float>(pixelWidth()) * 2.f - 1.f;
    float ny = screen.y / static_cast<float>(pixelHeight()) * 2.f - 1.f;
    // In perspective the half height grows with depth: at 60 degrees and z = 10 it is about 5.77.
    // In orthographic views it is constant.
    float halfH =
        orthographic_ ? orthographicSize_ : screen.z * std::tan(fieldOfView_ * kDeg2Rad * 0.5f);
    Vector3 local{nx * halfH * aspect(), ny * halfH, screen.z};
    const Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    Ray ray;
    ray.origin = ScreenToWorldPoint({screen.x, screen.y, near_});
    if (orthographic_) {
        ray.direction = transform()->forward();
    } else {
        // A second point on the same pixel, one unit deeper; the difference gives the direction.
        // Orthographic rays are parallel and need no such step.
        Vector3 far = ScreenToWorldPoint({screen.x, screen.y, near_ + 1.f});
        ray.direction = glm::normalize(far - ray.origin);
    }
    return ray;
}

// Copies the view settings but not the transform, so the pose stays. A new setting has to be added
// here as well.
void Camera::CopyFrom(const Camera& o) {
    orthographic_ = o.orthographic_;
    fieldOfView_ = o.fieldOfView_;
    orthographicSize_ = o.orthographicSize_;
    near_ = o.near_;
    far_ = o.far_;
    aspect_ = o.aspect_;
    pixelWidth_ = o.pixelWidth_;
    pixelHeight_ = o.pixelHeight_;
    background_ = o.background_;
}

}  // namespace bb
