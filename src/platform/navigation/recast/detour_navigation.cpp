/*
 * Implements the navigation backend on Detour: a mesh, a query object for lookups and a crowd that
 * steers the agents. A build replaces all three together and puts the registered agents onto the
 * new surface. Each frame first carries outside changes (moved transforms, edited fields) into the
 * crowd, then steps it, then detects arrivals and writes transforms back. The link between a
 * component and its crowd agent is the state kept in NavAgent, whose pose version and last written
 * position tell this code's own writes from moves made elsewhere.
 */
#include "platform/navigation/recast/detour_navigation.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/core.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/navigation/recast/navmesh_builder.h"

namespace bb {
namespace {

// How far around a point the surface is searched for placing agents and destinations.
constexpr float kSearchExtents[3] = {2.f, 4.f, 2.f};
// An agent this close to its destination has arrived even with a stopping distance of 0.
constexpr float kArriveTolerance = 0.05f;
// Below this speed an agent keeps its facing.
constexpr float kTurnMinSpeed = 0.1f;
// Facing within about a tenth of a degree of the way it walks counts as facing it.
constexpr float kFacingCos = 0.999998f;
// Pathfinding limits of the queries the system answers itself.
constexpr int kQueryNodes = 4096;
// Longest polygon chain CalculatePath can hold; a route that needs more is cut off there and comes
// back as Partial.
constexpr int kMaxPathPolys = 1024;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Detour objects come from its own allocator, so they must go back through its matching free
// functions and not through delete.
struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

Vector3 ToVec(const float* v) {
    return {v[0], v[1], v[2]};
}

// The crowd parameters an agent's fields ask for.
dtCrowdAgentParams ParamsOf(NavAgent& a) {
    // Value-initialised, so parameters not set below stay 0, among them the obstacle avoidance
    // type for None and the crowd's query filter type.
    dtCrowdAgentParams p{};
    // The lower bound also keeps the division by the radius further down finite: a radius of 0
    // becomes 0.01.
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.f);
    // Stopping only caps the speed at 0. Target and path stay in the crowd, so clearing isStopped
    // lets the agent walk on without a new request.
    p.maxSpeed = a.isStopped ? 0.f : std::max(a.speed, 0.f);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
    // Shortcuts by line of sight each frame pay off only where steering is careful anyway.
    if (a.avoidance >= NavAvoidance::Medium)
        p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
    p.separationWeight = 2.f;
    // Neighbours are looked for over a range (in radii) that grows with the avoidance quality;
    // without avoidance only those about to touch matter. The range drives the cost of a crowd.
    float range = 12.f;
    switch (a.avoidance) {
        case NavAvoidance::None:
            // Multiplied by the radius below, this is the larger of 2.5 radii and the radius plus
            // 0.5. Radius 0.5 gives 2.5 radii, or 1.25 units; radius 0.1 gives 6 radii, or 0.6
            // units.
            range = std::max(2.5f, 1.f + 0.5f / p.radius);
            break;
        case NavAvoidance::Low:
            p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            p.obstacleAvoidanceType = 0;
            range = 6.f;
            break;
        // Medium and above keep the range of 12 radii, so an agent of radius 0.5 looks 6 units
        // around itself, against 3 units for Low. The avoidance type is an index into the sets
        // that ConfigureAvoidance fills and has to match their order.
        case NavAvoidance::Medium:
            p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
            p.obstacleAvoidanceType = 1;
            break;
        case NavAvoidance::Good:
            p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
            p.obstacleAvoidanceType = 2;
            break;
        case NavAvoidance::High:
            p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
            p.obstacleAvoidanceType = 3;
            break;
    }
    p.collisionQueryRange = p.radius * range;
    p.pathOptimizationRange = p.radius * 30.f;
    p.userData = &a;
    return p;
}

// Decides whether Frame must push new parameters. Exact comparison works because ParamsOf gives
// the same values for the same fields. What is left out cannot differ on its own: the separation
// weight is constant, the path optimisation range follows the radius and the user data is the
// agent itself. A parameter that comes to depend on another field has to be added here.
bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.updateFlags == b.updateFlags &&
           a.obstacleAvoidanceType == b.obstacleAvoidanceType &&
           a.collisionQueryRange == b.collisionQueryRange;
}

// Four sampling grids for the avoidance qualities Low to High.
void ConfigureAvoidance(dtCrowd& crowd) {
    struct Quality {
        unsigned char divs, rings, depth;
    };
    constexpr Quality kQualities[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    // Copied by value, since the first pass of the loop overwrites set 0. Settings not assigned in
    // the loop keep the crowd's defaults in all four sets.
    dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
    for (int i = 0; i < 4; ++i) {
        p.velBias = 0.5f;
        p.adaptiveDivs = kQualities[i].divs;
        p.adaptiveRings = kQualities[i].rings;
        p.adaptiveDepth = kQualities[i].depth;
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

bool IsPending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

// Rules the methods rely on: mesh, query and crowd are all set or all null; an agent's slot is its
// index in the agent list, or -1 when not registered; its crowdIndex is 0 or more only while it is
// in the present crowd; and `placed` counts exactly those agents. Code that changes one of these
// has to change its partner as well.
class DetourNavigation final : public NavigationBackend {
public:
    explicit DetourNavigation(int maxAgents);

    bool BuildNavMesh(const NavBuildInput& input, const NavBuildSettings& settings) override;
    void ClearNavMesh() override { Drop(); }
    bool HasNavMesh() const override { return navMesh != nullptr; }
    const NavBuildStats& LastBuild() const override { return stats; }
    void Frame(float deltaTime) override;
    void AddAgent(NavAgent& agent) override;
    void RemoveAgent(NavAgent& agent) override;
    std::vector<NavAgent*> Agents() const override { return agents; }
    int PlacedAgentCount() const override { return placed; }
    int MaxAgents() const override { return capacity; }
    bool SetDestination(NavAgent& agent, const Vector3& target) override;
    void ResetPath(NavAgent& agent) override;
    bool Warp(NavAgent& agent, const Vector3& position) override;
    Vector3 Velocity(const NavAgent& agent) const override;
    Vector3 Position(const NavAgent& agent) const override;
    float RemainingDistance(const NavAgent& agent) const override;
    bool HasPath(const NavAgent& agent) const override;
    bool PathPending(const NavAgent& agent) const override;
    bool SamplePosition(const Vector3& point, float maxDistance, Vector3& hit) const override;
    NavPath CalculatePath(const Vector3& from, const Vector3& to) const override;

private:
    int capacity = 0;
    // Declared before the query and the crowd, which point into it, so that it is destroyed after
    // them.
    std::unique_ptr<dtNavMesh, NavMeshDeleter> navMesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;
    std::vector<NavAgent*> agents;
    NavBuildStats stats;
    int placed = 0;
    // Limits the full-crowd warning to one per surface; a successful build clears it.
    bool capacityWarned = false;
    // Const methods share these buffers, so such calls on one instance must not overlap.
    mutable std::vector<float> straight;  // scratch for path lengths
    // Scratch of CalculatePath, kept between calls (creatures plan paths every frame).
    mutable std::vector<dtPolyRef> pathPolys;
    mutable std::vector<float> pathCorners;

    void Drop() {
        // The indices belong to the crowd about to be freed, so they are cleared first. Slots and
        // destinations stay, which lets the next build place the agents again and resume their
        // way.
        for (NavAgent* a : agents) State(*a).crowdIndex = -1;
        placed = 0;
        crowd.reset();
        query.reset();
        navMesh.reset();
    }

    // The surface point nearest `p`, or 0.
    dtPolyRef Nearest(const Vector3& p, float* out) const {
        dtPolyRef ref = 0;
        if (!query)
            return 0;
        // The extents are half sizes: ground 3 units below the point is found, ground 3 units to
        // the side is not. When nothing is found ref stays 0 and `out` is not written, so callers
        // test the result before reading the point.
        query->findNearestPoly(&p.x, kSearchExtents, &filter, &ref, out);
        return ref;
    }

    // Does nothing for an agent that is not placed, so callers need not check. The crowd exists
    // whenever the index is valid.
    void Unplace(NavAgent& a) {
        if (State(a).crowdIndex < 0)
            return;
        crowd->removeAgent(State(a).crowdIndex);
        State(a).crowdIndex = -1;
        --placed;
    }

    void WriteTransform(NavAgent& a, float dt) {
        Transform* t = a.transform();
        const dtCrowdAgent* ca = crowd->getAgent(State(a).crowdIndex);
        if (a.updatePosition) {
            // The crowd keeps agents on the surface itself; baseOffset lifts the object above it,
            // and placing subtracts the same amount.
            Vector3 p = ToVec(ca->npos) + Vector3(0.f, a.baseOffset, 0.f);
            t->SetPosition(p);
            State(a).lastWritten = p;
        }
        if (a.updateRotation && dt > 0.f) {
            // Only the horizontal velocity counts, so walking up a slope does not tilt the agent.
            Vector3 flat{ca->vel[0], 0.f, ca->vel[2]};
            const float speed2 = glm::dot(flat, flat);
            // Most frames an agent already faces its way; those need no turn.
            if (speed2 > kTurnMinSpeed * kTurnMinSpeed &&
                glm::dot(flat, t->forward()) < kFacingCos * std::sqrt(speed2)) {
                Quaternion want = LookRotation(flat, vec3::up);
                t->SetRotation(RotateTowards(t->rotation(), want, a.angularSpeed * dt));
            }
        }
        // With updatePosition off, other code moves the transform. Following it here means that
        // switching the flag back on is not mistaken for a teleport.
        if (!a.updatePosition)
            State(a).lastWritten = t->position();
        // Read after the writes above so that the version they leave is the known one; otherwise
        // Frame would take them for outside moves.
        State(a).lastPoseVersion = t->poseVersion();
    }

    // Stops at once where the agent stands; the destination is kept.
    void Arrive(NavAgent& a) {
        // This sets the crowd's target state to none, so from here on only the `arrived` flag
        // tells a finished walk from an agent that was never sent anywhere. PlaceAt uses it to
        // avoid sending the agent off again.
        crowd->resetMoveTarget(State(a).crowdIndex);
        dtCrowdAgent* ca = crowd->getEditableAgent(State(a).crowdIndex);
        for (int i = 0; i < 3; ++i) ca->vel[i] = ca->nvel[i] = ca->dvel[i] = 0.f;
        State(a).arrived = true;
    }

    // Plans towards `target` for a placed agent.
    bool Request(NavAgent& a, const Vector3& target) {
        float nearest[3];
        dtPolyRef ref = Nearest(target, nearest);
        if (!ref)
            return false;
        // The raw target is kept beside the surface point because a later surface may have a
        // different nearest point; PlaceAt asks again with the raw one. A target with no surface
        // near has already returned, leaving the previous destination in force.
        State(a).requested = target;
        State(a).destination = ToVec(nearest);
        State(a).hasDestination = true;
        const dtCrowdAgent* ca = crowd->getAgent(State(a).crowdIndex);
        // Already close enough: with a stopping distance of 0 anything within 0.05 counts, and no
        // search is started.
        if (Distance(ToVec(ca->npos), State(a).destination) <=
            std::max(a.stoppingDistance, kArriveTolerance)) {
            Arrive(a);
            return true;
        }
        State(a).arrived = false;
        // A target that stays on the polygon already headed for only moves the path's end
        // (targets renewed every frame, such as a chased character, cost no new search).
        dtCrowdAgent* ea = crowd->getEditableAgent(State(a).crowdIndex);
        // moveTargetPosition must be the last condition, because it changes the corridor and may
        // do so only once the others hold.
        if (ea->targetState == DT_CROWDAGENT_TARGET_VALID && !ea->partial && ea->targetRef == ref &&
            ea->corridor.getLastPoly() == ref &&
            ea->corridor.moveTargetPosition(nearest, query.get(), &filter)) {
            // The corridor may have held the end back at the edge of the surface, so its actual
            // end point is taken over as target and destination.
            std::copy(ea->corridor.getTarget(), ea->corridor.getTarget() + 3, ea->targetPos);
            State(a).destination = ToVec(ea->targetPos);
            return true;
        }
        // Only files the request; the search runs in later crowd updates. True therefore means the
        // target was accepted, not that a path exists.
        crowd->requestMoveTarget(State(a).crowdIndex, ref, nearest);
        return true;
    }

    // Puts the agent on the surface at the point nearest `where` (taking it off first if it is
    // on), resumes its destination and writes its transform. False if no surface point is near.
    bool PlaceAt(NavAgent& a, const Vector3& where) {
        if (!crowd)
            return false;
        float nearest[3];
        if (!Nearest(where, nearest))
            return false;
        // Comes after the lookup, so a position off the surface leaves a placed agent where it
        // was. Removing it before adding also frees its place, so an agent can be moved even in a
        // full crowd.
        Unplace(a);
        dtCrowdAgentParams params = ParamsOf(a);
        int index = crowd->addAgent(nearest, &params);
        if (index < 0) {
            if (!capacityWarned)
                Log::Warning(fmt::format(
                    "Navigation: the crowd is full ({} agents); '{}' is left off the surface",
                    capacity, a.gameObject()->name()));
            capacityWarned = true;
            return false;
        }
        State(a).crowdIndex = index;
        ++placed;
        // A newly added crowd agent has no target, so an unfinished destination is requested
        // again. If that target is no longer near the surface, it is forgotten.
        if (State(a).hasDestination && !State(a).arrived && !Request(a, State(a).requested))
            State(a).hasDestination = false;
        // A time step of 0 writes the position but does not turn the agent.
        WriteTransform(a, 0.f);
        return true;
    }

    // Places an agent from its transform; warns once when that is off the surface, and tries
    // again when the transform moves.
    void PlaceFromTransform(NavAgent& a) {
        Transform* t = a.transform();
        if (PlaceAt(a, t->position() - Vector3(0.f, a.baseOffset, 0.f))) {
            State(a).placeWarned = false;
            return;
        }
        // Remembering the version makes Frame try again only after the transform has changed, not
        // every frame.
        State(a).lastPoseVersion = t->poseVersion();
        // A full crowd has its own warning in PlaceAt, so this one is given only while there is
        // room.
        if (!State(a).placeWarned && crowd && placed < capacity)
            Log::Warning("NavAgent on '" + a.gameObject()->name() +
                         "' is not near the navigation surface; it waits until it is moved there");
        State(a).placeWarned = true;
    }

    float PathLength(const dtCrowdAgent& ca) const {
        const dtPathCorridor& c = ca.corridor;
        if (c.getPathCount() == 0)
            return 0.f;
        // Room for the start, the end and one point per polygon: a corridor of 3 polygons gets 5
        // points, or 15 floats.
        straight.resize(static_cast<size_t>(c.getPathCount() + 2) * 3);
        int n = 0;
        const int cap = static_cast<int>(straight.size() / 3);
        query->findStraightPath(ca.npos, c.getTarget(), c.getPath(), c.getPathCount(),
                                straight.data(), nullptr, nullptr, &n, cap);
        float total = 0.f;
        for (int i = 1; i < n; ++i)
            total += Distance(ToVec(&straight[(i - 1) * 3]), ToVec(&straight[i * 3]));
        return total;
    }
};

DetourNavigation::DetourNavigation(int maxAgents) : capacity(std::max(maxAgents, 1)) {
    // A polygon passes when it has at least one flag bit set; one whose flags are 0 is left out of
    // searches.
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(0);
}

// ---- The surface ------------------------------------------------------------------------------

bool DetourNavigation::BuildNavMesh(const NavBuildInput& input, const NavBuildSettings& settings) {
    // The new mesh, query and crowd are built in locals, and each failure returns before Drop, so
    // the old surface and its agents carry on untouched.
    NavBuildResult built = BuildNavMeshData(input, settings);
    if (!built.ok) {
        Log::Error("Navigation surface not built: " + built.error);
        return false;
    }
    std::unique_ptr<dtNavMesh, NavMeshDeleter> newMesh(dtAllocNavMesh());
    if (!newMesh ||
        dtStatusFailed(newMesh->init(built.data.data(), built.data.size(), DT_TILE_FREE_DATA))) {
        Log::Error("Navigation surface not built: its data could not be loaded");
        return false;
    }
    // Waits for init to succeed, because only then does DT_TILE_FREE_DATA make the mesh
    // responsible for the data.
    built.data.Release();  // the surface frees it from now on
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> newQuery(dtAllocNavMeshQuery());
    if (!newQuery || dtStatusFailed(newQuery->init(newMesh.get(), kQueryNodes))) {
        Log::Error("Navigation surface not built: out of memory for queries");
        return false;
    }
    // The crowd takes its largest agent radius once, at init. With a setting of 0.3 and agents of
    // 0.4 and 0.8 it gets 0.8; with smaller agents only, it gets 0.5.
    float maxRadius = std::max(settings.agentRadius, 0.5f);
    for (NavAgent* a : agents) maxRadius = std::max(maxRadius, a->radius);
    std::unique_ptr<dtCrowd, CrowdDeleter> newCrowd(dtAllocCrowd());
    if (!newCrowd || !newCrowd->init(capacity, maxRadius, newMesh.get())) {
        Log::Error("Navigation surface not built: out of memory for the crowd");
        return false;
    }
    ConfigureAvoidance(*newCrowd);

    // Where every agent stands now, to put it on the new surface there.
    std::vector<Vector3> where;
    where.reserve(agents.size());
    for (NavAgent* a : agents) {
        // Has to be read before Drop, which frees the old crowd. Entries match `agents` by index.
        if (State(*a).crowdIndex >= 0)
            where.push_back(ToVec(crowd->getAgent(State(*a).crowdIndex)->npos));
        else
            where.push_back(a->transform()->position() - Vector3(0.f, a->baseOffset, 0.f));
    }
    Drop();
    navMesh = std::move(newMesh);
    query = std::move(newQuery);
    crowd = std::move(newCrowd);
    stats = built.stats;
    capacityWarned = false;
    for (size_t i = 0; i < agents.size(); ++i) {
        NavAgent& a = *agents[i];
        State(a).placeWarned = false;
        // The crowd position may have no counterpart on the new surface while the transform does,
        // for instance when updatePosition is off. The second attempt also records the pose
        // version and warns if it fails.
        if (!PlaceAt(a, where[i]))
            PlaceFromTransform(a);
    }
    Log::Debug(fmt::format("Navigation surface built: {} polygons in {:.1f} ms",
                           built.stats.polygons, built.stats.milliseconds));
    return true;
}

// ---- The frame --------------------------------------------------------------------------------

void DetourNavigation::Frame(float deltaTime) {
    DetourNavigation& m = *this;
    if (!m.crowd)
        return;

    // Take in what code changed since the last frame: moved transforms, new settings.
    for (NavAgent* a : m.agents) {
        Transform* t = a->transform();
        const bool moved = t->poseVersion() != State(*a).lastPoseVersion;
        if (State(*a).crowdIndex < 0) {
            // An agent off the surface is tried again only when its transform has changed. Its
            // parameters need no update, as placing it reads them afresh.
            if (moved)
                m.PlaceFromTransform(*a);
            continue;
        }
        if (moved && a->updatePosition) {
            Vector3 p = t->position();
            Vector3 d = p - State(*a).lastWritten;
            // The limit is a squared distance, so moves of up to 0.0001 units are ignored. A
            // change of rotation alone also raises `moved` and ends up here with a distance of 0.
            if (glm::dot(d, d) > 1e-8f) {
                // Moved by someone else: a teleport. Off the surface, the agent waits there.
                if (!m.PlaceAt(*a, p - Vector3(0.f, a->baseOffset, 0.f))) {
                    // A failed lookup leaves the agent at its old place in the crowd, so it is
                    // taken off explicitly. PlaceFromTransform then records the pose and gives the
                    // warning.
                    m.Unplace(*a);
                    m.PlaceFromTransform(*a);
                }
                continue;
            }
            State(*a).lastPoseVersion = t->poseVersion();
        }
        dtCrowdAgentParams want = ParamsOf(*a);
        if (!SameParams(want, m.crowd->getAgent(State(*a).crowdIndex)->params))
            m.crowd->updateAgentParameters(State(*a).crowdIndex, &want);
    }

    // Step the crowd (nothing moves while game time stands still). An empty crowd is not
    // stepped: its step walks every slot of its capacity.
    if (deltaTime <= 0.f || m.placed == 0)
        return;
    m.crowd->update(deltaTime, nullptr);

    // Arrivals, then transforms.
    for (NavAgent* a : m.agents) {
        if (State(*a).crowdIndex < 0)
            continue;
        const dtCrowdAgent* ca = m.crowd->getAgent(State(*a).crowdIndex);
        // While a path is still being searched there may be no corners yet, which the next test
        // would take for an arrival; only a valid target is examined.
        if (ca->targetState == DT_CROWDAGENT_TARGET_VALID && !State(*a).arrived) {
            const float stop = std::max(a->stoppingDistance, kArriveTolerance);
            // A valid target with no corner ahead means the agent stands at the end of its path.
            if (ca->ncorners == 0) {
                m.Arrive(*a);
            } else if (ca->cornerFlags[ca->ncorners - 1] & DT_STRAIGHTPATH_END) {
                // Measures along the path, so a target just behind a wall does not count as
                // reached. With a stop distance of 0.5 and pieces of 0.3 and 0.4 the sum is 0.7
                // and the agent walks on. The loop ends as soon as the sum exceeds the limit.
                float left = Distance(ToVec(ca->npos), ToVec(ca->cornerVerts));
                for (int i = 1; i < ca->ncorners && left <= stop; ++i)
                    left += Distance(ToVec(&ca->cornerVerts[(i - 1) * 3]),
                                     ToVec(&ca->cornerVerts[i * 3]));
                if (left <= stop)
                    m.Arrive(*a);
            }
        }
        // Agents without a target are written too, since their neighbours can push them.
        m.WriteTransform(*a, deltaTime);
    }
}

// ---- Agents -----------------------------------------------------------------------------------

void DetourNavigation::AddAgent(NavAgent& agent) {
    // Adding an agent twice has no effect; a second entry would break the match between slot and
    // list index.
    if (State(agent).slot >= 0)
        return;
    State(agent).slot = static_cast<int>(agents.size());
    agents.push_back(&agent);
    State(agent).crowdIndex = -1;
    State(agent).placeWarned = false;
    State(agent).lastPoseVersion = 0;
    // Without a surface the agent is merely listed, and the next successful build places it.
    if (crowd)
        PlaceFromTransform(agent);
}

// Fills the gap with the last agent, so removal does not shift the list: taking A out of {A, B, C}
// leaves {C, B}, with C's slot now 0. The agent's own slot is cleared at the very end because,
// when it is itself the last, the swap has just written that slot.
void DetourNavigation::RemoveAgent(NavAgent& agent) {
    if (State(agent).slot < 0)
        return;
    Unplace(agent);
    auto& list = agents;
    const size_t slot = static_cast<size_t>(State(agent).slot);
    list[slot] = list.back();
    State(*list[slot]).slot = static_cast<int>(slot);
    list.pop_back();
    State(agent).slot = -1;
}

bool DetourNavigation::SetDestination(NavAgent& agent, const Vector3& target) {
    // Off the surface the target is only stored and the result is false, yet it is not lost:
    // PlaceAt requests it once the agent is placed.
    if (State(agent).crowdIndex < 0) {
        State(agent).requested = target;
        State(agent).destination = target;
        State(agent).hasDestination = true;
        State(agent).arrived = false;
        return false;
    }
    return Request(agent, target);
}

void DetourNavigation::ResetPath(NavAgent& agent) {
    if (State(agent).crowdIndex >= 0)
        crowd->resetMoveTarget(State(agent).crowdIndex);
}

// The position is meant for the object, so baseOffset is taken off to get the point on the
// surface. PlaceAt records the pose it writes, so the next frame does not treat the warp as an
// outside move.
bool DetourNavigation::Warp(NavAgent& agent, const Vector3& position) {
    return PlaceAt(agent, position - Vector3(0.f, agent.baseOffset, 0.f));
}

Vector3 DetourNavigation::Velocity(const NavAgent& agent) const {
    if (State(agent).crowdIndex < 0)
        return vec3::zero;
    return ToVec(crowd->getAgent(State(agent).crowdIndex)->vel);
}

Vector3 DetourNavigation::Position(const NavAgent& agent) const {
    if (State(agent).crowdIndex < 0)
        return agent.transform()->position();
    return ToVec(crowd->getAgent(State(agent).crowdIndex)->npos);
}

float DetourNavigation::RemainingDistance(const NavAgent& agent) const {
    // Infinity stands for a distance not known yet, so a test against a stopping distance cannot
    // succeed early.
    if (State(agent).crowdIndex < 0)
        return State(agent).hasDestination ? kInfinity : 0.f;
    const dtCrowdAgent* ca = crowd->getAgent(State(agent).crowdIndex);
    // Must come before the switch: arriving clears the crowd's target, which would give 0. An
    // agent that stopped 1.8 short of its destination reports 1.8 here.
    if (State(agent).arrived)
        return Distance(ToVec(ca->npos), State(agent).destination);
    switch (ca->targetState) {
        case DT_CROWDAGENT_TARGET_NONE:
            return 0.f;
        case DT_CROWDAGENT_TARGET_VALID:
            break;
        default:
            return kInfinity;
    }
    if (ca->ncorners == 0)
        return 0.f;
    // The crowd looks only a few corners ahead. Unless the last of them is the path's end, their
    // sum would be too short and the whole corridor is measured instead.
    if (!(ca->cornerFlags[ca->ncorners - 1] & DT_STRAIGHTPATH_END))
        return PathLength(*ca);
    float total = Distance(ToVec(ca->npos), ToVec(ca->cornerVerts));
    for (int i = 1; i < ca->ncorners; ++i)
        total += Distance(ToVec(&ca->cornerVerts[(i - 1) * 3]), ToVec(&ca->cornerVerts[i * 3]));
    return total;
}

bool DetourNavigation::HasPath(const NavAgent& agent) const {
    if (State(agent).crowdIndex < 0)
        return false;
    unsigned char s = crowd->getAgent(State(agent).crowdIndex)->targetState;
    // A request not yet seen by a crowd update is left out, so right after SetDestination
    // PathPending can be true while this is false. In the waiting states the agent already has a
    // first stretch to walk.
    return s == DT_CROWDAGENT_TARGET_VALID || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool DetourNavigation::PathPending(const NavAgent& agent) const {
    if (State(agent).crowdIndex < 0)
        return false;
    return IsPending(crowd->getAgent(State(agent).crowdIndex)->targetState);
}

// ---- Queries ----------------------------------------------------------------------------------

bool DetourNavigation::SamplePosition(const Vector3& point, float maxDistance, Vector3& hit) const {
    // Written as a negation so that NaN is turned away along with negative distances; 0 is
    // allowed.
    if (!query || !(maxDistance >= 0.f))
        return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(&point.x, ext, &filter, &ref, nearest);
    // The search covers a box, whose corners lie farther away than maxDistance. With a limit of 1,
    // a point offset by 0.8 on two axes is 1.13 away and is rejected. `hit` is written only on
    // success.
    if (!ref || Distance(point, ToVec(nearest)) > maxDistance)
        return false;
    hit = ToVec(nearest);
    return true;
}

NavPath DetourNavigation::CalculatePath(const Vector3& from, const Vector3& to) const {
    NavPath path;
    const DetourNavigation& m = *this;
    // A new NavPath starts as Invalid, so each early return reports that status with no corners.
    if (!m.query)
        return path;
    float start[3], end[3];
    dtPolyRef startRef = m.Nearest(from, start);
    dtPolyRef endRef = m.Nearest(to, end);
    if (!startRef || !endRef)
        return path;
    std::vector<dtPolyRef>& polys = m.pathPolys;
    // Keeps its size between calls, so only the first one allocates.
    polys.resize(kMaxPathPolys);
    int count = 0;
    if (dtStatusFailed(m.query->findPath(startRef, endRef, start, end, &m.filter, polys.data(),
                                         &count, kMaxPathPolys)) ||
        count == 0)
        return path;
    path.status = polys[count - 1] == endRef ? NavPathStatus::Complete : NavPathStatus::Partial;
    if (path.status == NavPathStatus::Partial) {
        float closest[3];
        // The target lies beyond the last polygon reached, so the end is pulled back to the
        // nearest point on that polygon and the corners finish there.
        m.query->closestPointOnPoly(polys[count - 1], end, closest, nullptr);
        std::copy(closest, closest + 3, end);
    }
    std::vector<float>& corners = m.pathCorners;
    corners.resize(static_cast<size_t>(count + 2) * 3);
    int n = 0;
    m.query->findStraightPath(start, end, polys.data(), count, corners.data(), nullptr, nullptr, &n,
                              count + 2);
    path.corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) path.corners.push_back(ToVec(&corners[i * 3]));
    return path;
}

// Callers get the backend through its interface only. No surface exists until the first successful
// build, and a maxAgents below 1 is raised to 1.
std::unique_ptr<NavigationBackend> MakeDetourNavigation(int maxAgents) {
    return std::make_unique<DetourNavigation>(maxAgents);
}

}  // namespace bb
