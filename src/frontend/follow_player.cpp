#include "frontend/follow_player.h"

#include <cmath>

#include "level/game_manager.h"
#include "platform/core/from_chars.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"

namespace {

// While the portal is shown the camera stays inside this box, whatever the follow clamps say.
constexpr float kPortalMinX = -4.f;
constexpr float kPortalMaxX = 30.f;
constexpr float kPortalMinZ = -25.f;
constexpr float kPortalMaxZ = 30.f;
// How long the game stands still while the portal is shown, in seconds of real time.
constexpr float kPortalViewSeconds = 2.f;

}  // namespace

void FollowPlayer::Awake() {
    FindHen();
}

void FollowPlayer::Start() {
    // Hens drawn on the level map are placed by the level builder on the first frame, after
    // this camera was created; look again once they are there.
    if (!henTarget)
        FindHen();
}

void FollowPlayer::FindHen() {
    if (bb::GameObject* hen = bb::FindGameObject("Enemy"))
        henTarget = hen->transform();
}

void FollowPlayer::FixedUpdate() {
    TargetPlayer();
}

void FollowPlayer::TargetPlayer() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->cameraCanMove || !target)
        return;
    bb::Transform* self = transform();
    desiredPosition = target->position() + offset;
    desiredPosition.x = bb::Clamp(desiredPosition.x, -clampedX, clampedX);
    desiredPosition.z = bb::Clamp(desiredPosition.z, clampedZ.x, clampedZ.y);
    const bb::Vector3 position = self->position();
    self->SetPosition(position + (desiredPosition - position) * bb::Clamp01(smoothSpeed));
    self->SetEulerAngles({angle, 0.f, 0.f});
    if (lookAtTraget)
        self->LookAt(*target);
}

void FollowPlayer::Update() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || gm->cameraCanMove || !gm->hasGamestarted)
        return;
    if (!timer) {
        bb::Time::SetTimeScale(0.f);
        startTime = bb::Time::realtimeSinceStartup();
        timer = true;
    }
    // Without a portal there is nothing to glide to, but the view still ends on time so the
    // game does not stay frozen.
    if (gm->portal) {
        bb::Transform* self = transform();
        desiredPosition = gm->portal->transform()->position() + offset;
        desiredPosition.x = bb::Clamp(desiredPosition.x, kPortalMinX, kPortalMaxX);
        desiredPosition.z = bb::Clamp(desiredPosition.z, kPortalMinZ, kPortalMaxZ);
        const bb::Vector3 position = self->position();
        // Game time stands still, so this runs once per rendered frame with a step of its own.
        const float t = bb::Clamp01(smoothSpeed * 4.f * bb::Time::fixedDeltaTime());
        self->SetPosition(position + (desiredPosition - position) * t);
    }
    if (bb::Time::realtimeSinceStartup() - startTime > kPortalViewSeconds) {
        bb::Time::SetTimeScale(1.f);
        gm->cameraCanMove = true;
        gm->gameCompleted = true;
    }
}

void FollowPlayer::TargetHen() {
    if (!henTarget) {
        bb::Log::Warning("FollowPlayer: no hen to look at (no object named \"Enemy\")");
        return;
    }
    bb::Transform* self = transform();
    const bb::Vector3 position = self->position();
    self->SetPosition(position + (henTarget->position() - position) * bb::Clamp01(smoothSpeed));
    if (!target)
        return;
    self->LookAt(*target);
    if (lookAtTraget)
        self->LookAt(*target);
}

void FollowPlayer::ReadInput(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t\r\n");
    size_t end = s.find_last_not_of(" \t\r\n");
    float value = 0.f;
    bool ok = begin != std::string::npos;
    if (ok) {
        const char* first = s.data() + begin;
        const char* last = s.data() + end + 1;
        auto [ptr, ec] = bb::FromChars(first, last, value);
        ok = ec == std::errc() && ptr == last && std::isfinite(value);
    }
    if (!ok) {
        bb::Log::Warning("FollowPlayer: \"" + s + "\" is not a number; smoothSpeed stays " +
                         std::to_string(smoothSpeed));
        return;
    }
    smoothSpeed = value;
}

void RegisterFollowPlayer(bb::TypeRegistry& r) {
    r.Class<FollowPlayer, bb::Behaviour>("FollowPlayer")
        .Field("target", &FollowPlayer::target)
        .Field("henTarget", &FollowPlayer::henTarget)
        .Field("smoothSpeed", &FollowPlayer::smoothSpeed)
        .Field("startTime", &FollowPlayer::startTime)
        .Field("angle", &FollowPlayer::angle)
        .Field("offset", &FollowPlayer::offset)
        .Field("offsetHen", &FollowPlayer::offsetHen)
        .Field("clampedZ", &FollowPlayer::clampedZ)
        .Field("clampedX", &FollowPlayer::clampedX)
        .Field("lookAtTraget", &FollowPlayer::lookAtTraget)
        .Field("timer", &FollowPlayer::timer)
        .Field("desiredPosition", &FollowPlayer::desiredPosition)
        .Field("upperBoundary", &FollowPlayer::upperBoundary)
        .Field("lowerBoundary", &FollowPlayer::lowerBoundary)
        .Operation("TargetPlayer", &FollowPlayer::TargetPlayer)
        .Operation("TargetHen", &FollowPlayer::TargetHen)
        .Operation<const std::string&>("ReadInput", &FollowPlayer::ReadInput);
}
