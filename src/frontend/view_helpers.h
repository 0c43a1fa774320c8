// Small view helpers: billboards, a facing copy, a transform follower and a turning sun.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace bb {
class Camera;
class TypeRegistry;
}  // namespace bb

// Every frame: faces the same way as objectToLookAt.
class LookAt : public bb::Behaviour {
public:
    bb::Ref<bb::GameObject> objectToLookAt;

    void Update() override;
};

// Every frame: turns so its forward points away from the main camera (a world-space sign that
// always reads square to the screen).
class UIEffectCamera : public bb::Behaviour {
public:
    bb::Ref<bb::Camera> _cam;  // the main camera, taken on the first frame

    void Start() override;
    void Update() override;
};

// Every frame: keeps its pose tied to setTo's by a position offset and an Euler-angle offset.
class SetTransfromUpdate : public bb::Behaviour {
public:
    bb::Ref<bb::Transform> setTo;
    bool useOffset = false;  // on the first frame, take both offsets from the current poses
    bb::Vector3 offset{0.f};
    bb::Vector3 rotAngle{0.f};    // Euler degrees
    bool followTransform = true;  // off: copy the rotation only

    void Start() override;
    void Update() override;

private:
    void Apply();
};

// Every frame: turns about its own x axis, `speed` turns per second of game time.
class SunRotate : public bb::Behaviour {
public:
    float speed = 0.7f;

    void Update() override;
};

void RegisterViewHelpers(bb::TypeRegistry& registry);
