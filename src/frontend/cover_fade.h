// CoverFade: fades a tall model (the farmer) while it stands in front of something the player
// looks for, so that what lies just behind it stays in sight under a camera that looks down at
// an angle.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace bb {
class ModelRenderer;
class TypeRegistry;
}  // namespace bb

// Every frame: the screen box of the model (its world bounds) is worked out through the main
// camera; when an active object of one of
// `tags` lies farther from the camera than the object and its position falls in that box, the
// model fades towards `coveringAlpha`, else back to 1, at `fadeSpeed` alpha per second of real
// time (so it also eases while the game is paused).
class CoverFade : public bb::Behaviour {
public:
    bb::Ref<bb::ModelRenderer> model;
    std::vector<std::string> tags;
    float coveringAlpha = 0.12f;
    float fadeSpeed = 6.f;

    void LateUpdate() override;
    // Whether the model covers something of `tags` now.
    bool Covering() const;
};

void RegisterCoverFade(bb::TypeRegistry& registry);
