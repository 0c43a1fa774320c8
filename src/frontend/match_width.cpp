/*
 * Converts a wanted width of view into the vertical measure the camera takes, once at Start and
 * again whenever Recalculate is called.
 */
#include "frontend/match_width.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

void MatchWidth::Start() {
    Recalculate();
}

bool MatchWidth::IsOrg() {
    if (!_camera)
        _camera = GetComponent<bb::Camera>();
    return _camera && _camera->orthographic();
}

void MatchWidth::Recalculate() {
    // This comes before the null test because IsOrg is what fills _camera.
    const bool orthographic = IsOrg();
    if (!_camera) {
        bb::Log::Warning("MatchWidth: no camera on " + gameObject()->name());
        return;
    }
    const float width = static_cast<float>(bb::Screen::width());
    const float height = static_cast<float>(bb::Screen::height());
    if (orthographic) {
        _camera->SetOrthographicSize(sceneWidth / width * 0.5f * height);
    } else {
        const float half = std::tan(horizontalFoV * 0.5f * bb::kDeg2Rad);
        // The ratio applies to the tangent, not the angle: 90 degrees across a 1000 by 2000 screen
        // gives atan(1 * 2) = 63.4, so about 126.9 degrees of vertical view.
        _camera->SetFieldOfView(2.f * std::atan(half * height / width) * bb::kRad2Deg);
    }
}

void RegisterMatchWidth(bb::TypeRegistry& r) {
    r.Class<MatchWidth, bb::Behaviour>("MatchWidth")
        .Field("sceneWidth", &MatchWidth::sceneWidth)
        .Field("horizontalFoV", &MatchWidth::horizontalFoV)
        .Field("_camera", &MatchWidth::_camera)
        .Operation("Recalculate", &MatchWidth::Recalculate)
        .Operation("IsOrg", &MatchWidth::IsOrg);
}
