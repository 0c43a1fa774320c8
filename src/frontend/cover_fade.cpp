/*
 * Eases a model's alpha down while it hides a tagged object and back up to 1 otherwise. LateUpdate
 * asks Covering for the state now and moves the alpha one step that way; the alpha is read back
 * from the renderer, so no fade progress is kept here. Covering tests each tagged object by its
 * position alone, not its outline.
 */
#include "frontend/cover_fade.h"

#include <algorithm>
#include <limits>

#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/camera.h"
#include "platform/render/model_renderer.h"

bool CoverFade::Covering() const {
    const bb::Camera* camera = bb::Camera::main();
    if (!camera)
        return false;
    const bb::ModelRenderer* m = model.get();
    if (!m)
        return false;
    // The screen box of the model: the corners of its world box, seen through the camera.
    const bb::MeshBounds box = m->WorldBounds();
    // The box starts inside out, so the first corner sets all four edges.
    float left = std::numeric_limits<float>::max(), right = -left, bottom = left, top = -left;
    for (float x : {box.min.x, box.max.x})
        for (float y : {box.min.y, box.max.y})
            for (float z : {box.min.z, box.max.z}) {
                const bb::Vector3 v = camera->WorldToViewportPoint({x, y, z});
                left = std::min(left, v.x);
                right = std::max(right, v.x);
                bottom = std::min(bottom, v.y);
                top = std::max(top, v.y);
            }
    // Depth is measured at this object's own position, not at the model's box.
    const float depth = camera->WorldToViewportPoint(transform()->position()).z;
    bb::SceneManager& scenes = bb::Runtime::Current().scenes();
    for (const std::string& tag : tags)
        for (bb::GameObject* go : scenes.FindGameObjectsWithTag(tag)) {
            if (!go->activeInHierarchy() || go == gameObject())
                continue;
            const bb::Vector3 v = camera->WorldToViewportPoint(go->transform()->position());
            if (v.z > depth && v.x >= left && v.x <= right && v.y >= bottom && v.y <= top)
                return true;
        }
    return false;
}

void CoverFade::LateUpdate() {
    bb::ModelRenderer* m = model.get();
    if (!m)
        return;
    const float target = Covering() ? coveringAlpha : 1.f;
    const float step = fadeSpeed * bb::Time::unscaledDeltaTime();
    const float a = m->alpha();
    // The min and max stop the step at the target: at speed 6 a 0.02 s frame gives a step of 0.12,
    // so alpha 0.2 falls to 0.12, not 0.08.
    m->SetAlpha(a < target ? std::min(target, a + step) : std::max(target, a - step));
}

void RegisterCoverFade(bb::TypeRegistry& r) {
    r.Class<CoverFade, bb::Behaviour>("CoverFade")
        .Field("model", &CoverFade::model)
        .Field("tags", &CoverFade::tags)
        .Field("coveringAlpha", &CoverFade::coveringAlpha)
        .Field("fadeSpeed", &CoverFade::fadeSpeed);
}
