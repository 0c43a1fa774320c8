/*
 * Restyles objects that are already in the scene, once, when Start runs: first the ground found by
 * path, then the fence renderers found by type.
 */
#include "frontend/season_look.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_renderer.h"

namespace {
constexpr const char* kFenceModel = "fence";
}

void SeasonLook::Start() {
    // A missing ground is only logged and a ground without a MeshRenderer is passed over quietly;
    // in both cases the fences are still handled.
    if (bb::GameObject* ground = bb::FindGameObject(groundPath)) {
        if (auto* mesh = ground->GetComponent<bb::MeshRenderer>()) {
            mesh->SetColor(groundColor);
            mesh->SetPatches(groundPatches);
            mesh->SetStripes(groundStripes);
        }
    } else {
        bb::Log::Warning("SeasonLook: no ground object '" + groundPath + "'");
    }
    if (fenceModel.empty())
        return;
    // The search is not limited to this object's children. A swapped renderer no longer matches
    // kFenceModel, unless fenceModel is that same name.
    for (bb::ModelRenderer* model : bb::FindObjectsOfType<bb::ModelRenderer>())
        if (model->modelName() == kFenceModel)
            model->SetModelName(fenceModel);
}

void RegisterSeasonLook(bb::TypeRegistry& r) {
    r.Class<SeasonLook, bb::Behaviour>("SeasonLook")
        .Field("groundColor", &SeasonLook::groundColor)
        .Field("groundPatches", &SeasonLook::groundPatches)
        .Field("groundStripes", &SeasonLook::groundStripes)
        .Field("groundPath", &SeasonLook::groundPath)
        .Field("fenceModel", &SeasonLook::fenceModel);
}
