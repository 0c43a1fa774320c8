/*
 * Per-frame helpers that set their own object's rotation, and in one case its position, from
 * another object, the camera or the clock. They keep no link to each other; those that need a
 * target do nothing while it is unset.
 */
#include "frontend/view_helpers.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/camera.h"

void LookAt::Update() {
    if (!objectToLookAt)
        return;
    bb::Transform* self = transform();
    // LookAt takes a point, so the target's forward is added to this object's own position; only
    // the direction is copied, not the place.
    self->LookAt(self->position() + objectToLookAt->transform()->forward());
}

void UIEffectCamera::Start() {
    _cam = bb::Camera::main();
}

void UIEffectCamera::Update() {
    if (!_cam)
        return;
    bb::Transform* self = transform();
    const bb::Vector3 away = self->position() - _cam->transform()->position();
    // Closer than about 0.000001 units there is no usable direction, so the last rotation stays.
    if (glm::dot(away, away) < 1e-12f)
        return;
    self->SetRotation(bb::LookRotation(away, bb::vec3::up));
}

void SetTransfromUpdate::Start() {
    if (!setTo)
        return;
    // At x = 5 with setTo at x = 2 the offset is 3, kept from then on. Without useOffset the
    // preset offsets apply.
    if (useOffset) {
        offset = transform()->position() - setTo->position();
        rotAngle = transform()->eulerAngles() - setTo->eulerAngles();
    }
    Apply();
}

void SetTransfromUpdate::Update() {
    Apply();
}

void SetTransfromUpdate::Apply() {
    if (!setTo)
        return;
    if (followTransform)
        transform()->SetPosition(setTo->position() + offset);
    transform()->SetEulerAngles(setTo->eulerAngles() + rotAngle);
}

void SunRotate::Update() {
    // The default 0.7 gives 252 degrees per second.
    transform()->Rotate(bb::vec3::right, speed * 360.f * bb::Time::deltaTime());
}

void RegisterViewHelpers(bb::TypeRegistry& r) {
    r.Class<LookAt, bb::Behaviour>("LookAt").Field("objectToLookAt", &LookAt::objectToLookAt);
    r.Class<UIEffectCamera, bb::Behaviour>("UIEffectCamera").Field("_cam", &UIEffectCamera::_cam);
    r.Class<SetTransfromUpdate, bb::Behaviour>("SetTransfromUpdate")
        .Field("setTo", &SetTransfromUpdate::setTo)
        .Field("useOffset", &SetTransfromUpdate::useOffset)
        .Field("offset", &SetTransfromUpdate::offset)
        .Field("rotAngle", &SetTransfromUpdate::rotAngle)
        .Field("followTransform", &SetTransfromUpdate::followTransform);
    r.Class<SunRotate, bb::Behaviour>("SunRotate").Field("speed", &SunRotate::speed);
}
