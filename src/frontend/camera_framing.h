// CameraFraming: sets the level camera's follow offsets and clamps from the size of the field
// the level builder laid out, so the whole width shows in portrait and the view never runs off it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

class FollowPlayer;
namespace bb {
class Camera;
class TypeRegistry;
}  // namespace bb

// Sits beside FollowPlayer (and MatchWidth) on the level camera and runs on the first frame,
// after the level is built. For a field from (minX, minZ) to (maxX, maxZ) (cell centres, plus
// half a cell for the fence) it chooses:
// - the height, so that the field's width plus `margin` on each side fills the screen's width
//   at its bottom edge, where a tilted view shows the least;
// - x: pinned over the field's middle (clampedX is that middle and the offset's x keeps the
//   follow target beyond it, so the clamp always holds);
// - z: the player at `playerScreenY` of the screen height, clamped so the view's bottom edge
//   and the top edge of the play area (`topScreenY`, under the HUD) stay inside the field and
//   its margin; a field shorter than the view is centred instead.
// On a landscape screen the height also brings the whole depth of the field into view, under
// the HUD. The camera is placed at once on the framing of the player's start, and framed again
// whenever the screen changes shape (a phone turned, a window resized).
class CameraFraming : public bb::Behaviour {
public:
    float angle = 58.f;           // pitch, degrees below the horizon
    float margin = 0.8f;          // world units of ground shown past the fence
    float topScreenY = 0.86f;     // screen height fraction where the HUD begins
    float playerScreenY = 0.42f;  // where the player is held on screen (0 bottom, 1 top)
    float minHeight = 8.f;        // the camera never comes closer than this

    void Start() override;
    void LateUpdate() override;
    // Recomputes the framing for a field (world units; cell centres widened by half a cell).
    void Frame(float minX, float maxX, float minZ, float maxZ);

private:
    bool framed_ = false;
    int framedWidth_ = 0, framedHeight_ = 0;  // the screen the framing was made for
    float field_[4] = {0.f, 0.f, 0.f, 0.f};
    // The ground distance ahead of the camera (along its forward direction projected on the
    // ground) where the ray through screen height fraction s meets the ground `height` below;
    // negative behind the camera.
    float GroundAhead(float s, float height, float verticalFov) const;
};

void RegisterCameraFraming(bb::TypeRegistry& registry);
