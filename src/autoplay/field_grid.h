// FieldGrid: a walking-cost grid over the field's ground plane and the cheapest routes across it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/math.h"

// A rectangle on the ground plane (world x and z).
struct GroundRect {
    float minX = 0.f, minZ = 0.f, maxX = 0.f, maxZ = 0.f;

    static GroundRect Around(float x, float z, float halfX, float halfZ) {
        return {x - halfX, z - halfZ, x + halfX, z + halfZ};
    }
    GroundRect Grown(float by) const { return {minX - by, minZ - by, maxX + by, maxZ + by}; }
    bool Contains(float x, float z) const {
        return x >= minX && x <= maxX && z >= minZ && z <= maxZ;
    }
    // Distance from a point to the rectangle (0 inside).
    float DistanceTo(float x, float z) const;
    // Distance from the segment a–b to the rectangle (0 when they touch).
    float SegmentDistance(float ax, float az, float bx, float bz) const;
};

// Nodes sit `step` apart; each has a cost factor per unit walked (1 on grass, more in slime or
// near danger) and may be walled off. Walls come in two kinds: solid ones, painted on the nodes,
// and deadly ones, also kept as rectangles so that straight walks are tested against them exactly.
// Costs come in two layers: the static one (rebuilt when the scene is looked over) and the
// dynamic one (rebuilt before every plan, for creatures and traps that move).
class FieldGrid {
public:
    static constexpr float kWall = 1e30f;

    // Covers `area` with nodes `step` apart; clears everything.
    void Reset(const GroundRect& area, float step);
    bool empty() const { return nx_ == 0; }
    int width() const { return nx_; }
    int depth() const { return nz_; }
    float step() const { return step_; }
    const GroundRect& area() const { return area_; }

    // Static layer.
    void ClearStatic();
    // Walls off every node within `clearance` of the rectangle.
    void AddWall(const GroundRect& rect, float clearance);
    // As AddWall, and straight walks are kept `clearance` away from it.
    void AddDeadly(const GroundRect& rect, float clearance);
    // Multiplies the cost of every node inside the rectangle grown by `grow`.
    void AddSlow(const GroundRect& rect, float grow, float factor);

    // Dynamic layer.
    void ClearDynamic();
    // Adds `peak` at the centre, falling linearly to 0 at `radius`; `core` keeps the full peak.
    void AddDanger(float x, float z, float core, float radius, float peak);
    // Adds `penalty` on every node within `grow` of the rectangle.
    void AddDangerRect(const GroundRect& rect, float grow, float penalty);

    // Cost factor of the node nearest a point (kWall outside the grid or on a wall).
    float CostAt(float x, float z) const;
    bool Walkable(float x, float z) const { return CostAt(x, z) < kWall; }
    // Whether a straight walk a–b keeps its clearance (less `slack`) from every deadly rectangle;
    // a walk that starts too close passes as long as it gets no closer.
    bool ClearOfDeadly(float ax, float az, float bx, float bz, float slack = 0.f) const;

    // Cheapest costs from the node nearest `from` to every node (Dijkstra over 8 neighbours, no
    // corner cutting past walls). A start on a wall starts from the nearest free node instead.
    void Flood(const bb::Vector3& from);
    // Cost of the cheapest route to the node nearest `to` (kWall when unreachable).
    float CostTo(const bb::Vector3& to) const;
    // The cheapest route to `to`, straightened where a straight walk costs no more: corner points
    // from the start onward, ending at `to` itself. Empty when unreachable.
    std::vector<bb::Vector3> RouteTo(const bb::Vector3& to) const;
    // How many nodes the last flood settled (for benchmarks and tests).
    int settled() const { return settled_; }

private:
    int NodeNear(float x, float z) const;  // −1 outside
    float NodeX(int i) const { return area_.minX + static_cast<float>(i % nx_) * step_; }
    float NodeZ(int i) const { return area_.minZ + static_cast<float>(i / nx_) * step_; }
    float Cost(int i) const;
    // The cost of walking straight a–b, sampled on the grid (kWall when it meets a wall).
    float StraightCost(float ax, float az, float bx, float bz) const;
    template <typename Fn>
    void ForNodesNear(const GroundRect& rect, float grow, Fn&& fn);

    GroundRect area_;
    float step_ = 1.f;
    int nx_ = 0, nz_ = 0;
    std::vector<float> static_;   // factor ≥ 1, or kWall
    std::vector<float> dynamic_;  // added to the factor
    struct Deadly {
        GroundRect rect;
        float clearance;
    };
    std::vector<Deadly> deadly_;
    // Last flood.
    std::vector<float> dist_;
    std::vector<std::int32_t> parent_;
    std::vector<float> cost_;                // scratch: the factor of each node for a flood
    std::vector<std::vector<int>> buckets_;  // scratch: the flood's queue
    std::vector<std::uint8_t> done_;         // scratch: nodes settled
    int start_ = -1;
    float startX_ = 0.f, startZ_ = 0.f;
    int settled_ = 0;
};
