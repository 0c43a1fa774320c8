// Camera: the view the scene is drawn from (perspective or orthographic) and its projections.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/render_types.h"

namespace bb {

struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Looks along its transform's forward (+z), with its up as the screen's up. Screen points are in
// pixels from the bottom-left corner of the screen the camera draws to.
class Camera final : public Behaviour {
public:
    Camera() { RegisterRenderComponents(); }

    // The first enabled camera tagged "MainCamera" in the loaded scenes, else the first enabled
    // camera; nullptr when there is none.
    static Camera* main();

    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool value) { orthographic_ = value; }
    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void SetFieldOfView(float degrees);
    float orthographicSize() const { return orthographicSize_; }  // half the view height
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    float nearClipPlane() const { return near_; }
    float farClipPlane() const { return far_; }
    void SetNearClipPlane(float d) { near_ = d; }
    void SetFarClipPlane(float d) { far_ = d; }
    const Color& backgroundColor() const { return background_; }
    void SetBackgroundColor(const Color& c) { background_ = c; }

    // The pixel size of what the camera draws to: the screen unless set (the render system sets
    // it to its target each frame).
    int pixelWidth() const;
    int pixelHeight() const;
    void SetPixelSize(int width, int height);
    // Width ÷ height: taken from the pixel size unless set explicitly.
    float aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_ = 0.f; }

    // World → camera space (x right, y up, z towards the viewer, as the graphics API expects).
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const { return ProjectionMatrixFor(aspect()); }
    // The projection for a target of another shape (captures at a size of their own).
    Matrix4 ProjectionMatrixFor(float aspect) const;

    // (x, y) in pixels from the bottom-left; z = distance in front of the camera in world units
    // (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // (x, y) in 0–1 from the bottom-left; z as above.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // The point at screen (x, y) that lies z world units in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // The ray from the near plane through screen point (x, y).
    Ray ScreenPointToRay(const Vector2& screen) const;

    void CopyFrom(const Camera& other);

private:
    bool orthographic_ = false;
    float fieldOfView_ = 60.f;
    float orthographicSize_ = 5.f;
    float near_ = 0.3f;
    float far_ = 1000.f;
    float aspect_ = 0.f;  // 0: from the pixel size
    int pixelWidth_ = 0;  // 0: the screen's
    int pixelHeight_ = 0;
    Color background_{0.53f, 0.76f, 0.92f, 1.f};
};

}  // namespace bb
