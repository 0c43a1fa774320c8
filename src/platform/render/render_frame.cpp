/*
 * Flattens the live components of the scenes into plain lists for a backend. BuildFrame clears the
 * frame, sets default lighting and derives the camera's matrices and frustum before it walks the
 * objects, because FrameBuilder culls, picks coarse meshes and measures depth with those values.
 * Renderers add instances and shadows through the builder, particle sources append straight to the
 * frame, and the first enabled light replaces the default one. Transparent instances are sorted at
 * the end, once all are in.
 */
#include "platform/render/render_frame.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"

namespace bb {
namespace {

// Each shape has a rank of its own, so sorting by rank also groups instances by mesh. A new shape
// needs its own rank too, or it shares 9 with other unlisted ones and their draws can interleave.
int TransparentRank(PrimitiveType mesh) {
    switch (mesh) {
        case PrimitiveType::Plane:
            return 0;
        case PrimitiveType::Box:
            return 1;
        case PrimitiveType::Hemisphere:
            return 2;
        case PrimitiveType::Cylinder:
            return 3;
        case PrimitiveType::Wedge:
            return 4;
        case PrimitiveType::Cone:
            return 5;
        case PrimitiveType::Capsule:
            return 6;
        case PrimitiveType::Torus:
            return 7;
        case PrimitiveType::Sphere:
            return 8;
    }
    return 9;
}

}  // namespace

bool RenderFrame::Visible(const Vector3& centre, float radius) const {
    if (!cull)
        return true;
    // The planes are normalised, so the left side is a signed distance. A sphere of radius 1 with
    // its centre 0.5 outside a plane gives −0.5, which is not below −1, and is kept. Near a corner
    // a sphere wholly outside can still pass, which costs a draw but loses nothing visible.
    for (const Vector4& plane : frustum)
        if (glm::dot(Vector3(plane), centre) + plane.w < -radius)
            return false;
    return true;
}

// The lists keep their capacity for the next frame. Camera and light values are left as they were;
// `hasCamera` tells whether the camera ones apply.
void RenderFrame::Clear() {
    hasCamera = false;
    cull = false;
    culled = 0;
    for (auto& list : opaque) list.clear();
    ground.clear();
    transparent.clear();
    shadows.clear();
    particles.clear();
    overlay = nullptr;
}

int RenderFrame::instanceCount() const {
    std::size_t n = transparent.size() + ground.size();
    for (const auto& list : opaque) n += list.size();
    return static_cast<int>(n);
}

void FrameBuilder::Add(PrimitiveType mesh, const Matrix4& model, const Color& color, float glow,
                       const GroundDetail& detail) {
    if (color.a <= 0.001f)
        return;
    DrawInstance inst{model, color, glow};
    if (frame_.cull) {
        const MeshBounds& b = PrimitiveMesh(mesh).bounds;
        // The longest basis column is the largest axis scale, so the sphere still encloses an
        // unevenly scaled mesh: a unit cube scaled by (1, 2, 3) gets radius 0.866 × 3 ≈ 2.6.
        const float scale =
            std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                      glm::length(Vector3(model[2]))});
        const Vector3 centre = Vector3(model * Vector4(b.Center(), 1.f));
        const float radius = glm::length(b.Size()) * 0.5f * scale;
        if (!frame_.Visible(centre, radius)) {
            ++frame_.culled;
            return;
        }
        if (settings_.coarseBelowPixels > 0.f && CoarseMesh(mesh)) {
            // The camera looks down −z in view space, hence the sign. The floor on depth below
            // keeps spheres at or behind the eye from dividing by zero or turning negative; they
            // come out huge and keep the full mesh. Radius 0.5 at depth 20 with 400 pixels per
            // unit is 10 pixels, under the default 12, so coarse.
            const float depth = -(frame_.view * Vector4(centre, 1.f)).z;
            const float pixels =
                radius * frame_.pixelsPerUnit / (frame_.perspective ? std::max(depth, 1e-3f) : 1.f);
            inst.coarse = pixels < settings_.coarseBelowPixels;
        }
    }
    if (color.a >= 0.999f) {
        if (detail.any())
            frame_.ground.push_back({mesh, inst, detail});
        else
            frame_.opaque[static_cast<int>(mesh)].push_back(inst);
        return;
    }
    inst.coarse = false;  // few and sorted: not worth a draw of their own
    // Depth is taken at the model matrix's origin, not at the centre of the bounds.
    float depth = -(frame_.view * model[3]).z;
    frame_.transparent.push_back({mesh, depth, inst});
}

void FrameBuilder::AddShadow(const MeshBounds& b) {
    const float plane = settings_.shadowPlaneY;
    Vector3 centre = b.Center();
    // The ground itself, something sunk into it, or something flat lying on it.
    if (centre.y < plane || b.max.y - plane < 0.1f)
        return;
    // Height is measured from the underside: 1 unit up with a fade height of 4 leaves 0.75 of the
    // opacity, while anything touching the plane keeps it all.
    float height = std::max(0.f, b.min.y - plane);
    float fade = 1.f - Clamp01(height / std::max(0.01f, settings_.shadowFadeHeight));
    Vector3 size = b.Size();
    float radius = 0.5f * std::max(size.x, size.z) * 0.9f;
    if (fade <= 0.f || radius <= 0.f)
        return;
    // Tests the blob's place on the plane, not the object, so something out of view can still cast
    // a visible shadow.
    if (!frame_.Visible({centre.x, plane, centre.z}, radius * 2.f)) {
        ++frame_.culled;
        return;
    }
    frame_.shadows.push_back({{centre.x, plane, centre.z}, radius, settings_.shadowOpacity * fade});
}

void BuildFrame(RenderFrame& frame, const std::vector<Scene*>& scenes, const Camera* camera,
                const RenderSettings& settings, int width, int height) {
    frame.Clear();
    frame.skyAmbient = settings.skyAmbient;
    frame.groundAmbient = settings.groundAmbient;
    frame.lightDirection = glm::normalize(settings.defaultLightDirection);
    frame.lightColor = settings.defaultLightColor;
    frame.lightIntensity = settings.defaultLightIntensity;
    if (!camera) {
        frame.clearColor = settings.clearColorWithoutCamera;
        return;
    }
    frame.hasCamera = true;
    frame.clearColor = camera->backgroundColor();
    frame.view = camera->worldToCameraMatrix();
    float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    frame.projection = camera->ProjectionMatrixFor(aspect);
    const Transform* ct = camera->transform();
    frame.cameraPosition = ct->position();
    frame.cameraRight = ct->right();
    frame.cameraUp = ct->up();
    // Frustum planes from the rows of projection × view.
    const Matrix4 m = frame.projection * frame.view;
    // glm indexes matrices by column first, so a row has to be picked out of the four columns.
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    for (int i = 0; i < 3; ++i) {
        // A point is inside when −w ≤ x ≤ w in clip space, which gives the planes w + x ≥ 0 and w
        // − x ≥ 0; y and z follow the same way.
        frame.frustum[i * 2] = row(3) + row(i);
        frame.frustum[i * 2 + 1] = row(3) - row(i);
    }
    // Scales w along with the normal, so Visible can compare the result with a radius in world
    // units.
    for (Vector4& p : frame.frustum) p /= std::max(1e-6f, glm::length(Vector3(p)));
    frame.cull = true;
    frame.perspective = frame.projection[3][3] == 0.f;
    // Clip space is 2 units tall, hence the half: a 60° vertical view gives 1.732 × 0.5 × 1080 ≈
    // 935 for a height of 1080.
    frame.pixelsPerUnit = frame.projection[1][1] * 0.5f * static_cast<float>(height);

    FrameBuilder builder(frame, settings);
    bool lightFound = false;
    for (const Scene* scene : scenes) {
        if (!scene)
            continue;
        for (const auto& go : scene->objects()) {
            if (go->isDestroyed() || !go->activeInHierarchy())
                continue;
            for (const auto& c : go->components()) {
                if (c->isDestroyed())
                    continue;
                if (auto* r = dynamic_cast<const Renderer*>(c.get())) {
                    if (!r->enabled())
                        continue;
                    r->Collect(builder);
                    // Asked even when all the renderer's instances were culled, since the shadow
                    // has its own test.
                    if (r->castShadow())
                        builder.AddShadow(r->WorldBounds());
                } else if (auto* p = dynamic_cast<const ParticleSource*>(c.get())) {
                    // A source that is not a Behaviour has no enabled state and is always asked.
                    auto* b = dynamic_cast<const Behaviour*>(c.get());
                    if (b && !b->enabled())
                        continue;
                    p->CollectParticles(frame.particles);
                } else if (auto* l = dynamic_cast<const Light*>(c.get())) {
                    if (lightFound || !l->enabled())
                        continue;
                    lightFound = true;
                    frame.lightDirection = l->transform()->forward();
                    frame.lightColor = l->color();
                    frame.lightIntensity = l->intensity();
                }
            }
        }
    }
    // One draw per mesh keeps the call count flat: flat meshes (water, puddles) first, round
    // details over them, and far to near within each mesh.
    std::stable_sort(frame.transparent.begin(), frame.transparent.end(),
                     [](const TransparentInstance& a, const TransparentInstance& b) {
                         // Rank outweighs depth: a sphere 30 away is still drawn after a plane 5
                         // away. Equal pairs keep their gathering order, so they do not swap
                         // between frames.
                         int ra = TransparentRank(a.mesh), rb = TransparentRank(b.mesh);
                         if (ra != rb)
                             return ra < rb;
                         return a.depth > b.depth;
                     });
}

}  // namespace bb
