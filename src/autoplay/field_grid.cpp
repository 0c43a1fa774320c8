/*
 * Prices walking over a grid of ground nodes and finds the cheapest ways across it. Reset sizes
 * the arrays, painting puts walls and slow ground in one layer and danger in another, and Flood
 * sums the layers and spreads costs and parent links out from a start. CostTo and RouteTo answer
 * from that last flood, so paint first, flood next and query last: repainting leaves the stored
 * distances as they were. RouteTo also checks its shortcuts against the current layers and the
 * deadly rectangles.
 */
#include "autoplay/field_grid.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

// Projects the point onto the line and clamps to the segment's ends. For (0,0)–(4,0) and the point
// (5,0), t is 20/16 = 1.25, clamped to 1, so the distance is 1. A segment of no length keeps t at
// 0 and measures to a.
float PointSegmentDistance(float px, float pz, float ax, float az, float bx, float bz) {
    const float dx = bx - ax, dz = bz - az;
    const float len2 = dx * dx + dz * dz;
    float t = len2 > 0.f ? ((px - ax) * dx + (pz - az) * dz) / len2 : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    return std::hypot(px - (ax + t * dx), pz - (az + t * dz));
}

// Whether the segment a–b crosses the rectangle (Liang–Barsky clipping).
bool SegmentHitsRect(const GroundRect& r, float ax, float az, float bx, float bz) {
    float t0 = 0.f, t1 = 1.f;
    const float d[2] = {bx - ax, bz - az};
    const float lo[2] = {r.minX - ax, r.minZ - az};
    const float hi[2] = {r.maxX - ax, r.maxZ - az};
    for (int k = 0; k < 2; ++k) {
        // Parallel to this axis there is nothing to divide by: the segment can only hit if it
        // already lies between the two edges, and lying on an edge counts.
        if (d[k] == 0.f) {
            if (lo[k] > 0.f || hi[k] < 0.f)
                return false;
            continue;
        }
        // Where the segment enters and leaves this pair of edges, as fractions of its length: from
        // x 0 to 4 against edges 1 and 3 gives 0.25 and 0.75. Walking the other way yields them
        // reversed, hence the swap.
        float ta = lo[k] / d[k], tb = hi[k] / d[k];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    return true;
}

}  // namespace

// With minX <= maxX at most one side is positive on each axis. For a rectangle from 0 to 2 on both
// axes, the point (5,6) gives 3 and 4, so 5.
float GroundRect::DistanceTo(float x, float z) const {
    const float dx = std::max({minX - x, 0.f, x - maxX});
    const float dz = std::max({minZ - z, 0.f, z - maxZ});
    return std::hypot(dx, dz);
}

float GroundRect::SegmentDistance(float ax, float az, float bx, float bz) const {
    if (SegmentHitsRect(*this, ax, az, bx, bz))
        return 0.f;
    // Once they are known not to meet, the shortest gap touches either an end of the segment or a
    // corner of the rectangle, so these six distances cover it.
    float best = std::min(DistanceTo(ax, az), DistanceTo(bx, bz));
    const float cx[4] = {minX, maxX, maxX, minX};
    const float cz[4] = {minZ, minZ, maxZ, maxZ};
    for (int k = 0; k < 4; ++k)
        best = std::min(best, PointSegmentDistance(cx[k], cz[k], ax, az, bx, bz));
    return best;
}

void FieldGrid::Reset(const GroundRect& area, float step) {
    step_ = step > 0.f ? step : 1.f;
    area_ = area;
    // Nodes start at the minimum edge and do not pass the maximum: a width of 10 with step 3 gives
    // floor(3.33) + 1 = 4 nodes, at 0, 3, 6 and 9.
    nx_ = std::max(1, static_cast<int>(std::floor((area.maxX - area.minX) / step_)) + 1);
    nz_ = std::max(1, static_cast<int>(std::floor((area.maxZ - area.minZ) / step_)) + 1);
    const size_t n = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);
    static_.assign(n, 1.f);
    dynamic_.assign(n, 0.f);
    dist_.assign(n, kWall);
    parent_.assign(n, -1);
    deadly_.clear();
    // No flood yet: CostTo answers kWall and RouteTo an empty route until Flood sets a start.
    start_ = -1;
}

void FieldGrid::ClearStatic() {
    std::fill(static_.begin(), static_.end(), 1.f);
    // The deadly rectangles go together with the walls they painted, or straight walks would still
    // avoid places that are open again.
    deadly_.clear();
}

void FieldGrid::ClearDynamic() {
    std::fill(dynamic_.begin(), dynamic_.end(), 0.f);
}

template <typename Fn>
void FieldGrid::ForNodesNear(const GroundRect& rect, float grow, Fn&& fn) {
    if (empty())
        return;
    const GroundRect g = rect.Grown(grow);
    // Rounding inwards picks just the nodes inside the grown rectangle: with step 0.5 from 0, a
    // span of 1.2 to 2.6 gives indices 3 to 5. A rectangle wholly off the grid leaves an empty
    // range.
    const int x0 = std::max(0, static_cast<int>(std::ceil((g.minX - area_.minX) / step_)));
    const int z0 = std::max(0, static_cast<int>(std::ceil((g.minZ - area_.minZ) / step_)));
    const int x1 = std::min(nx_ - 1, static_cast<int>(std::floor((g.maxX - area_.minX) / step_)));
    const int z1 = std::min(nz_ - 1, static_cast<int>(std::floor((g.maxZ - area_.minZ) / step_)));
    for (int iz = z0; iz <= z1; ++iz)
        for (int ix = x0; ix <= x1; ++ix) {
            const int i = iz * nx_ + ix;
            const float d = rect.DistanceTo(NodeX(i), NodeZ(i));
            // Measured to the original rectangle, so the reach is rounded at the corners and not
            // the square that was scanned.
            if (d <= grow)
                fn(i, d);
        }
}

void FieldGrid::AddWall(const GroundRect& rect, float clearance) {
    ForNodesNear(rect, clearance, [&](int i, float d) {
        // A node exactly at the clearance stays free. With clearance 0 the first test could not
        // hold, so the second walls the nodes inside or on the edge.
        if (d < clearance || clearance <= 0.f)
            static_[static_cast<size_t>(i)] = kWall;
    });
}

void FieldGrid::AddDeadly(const GroundRect& rect, float clearance) {
    AddWall(rect, clearance);
    deadly_.push_back({rect, clearance});
}

void FieldGrid::AddSlow(const GroundRect& rect, float grow, float factor) {
    ForNodesNear(rect, grow, [&](int i, float) {
        float& s = static_[static_cast<size_t>(i)];
        // Overlapping slow areas keep the larger factor and do not compound: 2 and 3 give 3. Walls
        // stay walls, and a factor below 1 has no effect.
        if (s < kWall)
            s = std::max(s, factor);
    });
}

// Dangers add up where they overlap. With core 1, radius 3 and peak 10, a node 2 away gets (3 - 2)
// / 2 of the peak, which is 5. The peak must not be negative, because Flood relies on costs of at
// least 1.
void FieldGrid::AddDanger(float x, float z, float core, float radius, float peak) {
    if (radius <= 0.f)
        return;
    ForNodesNear(GroundRect::Around(x, z, 0.f, 0.f), radius, [&](int i, float d) {
        const float k = d <= core ? 1.f : (radius - d) / std::max(radius - core, 1e-3f);
        dynamic_[static_cast<size_t>(i)] += peak * std::clamp(k, 0.f, 1.f);
    });
}

void FieldGrid::AddDangerRect(const GroundRect& rect, float grow, float penalty) {
    ForNodesNear(rect, grow, [&](int i, float) { dynamic_[static_cast<size_t>(i)] += penalty; });
}

int FieldGrid::NodeNear(float x, float z) const {
    if (empty())
        return -1;
    // Rounds to the closest node, so a point less than half a step outside the outermost nodes
    // still counts as on the grid.
    const int ix = static_cast<int>(std::lround((x - area_.minX) / step_));
    const int iz = static_cast<int>(std::lround((z - area_.minZ) / step_));
    if (ix < 0 || iz < 0 || ix >= nx_ || iz >= nz_)
        return -1;
    return iz * nx_ + ix;
}

float FieldGrid::Cost(int i) const {
    const float s = static_[static_cast<size_t>(i)];
    // Danger is never added to a wall, so comparing with kWall stays reliable.
    return s >= kWall ? kWall : s + dynamic_[static_cast<size_t>(i)];
}

float FieldGrid::CostAt(float x, float z) const {
    const int i = NodeNear(x, z);
    return i < 0 ? kWall : Cost(i);
}

bool FieldGrid::ClearOfDeadly(float ax, float az, float bx, float bz, float slack) const {
    for (const Deadly& d : deadly_) {
        const float closest = d.rect.SegmentDistance(ax, az, bx, bz);
        // Too close, and closer than where the walk starts (walking away is always fine).
        if (closest < d.clearance - slack && closest < d.rect.DistanceTo(ax, az) - 1e-3f)
            return false;
    }
    return true;
}

float FieldGrid::StraightCost(float ax, float az, float bx, float bz) const {
    const float len = std::hypot(bx - ax, bz - az);
    // Pieces are at most half a step long and priced at their middles: a length of 1.2 with step 1
    // gives 3 pieces of 0.4. A walk of no length still takes one sample, so it costs kWall on a
    // wall and 0 elsewhere.
    const int samples = std::max(1, static_cast<int>(std::ceil(len / (step_ * 0.5f))));
    const float piece = len / static_cast<float>(samples);
    float total = 0.f;
    for (int k = 0; k < samples; ++k) {
        const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(samples);
        const float c = CostAt(ax + (bx - ax) * t, az + (bz - az) * t);
        if (c >= kWall)
            return kWall;
        total += c * piece;
    }
    return total;
}

void FieldGrid::Flood(const bb::Vector3& from) {
    std::fill(dist_.begin(), dist_.end(), kWall);
    std::fill(parent_.begin(), parent_.end(), -1);
    settled_ = 0;
    // The true start is kept beside its node, because RouteTo begins its first straight here.
    startX_ = from.x;
    startZ_ = from.z;
    start_ = NodeNear(from.x, from.z);
    if (start_ < 0 || Cost(start_) >= kWall) {
        // Pressed against a wall (or just off the grid): start from the nearest free node.
        const float fx = (from.x - area_.minX) / step_, fz = (from.z - area_.minZ) / step_;
        const int cx = std::clamp(static_cast<int>(std::lround(fx)), 0, nx_ - 1);
        const int cz = std::clamp(static_cast<int>(std::lround(fz)), 0, nz_ - 1);
        int best = -1;
        float bestD = 1e9f;
        // Widens the square around the clamped node one ring at a time and stops at the first size
        // holding a free node, taking the closest in it. With none within three nodes start_ stays
        // -1 and everything remains unreachable.
        for (int r = 1; r <= 3 && best < 0; ++r)
            for (int iz = std::max(0, cz - r); iz <= std::min(nz_ - 1, cz + r); ++iz)
                for (int ix = std::max(0, cx - r); ix <= std::min(nx_ - 1, cx + r); ++ix) {
                    const int i = iz * nx_ + ix;
                    if (Cost(i) >= kWall)
                        continue;
                    const float d = std::hypot(NodeX(i) - from.x, NodeZ(i) - from.z);
                    if (d < bestD)
                        bestD = d, best = i;
                }
        start_ = best;
    }
    if (start_ < 0)
        return;

    // One cost array for the whole flood: walls as kWall, everything else factor + danger.
    const size_t n = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);
    cost_.resize(n);
    done_.assign(n, 0);
    float highest = 1.f;
    for (size_t i = 0; i < n; ++i) {
        cost_[i] = static_[i] >= kWall ? kWall : static_[i] + dynamic_[i];
        if (cost_[i] < kWall)
            highest = std::max(highest, cost_[i]);
    }

    // Dijkstra over buckets one step wide: every move costs at least a step (factors are at least
    // 1), so a node taken from the lowest bucket can no longer get cheaper, and neither can the
    // others in its bucket. The buckets wrap round, as many as the dearest move spans.
    const float half = step_ * 0.5f;
    const float halfDiag = step_ * 1.41421356f * 0.5f;
    const float width = step_;
    // A dearest diagonal with step 1 and highest cost 3 spans 4.24 widths, so 5 + 2 = 7 buckets.
    // With fewer, a far entry could wrap into the bucket being walked.
    const size_t count = static_cast<size_t>(std::ceil(2.f * halfDiag * highest / width)) + 2;
    if (buckets_.size() < count)
        buckets_.resize(count);
    for (auto& b : buckets_) b.clear();
    const float* cost = cost_.data();
    float* dist = dist_.data();
    std::int32_t* parent = parent_.data();
    size_t queued = 0;
    auto bucketOf = [&](float d) { return static_cast<std::int64_t>(d / width); };
    // An improved node is queued again and its older entry stays behind, so queued counts entries,
    // not nodes. The older entry is skipped through done_ when its turn comes.
    auto relax = [&](int j, float nd, int from) {
        if (nd < dist[j]) {
            dist[j] = nd;
            parent[j] = from;
            buckets_[static_cast<size_t>(bucketOf(nd)) % count].push_back(j);
            ++queued;
        }
    };
    dist[start_] = 0.f;
    buckets_[0].push_back(start_);
    queued = 1;
    for (std::int64_t current = 0; queued > 0; ++current) {
        std::vector<int>& bucket = buckets_[static_cast<size_t>(current) % count];
        // Moves within the bucket land in later buckets, so it does not grow while it is walked.
        for (size_t k = 0; k < bucket.size(); ++k) {
            const int i = bucket[k];
            --queued;
            if (done_[static_cast<size_t>(i)] || bucketOf(dist[i]) != current)
                continue;  // settled already, or a cheaper way was found since
            done_[static_cast<size_t>(i)] = 1;
            ++settled_;
            const int ix = i % nx_, iz = i / nx_;
            const float d = dist[i];
            const float ci = cost[i];
            const bool l = ix > 0, r = ix + 1 < nx_, dn = iz > 0, up = iz + 1 < nz_;
            // Orthogonal neighbours; a wall's cost never relaxes anything.
            const bool fl = l && cost[i - 1] < kWall, fr = r && cost[i + 1] < kWall;
            const bool fd = dn && cost[i - nx_] < kWall, fu = up && cost[i + nx_] < kWall;
            // A move pays half its length at each end's cost: with step 1, going from cost 1 to
            // cost 3 adds 0.5 * (1 + 3) = 2.
            if (fl)
                relax(i - 1, d + half * (ci + cost[i - 1]), i);
            if (fr)
                relax(i + 1, d + half * (ci + cost[i + 1]), i);
            if (fd)
                relax(i - nx_, d + half * (ci + cost[i - nx_]), i);
            if (fu)
                relax(i + nx_, d + half * (ci + cost[i + nx_]), i);
            // Diagonals only between two free orthogonals: no cutting past a wall's corner.
            if (fl && fd && cost[i - nx_ - 1] < kWall)
                relax(i - nx_ - 1, d + halfDiag * (ci + cost[i - nx_ - 1]), i);
            if (fr && fd && cost[i - nx_ + 1] < kWall)
                relax(i - nx_ + 1, d + halfDiag * (ci + cost[i - nx_ + 1]), i);
            if (fl && fu && cost[i + nx_ - 1] < kWall)
                relax(i + nx_ - 1, d + halfDiag * (ci + cost[i + nx_ - 1]), i);
            if (fr && fu && cost[i + nx_ + 1] < kWall)
                relax(i + nx_ + 1, d + halfDiag * (ci + cost[i + nx_ + 1]), i);
        }
        bucket.clear();
    }
}

float FieldGrid::CostTo(const bb::Vector3& to) const {
    const int t = NodeNear(to.x, to.z);
    if (t < 0 || start_ < 0)
        return kWall;
    return dist_[static_cast<size_t>(t)];
}

std::vector<bb::Vector3> FieldGrid::RouteTo(const bb::Vector3& to) const {
    const int t = NodeNear(to.x, to.z);
    if (t < 0 || start_ < 0 || dist_[static_cast<size_t>(t)] >= kWall)
        return {};
    // The chain of nodes, start first, with the cost walked to each.
    std::vector<int> chain;
    // Follows parents back from the goal's node; the start node has parent -1, which ends the
    // loop.
    for (int i = t; i >= 0; i = parent_[static_cast<size_t>(i)]) chain.push_back(i);
    std::reverse(chain.begin(), chain.end());
    struct Point {
        float x, z, cost;
    };
    std::vector<Point> pts;
    pts.reserve(chain.size() + 2);
    pts.push_back({startX_, startZ_, 0.f});
    for (int i : chain) pts.push_back({NodeX(i), NodeZ(i), dist_[static_cast<size_t>(i)]});
    const float last = pts.back().cost;
    // The last leg, from the goal's node to the goal itself, is priced at that node's current
    // cost, capped at 1000.
    pts.push_back({to.x, to.z,
                   last + std::hypot(to.x - pts.back().x, to.z - pts.back().z) *
                              std::min(CostAt(to.x, to.z), 1e3f)});

    // Straighten: from each corner walk straight as far as that costs no more than the grid
    // route, and stays clear of anything deadly.
    std::vector<bb::Vector3> out;
    size_t a = 0;
    while (a + 1 < pts.size()) {
        // The next point is accepted untested, so each round advances even when no shortcut holds.
        size_t best = a + 1;
        for (size_t j = a + 2; j < pts.size(); ++j) {
            const float straight = StraightCost(pts[a].x, pts[a].z, pts[j].x, pts[j].z);
            const float routed = pts[j].cost - pts[a].cost;
            // The small allowance absorbs differences between sampled and flooded costs. The first
            // failure ends the search, so farther points are not tried from this corner.
            if (straight > routed + 0.05f * step_ ||
                !ClearOfDeadly(pts[a].x, pts[a].z, pts[j].x, pts[j].z))
                break;
            best = j;
        }
        out.push_back({pts[best].x, 0.f, pts[best].z});
        a = best;
    }
    // Walking straight on from the last node to a goal beside something deadly would touch it:
    // the route then ends at that node.
    const size_t n = out.size();
    const float fromX = n >= 2 ? out[n - 2].x : startX_, fromZ = n >= 2 ? out[n - 2].z : startZ_;
    // A goal reached by a longer shortcut was already tested above; this catches the one reached
    // through the untested single step.
    if (!ClearOfDeadly(fromX, fromZ, to.x, to.z)) {
        out.pop_back();
        if (out.empty())
            out.push_back({pts[pts.size() - 2].x, 0.f, pts[pts.size() - 2].z});
    }
    return out;
}
