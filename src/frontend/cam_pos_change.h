// CamPosChange: the A key steps an animated camera through its four positions (development only).
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace bb {
class Animator;
class TypeRegistry;
}  // namespace bb

class CamPosChange : public bb::Behaviour {
public:
    bb::Ref<bb::Animator> ani;  // the animator on this object
    int idNum = 0;              // 0 … 3, sent as "CamPosId"

    void Awake() override;
    void Update() override;
};

void RegisterCamPosChange(bb::TypeRegistry& registry);
