/*
 * Runs the whole Recast pipeline in one call, BuildNavMeshData, and ends in a block of Detour tile
 * data owned by a NavMeshBlob. Settings and triangle indices are checked first; then the ground
 * becomes a voxel height field, a compact field of open spans, regions, contours and polygons with
 * height detail, each stage fed by the one before. Intermediate fields sit in unique_ptrs with
 * Recast's own free functions, so an early return at any stage releases them. A failing stage
 * returns a result whose error names the step, followed by what BuildContext collected from
 * Recast's log.
 */
#include "platform/navigation/recast/navmesh_builder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include <fmt/core.h>

namespace bb {
namespace {

// The largest grid side a single tile is built for (a field of 256 units at cell size 0.25).
constexpr int kMaxGridSide = 1024;
// Polygon flag every walkable polygon carries (queries include it).
constexpr unsigned short kWalkableFlag = 1;

// Collects the backend's error lines so a failed build can say why.
class BuildContext final : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string errors;

protected:
    // Recast hands over the formatted text with its length. Warnings and progress lines are
    // dropped; several errors are joined with "; " and reach the caller through backendFail.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR)
            return;
        if (!errors.empty())
            errors += "; ";
        errors.append(msg, static_cast<size_t>(len));
    }
};

// Recast objects come from its own allocator, so each needs its matching free function instead of
// delete.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Returns the reason for the first bad setting, or an empty string when all pass. The explicit
// finite test is needed because NaN compares false with everything and would slip through the
// range checks.
std::string CheckSettings(const NavBuildSettings& s) {
    auto bad = [](float v) { return !std::isfinite(v); };
    if (bad(s.cellSize) || s.cellSize <= 0.f)
        return "cellSize must be above 0";
    if (bad(s.cellHeight) || s.cellHeight <= 0.f)
        return "cellHeight must be above 0";
    if (bad(s.agentHeight) || s.agentHeight <= 0.f)
        return "agentHeight must be above 0";
    if (bad(s.agentRadius) || s.agentRadius < 0.f)
        return "agentRadius must not be negative";
    if (bad(s.agentClimb) || s.agentClimb < 0.f)
        return "agentClimb must not be negative";
    if (bad(s.agentSlope) || s.agentSlope < 0.f || s.agentSlope >= 90.f)
        return "agentSlope must lie in [0, 90)";
    return {};
}

}  // namespace

// ---- Blob -------------------------------------------------------------------------------------

NavMeshBlob::~NavMeshBlob() {
    // The block was allocated by Detour inside dtCreateNavMeshData, so it must go back through
    // dtFree.
    if (data_)
        dtFree(data_);
}

NavMeshBlob::NavMeshBlob(NavMeshBlob&& other) noexcept : data_(other.data_), size_(other.size_) {
    // The source is emptied so that only one blob ever frees the block.
    other.data_ = nullptr;
    other.size_ = 0;
}

NavMeshBlob& NavMeshBlob::operator=(NavMeshBlob&& other) noexcept {
    // Without this test a self-move would free the block and then keep pointing at it.
    if (this != &other) {
        if (data_)
            dtFree(data_);
        data_ = other.data_;
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

// Leaves the blob empty, so its destructor frees nothing; whoever takes the pointer must see that
// it ends in dtFree.
unsigned char* NavMeshBlob::Release() {
    unsigned char* d = data_;
    data_ = nullptr;
    size_ = 0;
    return d;
}

// ---- The build --------------------------------------------------------------------------------

NavBuildResult BuildNavMeshData(const NavBuildInput& input, const NavBuildSettings& s) {
    const auto started = std::chrono::steady_clock::now();
    NavBuildResult result;
    // Moves the shared result out, so statistics filled in before the failure, such as the grid
    // size, still reach the caller.
    auto fail = [&](std::string why) {
        result.ok = false;
        result.error = std::move(why);
        return std::move(result);
    };

    if (std::string why = CheckSettings(s); !why.empty())
        return fail(why);
    const int nverts = static_cast<int>(input.vertices.size());
    // Three indices make a triangle; one or two left over at the end form none, though the loop
    // below still checks their range.
    const int ntris = static_cast<int>(input.triangles.size() / 3);
    if (ntris == 0)
        return fail("there is no walkable ground");
    for (int index : input.triangles)
        if (index < 0 || index >= nverts)
            return fail("a ground triangle names a missing vertex");
    // At least one triangle with valid indices proves the vertex list is not empty, so element 0
    // exists.
    const float* verts = &input.vertices[0].x;

    // Grid over the ground, with head room above its highest point.
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    for (float v : {cfg.bmin[0], cfg.bmin[1], cfg.bmin[2], cfg.bmax[0], cfg.bmax[1], cfg.bmax[2]})
        if (!std::isfinite(v))
            return fail("the ground has a vertex that is not a finite number");
    // Floors are rounded up to the next cell: a grid whose cells end just above whole multiples
    // of the cell height keeps floors at such heights (y = 0 above all) where they are.
    cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch - cfg.ch * 0.99f;
    cfg.bmax[1] += s.agentHeight + s.cellHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    result.stats.gridWidth = cfg.width;
    result.stats.gridHeight = cfg.height;
    if (cfg.width > kMaxGridSide || cfg.height > kMaxGridSide)
        return fail(
            fmt::format("the ground spans {} x {} cells, more than {} a side; raise cellSize",
                        cfg.width, cfg.height, kMaxGridSide));
    cfg.width = std::max(cfg.width, 1);
    cfg.height = std::max(cfg.height, 1);
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up and climb rounds down, so the voxel agent is never more capable
    // than the real one. With ch 0.2 and cs 0.25, a height of 1.9 gives 10 cells, a climb of 0.5
    // gives 2, and a radius of 0.6 gives 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells: at cell size 0.25 one square metre is 16 cells, and the merge
    // limit below is 160.
    cfg.minRegionArea = static_cast<int>(1.f / (cfg.cs * cfg.cs));     // islands under 1 m² go
    cfg.mergeRegionArea = static_cast<int>(10.f / (cfg.cs * cfg.cs));  // small regions merge
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;

    BuildContext ctx;
    auto backendFail = [&](const char* step) {
        return fail(ctx.errors.empty() ? std::string(step) + " failed"
                                       : std::string(step) + " failed: " + ctx.errors);
    };

    // Rasterise the ground: walkable where flat enough, solid everywhere.
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return backendFail("allocating the height field");
    // Every triangle starts as unwalkable and only those flat enough are marked. Steep ones are
    // still rasterised, so they block the agent as solid matter.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, input.triangles.data(),
                            ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, input.triangles.data(), areas.data(), ntris,
                              *solid, cfg.walkableClimb))
        return backendFail("rasterising the ground");
    // This one can make a low step walkable when it rises no more than the climb above walkable
    // ground. The ledge and head room filters run after it, so they also judge the spans it
    // promoted.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    // Open spans; carve the obstacles, then keep the agent radius away from every edge.
    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return backendFail("building the compact height field");
    solid.reset();
    std::vector<float> outline;
    for (const NavObstacleShape& ob : input.obstacles) {
        // Fewer than three points enclose no area.
        if (ob.outline.size() < 3)
            continue;
        outline.clear();
        for (const Vector3& p : ob.outline) {
            outline.push_back(p.x);
            outline.push_back(ob.minY);
            outline.push_back(p.z);
        }
        // Floors up to an agent's height below the obstacle are blocked by it too.
        rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(ob.outline.size()),
                             ob.minY - s.agentHeight, ob.maxY, RC_NULL_AREA, *chf);
    }
    // Runs after the obstacles are carved, so the radius is kept from them as well as from the
    // outer edges.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return backendFail("eroding the walkable area");

    // Regions, contours, polygons, height detail.
    if (!rcBuildDistanceField(&ctx, *chf))
        return backendFail("building the distance field");
    // Regions grow from the distance field built just above. The border size is 0 because the
    // surface is a single tile with no neighbours to stitch to.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return backendFail("building regions");
    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return backendFail("building contours");
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return backendFail("building polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
        return backendFail("building the height detail");
    chf.reset();
    cset.reset();

    if (pmesh->npolys == 0)
        return fail("no walkable area is left once obstacles are carved out");
    // Vertex indices are 16-bit and 0xffff marks an unused slot, so it cannot also name a vertex.
    if (pmesh->nverts >= 0xffff)
        return fail("the surface has too many vertices for one tile; raise cellSize");
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Recast's walkable marker becomes Detour area 0. The flag matters too: a query filter
        // skips polygons that share no flag with its include mask.
        if (pmesh->areas[i] == RC_WALKABLE_AREA)
            pmesh->areas[i] = 0;
        pmesh->flags[i] = kWalkableFlag;
    }

    // Bake.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    std::copy(pmesh->bmin, pmesh->bmin + 3, params.bmin);
    std::copy(pmesh->bmax, pmesh->bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Detour copies what it needs out of the meshes into one new block, so pmesh and dmesh may die
    // at the end of this function.
    if (!dtCreateNavMeshData(&params, &data, &size))
        return fail("baking the surface data failed");

    result.ok = true;
    result.data = NavMeshBlob(data, size);
    result.stats.polygons = pmesh->npolys;
    result.stats.vertices = pmesh->nverts;
    result.stats.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    return result;
}

}  // namespace bb
