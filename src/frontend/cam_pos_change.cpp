/*
 * Steps a position index on a key press in development runs and passes it to the object's animator
 * as an integer parameter.
 */
#include "frontend/cam_pos_change.h"

#include "frontend/dev_mode.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/reflect/type_registry.h"

namespace {
constexpr int kLastPosition = 3;
}

void CamPosChange::Awake() {
    ani = GetComponent<bb::Animator>();
    idNum = 0;
}

void CamPosChange::Update() {
    // Used while laying out levels; players never get the keyboard switch.
    if (!DevMode::enabled)
        return;
    if (!bb::Input::GetKeyDown(bb::Key::A))
        return;
    // Wraps past the last position: 2 becomes 3, and 3 goes back to 0.
    idNum = idNum + 1 > kLastPosition ? 0 : idNum + 1;
    if (ani)
        ani->SetInteger("CamPosId", idNum);
}

void RegisterCamPosChange(bb::TypeRegistry& r) {
    r.Class<CamPosChange, bb::Behaviour>("CamPosChange")
        .Field("ani", &CamPosChange::ani)
        .Field("idNum", &CamPosChange::idNum);
}
