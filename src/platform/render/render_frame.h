// RenderFrame: everything one frame draws, gathered from the scenes as plain data for a backend.
#pragma once

#include <array>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"

namespace bb {

class Camera;
class Scene;
struct UiDrawList;

// Look of the world that no component carries.
struct RenderSettings {
    Color skyAmbient{0.62f, 0.68f, 0.78f, 1.f};     // ambient light from above
    Color groundAmbient{0.38f, 0.34f, 0.28f, 1.f};  // ambient light from below
    // Used when the scenes hold no enabled light.
    Vector3 defaultLightDirection{-0.35f, -0.85f, 0.4f};
    Color defaultLightColor{1.f, 0.96f, 0.88f, 1.f};
    float defaultLightIntensity = 1.f;
    // Blob shadows lie on this height; objects whose middle is below it cast none.
    float shadowPlaneY = 0.f;
    float shadowOpacity = 0.38f;
    float shadowFadeHeight = 4.f;  // height above the plane where a shadow has faded out
    Color clearColorWithoutCamera{0.1f, 0.1f, 0.12f, 1.f};
    // Round shapes whose bounding sphere is smaller than this radius on screen (pixels) are
    // drawn with their coarse mesh (0: never).
    float coarseBelowPixels = 12.f;
};

struct DrawInstance {
    Matrix4 model{1.f};
    Color color = Color::White();  // alpha after the material's "_Alpha"
    float glow = 0.f;
    bool coarse = false;  // a few pixels on screen: drawn with the shape's coarse mesh
};

// A procedural pattern laid over a ground's colour in world x–z (see Material).
struct GroundDetail {
    float patches = 0.f;      // large soft light and dark patches, 0 … 1
    float stripes = 0.f;      // mown stripes along z, 0 … 1
    float stripeWidth = 2.f;  // world units
    bool any() const { return patches > 0.f || stripes > 0.f; }
};

struct GroundInstance {
    PrimitiveType mesh;
    DrawInstance instance;
    GroundDetail detail;
};

struct TransparentInstance {
    PrimitiveType mesh;
    float depth;  // distance in front of the camera, for back-to-front order
    DrawInstance instance;
};

struct ShadowBlob {
    Vector3 position{0.f};  // on the shadow plane
    float radius = 0.5f;
    float opacity = 0.4f;
};

struct RenderFrame {
    bool hasCamera = false;
    Matrix4 view{1.f};
    Matrix4 projection{1.f};
    Vector3 cameraPosition{0.f};
    Vector3 cameraRight{1.f, 0.f, 0.f};
    Vector3 cameraUp{0.f, 1.f, 0.f};
    Color clearColor = Color::Black();

    Vector3 lightDirection{0.f, -1.f, 0.f};  // the way the light travels (unit)
    Color lightColor = Color::White();
    float lightIntensity = 1.f;
    Color skyAmbient = Color::White();
    Color groundAmbient = Color::Black();

    std::array<std::vector<DrawInstance>, kPrimitiveCount> opaque;
    // Opaque grounds with a pattern: drawn after the other opaque meshes, so the pixels those
    // cover skip the ground's shading.
    std::vector<GroundInstance> ground;
    // Sorted by BuildFrame: grouped by mesh (flat meshes first), far to near within a mesh.
    std::vector<TransparentInstance> transparent;
    std::vector<ShadowBlob> shadows;
    std::vector<ParticleDraw> particles;
    const UiDrawList* overlay = nullptr;  // interface drawn over the world, in pixels

    // The view's six planes (inside: dot(xyz, p) + w ≥ 0); instances wholly outside are left out.
    std::array<Vector4, 6> frustum{};
    bool cull = false;
    // Pixels on screen per world unit at distance 1 (at any distance for an orthographic view).
    float pixelsPerUnit = 0.f;
    bool perspective = true;
    int culled = 0;  // instances and shadows left out this frame
    // Whether a sphere lies at least partly inside the view.
    bool Visible(const Vector3& centre, float radius) const;

    void Clear();
    int instanceCount() const;
};

// Handed to each renderer component while a frame is gathered.
class FrameBuilder {
public:
    FrameBuilder(RenderFrame& frame, const RenderSettings& settings)
        : frame_(frame), settings_(settings) {}

    // An instance of `mesh`; an opaque one with a ground detail joins the frame's grounds.
    void Add(PrimitiveType mesh, const Matrix4& model, const Color& color, float glow,
             const GroundDetail& detail = {});
    // A blob shadow under something occupying `worldBounds`.
    void AddShadow(const MeshBounds& worldBounds);

    const RenderSettings& settings() const { return settings_; }

private:
    RenderFrame& frame_;
    const RenderSettings& settings_;
};

// Fills `frame` from the active objects of `scenes`, seen by `camera` (no camera: only cleared)
// on a target of width × height pixels. Reuses the frame's storage.
void BuildFrame(RenderFrame& frame, const std::vector<Scene*>& scenes, const Camera* camera,
                const RenderSettings& settings, int width, int height);

}  // namespace bb
