/*
 * Keeps canvas labels over world objects and drives the "_Progress" float of gauge materials. Both
 * label classes work alike: Start puts a copy of a template on the first canvas, and Update
 * projects this object's world position through a camera and moves the copy there. The world gauge
 * writes a new value every frame, while the interface gauge writes its start value in Awake and
 * then changes it through a tween when Fill is called. Missing references are skipped, so a part
 * that is not set up does nothing.
 */
#include "frontend/ui_followers.h"

#include <cmath>

#include "platform/content/template.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_material.h"

namespace {

// Null when the scene has no canvas; the Start methods then make no label and their Update methods
// have nothing to move.
bb::Transform* FirstCanvas() {
    bb::Canvas* canvas = bb::FindObjectOfType<bb::Canvas>();
    return canvas ? canvas->transform() : nullptr;
}

// Moves an interface object so its pivot sits on the camera's view of a world point.
void PlaceOver(bb::GameObject& label, const bb::Camera& camera, const bb::Vector3& world) {
    // Only x and y are used for placing; an object without a RectTransform stays where it is.
    const bb::Vector3 screen = camera.WorldToScreenPoint(world);
    if (auto* rect = label.GetComponent<bb::RectTransform>())
        rect->SetScreenPosition({screen.x, screen.y});
}

}  // namespace

// ---- WorldSpaceUI -----------------------------------------------------------------------------

void WorldSpaceUI::Start() {
    bb::Transform* canvas = FirstCanvas();
    if (!UiObject || !canvas)
        return;
    obj = UiObject->Instantiate(canvas);
}

void WorldSpaceUI::Update() {
    // The main camera is looked up every frame, so a change of main camera is followed. FloatUI
    // uses its own mainCam field instead.
    bb::Camera* camera = bb::Camera::main();
    if (obj && camera)
        PlaceOver(*obj, *camera, transform()->position());
}

void WorldSpaceUI::OnEnable() {
    // obj is empty until Start has made the label, so an enable that comes before Start passes
    // through here without effect.
    if (targetActive && obj)
        obj->SetActive(true);
}

void WorldSpaceUI::OnDisable() {
    if (targetActive && obj)
        obj->SetActive(false);
}

// ---- FloatUI ----------------------------------------------------------------------------------

void FloatUI::Start() {
    bb::Transform* canvas = FirstCanvas();
    if (!textObjectTemplate || !canvas)
        return;
    // Only the Text component is kept; Update reaches the label's object through it.
    if (bb::GameObject* made = textObjectTemplate->Instantiate(canvas))
        textObj = made->GetComponent<bb::Text>();
}

void FloatUI::Update() {
    if (textObj && mainCam)
        PlaceOver(*textObj->gameObject(), *mainCam, transform()->position());
}

// ---- Liquid gauges ----------------------------------------------------------------------------

void LiquidProgressController::Update() {
    // Summing scaled steps, rather than scaling a total, keeps the level from jumping when
    // DelayCoef changes. At 0.5 the gauge is full after about 3.14 s and empty again after about
    // 6.28 s.
    AccumulatedTime += bb::Time::deltaTime() * DelayCoef;
    if (LiquidRenderer)
        LiquidRenderer->material().SetFloat("_Progress", std::abs(std::sin(AccumulatedTime)));
}

void LiquidProgressControllerUI::Awake() {
    if (LiquidRenderer && LiquidRenderer->material)
        LiquidRenderer->material->SetFloat("_Progress", progress);
}

void LiquidProgressControllerUI::Fill(float f) {
    if (!LiquidRenderer || !LiquidRenderer->material)
        return;
    bb::UiMaterial* material = LiquidRenderer->material;
    // The old ease is stopped first, or two eases would write the same float. The new one starts
    // from the material's present value: a Fill(1) cut short at 0.4 by Fill(0.2) eases from 0.4
    // down to 0.2. The callback holds a plain pointer, so the material must outlive the ease.
    tween_.Cancel();
    tween_ = bb::Runtime::Current().tweens().To(
        material->GetFloat("_Progress"), f, animationDuration,
        [material](float v) { material->SetFloat("_Progress", v); });
    // progress holds the target at once, while the material is still on its way there.
    progress = f;
}

void RegisterUiFollowers(bb::TypeRegistry& r) {
    r.Class<WorldSpaceUI, bb::Behaviour>("WorldSpaceUI")
        .Field("UiObject", &WorldSpaceUI::UiObject)
        .Field("obj", &WorldSpaceUI::obj)
        .Field("targetActive", &WorldSpaceUI::targetActive);
    r.Class<FloatUI, bb::Behaviour>("FloatUI")
        .Field("textObjectTemplate", &FloatUI::textObjectTemplate)
        .Field("textObj", &FloatUI::textObj)
        .Field("mainCam", &FloatUI::mainCam);
    r.Class<LiquidProgressController, bb::Behaviour>("LiquidProgressController")
        .Field("LiquidRenderer", &LiquidProgressController::LiquidRenderer)
        .Field("AccumulatedTime", &LiquidProgressController::AccumulatedTime)
        .Field("DelayCoef", &LiquidProgressController::DelayCoef);
    r.Class<LiquidProgressControllerUI, bb::Behaviour>("LiquidProgressControllerUI")
        .Field("LiquidRenderer", &LiquidProgressControllerUI::LiquidRenderer)
        .Field("progress", &LiquidProgressControllerUI::progress)
        .Field("animationDuration", &LiquidProgressControllerUI::animationDuration)
        .Operation("Fill", &LiquidProgressControllerUI::Fill);
}
