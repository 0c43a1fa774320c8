/*
 * Turns the scene's ground and obstacle components into the input for one surface build and hands
 * it to the navigation system. BuildNavMesh looks the system up, then passes it CollectGeometry's
 * boxes and obstacle point sets, the settings copied from the component's fields, and the
 * component itself as owner. That owner pointer is what lets OnDestroy take down the surface this
 * component built and leave another's alone. Scene objects are read only while collecting, so
 * later changes to them need a new build.
 */
#include "platform/navigation/navigation_surface.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/collider.h"

namespace bb {

NavBuildSettings NavigationSurface::settings() const {
    NavBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentSlope = agentSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    return s;
}

namespace {

// The corners of a collider's box, or points around the ends of a sphere or capsule (on a
// polygon just outside its circle), in world space.
std::vector<Vector3> HullPoints(const ColliderGeometry& g) {
    std::vector<Vector3> points;
    if (g.shape == ColliderShape::Box) {
        for (int i = 0; i < 8; ++i) {
            const Vector3& h = g.halfExtents;
            // The bits of i choose the signs of x, y and z in that order: i = 5 (binary 101) gives
            // (+x, -y, +z).
            Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
            points.push_back(g.center + g.rotation * local);
        }
        return points;
    }
    constexpr int kSides = 12;
    // Dividing by the cosine of half a side's angle makes the polygon's sides touch the circle
    // instead of cutting it: radius 0.5 gives corners at about 0.518.
    const float r = g.radius / std::cos(kPi / kSides);
    // For a sphere the axis stays zero, so both ends coincide and each point is added twice.
    Vector3 axis{0.f};
    if (g.shape == ColliderShape::Capsule)
        axis[g.axis] = g.halfSegment;
    for (const Vector3& end : {g.center + g.rotation * axis, g.center - g.rotation * axis}) {
        for (int i = 0; i < kSides; ++i) {
            float a = 2.f * kPi * static_cast<float>(i) / kSides;
            for (float dy : {-g.radius, g.radius})
                points.push_back(end + Vector3(r * std::cos(a), dy, r * std::sin(a)));
        }
    }
    return points;
}

std::vector<Vector3> BoxPoints(const Transform& t, const Vector3& center, const Vector3& size) {
    Vector3 corners[8];
    BoxCorners(t.localToWorldMatrix(), center, size, corners);
    return std::vector<Vector3>(std::begin(corners), std::end(corners));
}

}  // namespace

NavBuildInput NavigationSurface::CollectGeometry() const {
    NavBuildInput input;
    SceneManager& scenes = Runtime::Current().scenes();
    Vector3 corners[8];
    for (NavGround* g : scenes.FindObjectsOfType<NavGround>()) {
        if (!g->enabled() || !walkableMask.Contains(g->gameObject()->layer()))
            continue;
        BoxCorners(g->transform()->localToWorldMatrix(), g->center, g->size, corners);
        input.AddBox(corners);
    }
    if (collectColliders) {
        for (BoxCollider* c : scenes.FindObjectsOfType<BoxCollider>()) {
            GameObject* go = c->gameObject();
            // The mere presence of a NavObstacle rules a collider out as ground, even when that
            // obstacle is switched off.
            if (!c->enabled() || c->isTrigger() || c->attachedRigidbody() ||
                !walkableMask.Contains(go->layer()) || go->GetComponent<NavObstacle>())
                continue;
            std::vector<Vector3> points = HullPoints(c->geometry());
            // Fits the array because the Box branch of HullPoints returns exactly eight points.
            std::copy(points.begin(), points.end(), corners);
            input.AddBox(corners);
        }
    }
    for (NavObstacle* o : scenes.FindObjectsOfType<NavObstacle>()) {
        if (!o->enabled())
            continue;
        if (!o->useColliders) {
            input.AddObstacle(BoxPoints(*o->transform(), o->center, o->size));
            continue;
        }
        for (Collider* c : o->gameObject()->GetComponents<Collider>())
            if (c->enabled() && !c->isTrigger())
                input.AddObstacle(HullPoints(c->geometry()));
    }
    return input;
}

bool NavigationSurface::BuildNavMesh() {
    auto* system = Runtime::Current().GetSystem<NavigationSystem>();
    if (!system) {
        Log::Error("NavigationSurface on '" + gameObject()->name() +
                   "': no navigation system runs, so there is nothing to build for");
        return false;
    }
    return system->BuildNavMesh(CollectGeometry(), settings(), this);
}

void NavigationSurface::OnDestroy() {
    // The component may be destroyed after the runtime has gone, and Current() must not be asked
    // for then.
    if (!Runtime::HasCurrent())
        return;
    if (auto* system = Runtime::Current().GetSystem<NavigationSystem>())
        system->ReleaseNavMesh(this);
}

}  // namespace bb
