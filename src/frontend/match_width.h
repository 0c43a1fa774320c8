// MatchWidth: fits a camera's view so a given width of the level fills the screen's width.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace bb {
class Camera;
class TypeRegistry;
}  // namespace bb

class MatchWidth : public bb::Behaviour {
public:
    float sceneWidth = 10.f;      // world units across the screen (orthographic camera)
    float horizontalFoV = 90.f;   // degrees across the screen (perspective camera)
    bb::Ref<bb::Camera> _camera;  // the camera on this object

    void Start() override;

    // Fits the camera to the current screen size (not redone when the screen changes later).
    void Recalculate();
    // Whether the camera is orthographic; takes the camera on this object when none is held.
    bool IsOrg();
};

void RegisterMatchWidth(bb::TypeRegistry& registry);
