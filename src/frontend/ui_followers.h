// Interface pieces tied to the world or to a gauge: labels that follow world objects on screen,
// and the liquid gauges that draw a "_Progress" float.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace bb {
class Camera;
class Graphic;
class Renderer;
class Template;
class Text;
class TypeRegistry;
}  // namespace bb

// Puts a copy of UiObject on the first canvas and keeps it over this object on screen.
class WorldSpaceUI : public bb::Behaviour {
public:
    bb::Template* UiObject = nullptr;
    bb::Ref<bb::GameObject> obj;
    bool targetActive = true;  // the label shows and hides with this object

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Puts a copy of a text template on the first canvas and keeps it over this object as mainCam
// sees it.
class FloatUI : public bb::Behaviour {
public:
    bb::Template* textObjectTemplate = nullptr;
    bb::Ref<bb::Text> textObj;
    bb::Ref<bb::Camera> mainCam;

    void Start() override;
    void Update() override;
};

// A world gauge that sloshes: "_Progress" = |sin(time × DelayCoef)|.
class LiquidProgressController : public bb::Behaviour {
public:
    bb::Ref<bb::Renderer> LiquidRenderer;
    float AccumulatedTime = 0.f;
    float DelayCoef = 0.5f;

    void Update() override;
};

// An interface gauge whose "_Progress" eases to each value given to Fill. The material is shared:
// on creation it takes this gauge's own progress, so a screen shown again starts where its gauge
// starts, not where the last one stopped.
class LiquidProgressControllerUI : public bb::Behaviour {
public:
    bb::Ref<bb::Graphic> LiquidRenderer;
    float progress = 0.f;
    float animationDuration = 0.5f;

    void Awake() override;
    void Fill(float f);

private:
    bb::Tween tween_;  // the ease still running (a new value takes over from it)
};

void RegisterUiFollowers(bb::TypeRegistry& registry);
