#include "frontend/camera_framing.h"

#include <algorithm>
#include <cmath>

#include "frontend/follow_player.h"
#include "frontend/match_width.h"
#include "level/level_generator.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

void CameraFraming::Start() {
    LevelGenerator* level = LevelGenerator::instance.get();
    if (!level || level->b <= 0.f || level->l <= 0.f)
        return;  // nothing laid out: the designers' numbers stand
    const float half = level->width * 0.5f;
    Frame(-half, level->b + half, -half, level->l + half);
}

void CameraFraming::LateUpdate() {
    // A phone turned or a window resized: the same field framed for the new shape.
    if (framed_ && (bb::Screen::width() != framedWidth_ || bb::Screen::height() != framedHeight_))
        Frame(field_[0], field_[1], field_[2], field_[3]);
}

float CameraFraming::GroundAhead(float s, float height, float verticalFov) const {
    const float tanHalf = std::tan(verticalFov * 0.5f * bb::kDeg2Rad);
    const float below = angle * bb::kDeg2Rad - std::atan((2.f * s - 1.f) * tanHalf);
    if (below <= 0.01f)
        return 1e4f;  // at or above the horizon: as far as can be
    return height / std::tan(below);
}

void CameraFraming::Frame(float minX, float maxX, float minZ, float maxZ) {
    FollowPlayer* follow = GetComponent<FollowPlayer>();
    bb::Camera* camera = GetComponent<bb::Camera>();
    if (!follow || !camera || camera->orthographic())
        return;
    framed_ = true;
    framedWidth_ = bb::Screen::width();
    framedHeight_ = bb::Screen::height();
    field_[0] = minX, field_[1] = maxX, field_[2] = minZ, field_[3] = maxZ;
    if (MatchWidth* fit = GetComponent<MatchWidth>())
        fit->Recalculate();  // the field of view for this screen, before it is used below
    const float vfov = camera->fieldOfView();
    const float aspect = bb::Screen::height() > 0 ? static_cast<float>(bb::Screen::width()) /
                                                        static_cast<float>(bb::Screen::height())
                                                  : 9.f / 16.f;
    const float tanHalfH = std::tan(vfov * 0.5f * bb::kDeg2Rad) * aspect;

    // The camera's z range for a height: the bottom edge not before the near margin, the top
    // (under the HUD) not past the far one; a field shorter than the view is centred.
    const float width = (maxX - minX) + 2.f * margin;
    const float sinT = std::sin(angle * bb::kDeg2Rad), cosT = std::cos(angle * bb::kDeg2Rad);
    struct Fit {
        float lowZ, highZ;
        bool fits;
    };
    auto fit = [&](float height) {
        const float bottom = GroundAhead(0.f, height, vfov);
        const float top = GroundAhead(topScreenY, height, vfov);
        Fit f{(minZ - margin) - bottom, (maxZ + margin) - top, false};
        if (f.lowZ > f.highZ)
            f.lowZ = f.highZ = 0.5f * (f.lowZ + f.highZ);
        // The nearest row of the field on screen is where the view is narrowest: the bottom edge
        // while the camera can scroll, the field's near margin when it is centred.
        const float ahead = std::max(bottom, (minZ - margin) - f.lowZ);
        const float depth = ahead * cosT + height * sinT;
        f.fits = 2.f * depth * tanHalfH >= width;
        // On a landscape screen the whole field shows at once, from the near margin to the far
        // one under the HUD: the camera need not scroll, and a wide screen has no room to.
        if (aspect > 1.f)
            f.fits = f.fits && (minZ - margin) - bottom >= (maxZ + margin) - top - 1e-3f;
        return f;
    };
    // The lowest height at which the whole width (and on a landscape screen the whole depth)
    // shows: the view widens and deepens as the camera rises.
    float lo = minHeight, hi = std::max(minHeight * 2.f, width * 4.f);
    if (!fit(lo).fits) {
        for (int i = 0; i < 40; ++i) {
            const float mid = 0.5f * (lo + hi);
            (fit(mid).fits ? hi : lo) = mid;
        }
        lo = hi;
    }
    const float height = lo;
    const Fit framing = fit(height);
    const float lowZ = framing.lowZ, highZ = framing.highZ;
    const float atPlayer = GroundAhead(playerScreenY, height, vfov);

    const float middleX = 0.5f * (minX + maxX);
    follow->angle = angle;
    follow->lookAtTraget = false;
    follow->clampedX = std::max(middleX, 0.f);
    follow->offset = {follow->clampedX + (maxX - minX) + 1.f, height, -atPlayer};
    follow->clampedZ = {lowZ, highZ};

    // Start on the framing of where the follow target stands now.
    bb::Transform* self = transform();
    float z = follow->target ? follow->target->position().z - atPlayer : lowZ;
    const float y = (follow->target ? follow->target->position().y : 0.f) + height;
    self->SetPosition({follow->clampedX, y, bb::Clamp(z, lowZ, highZ)});
    self->SetEulerAngles({angle, 0.f, 0.f});
}

void RegisterCameraFraming(bb::TypeRegistry& r) {
    r.Class<CameraFraming, bb::Behaviour>("CameraFraming")
        .Field("angle", &CameraFraming::angle)
        .Field("margin", &CameraFraming::margin)
        .Field("topScreenY", &CameraFraming::topScreenY)
        .Field("playerScreenY", &CameraFraming::playerScreenY)
        .Field("minHeight", &CameraFraming::minHeight);
}
