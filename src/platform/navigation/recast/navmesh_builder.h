// Navigation mesh building with Recast: walkable ground triangles minus obstacle footprints, baked
// into the binary surface data Detour loads.
#pragma once

#include <string>
#include <vector>

#include "platform/navigation/nav_build_input.h"

namespace bb {

// Baked surface data, owned until handed to the navigation system.
class NavMeshBlob {
public:
    NavMeshBlob() = default;
    NavMeshBlob(unsigned char* data, int size) : data_(data), size_(size) {}
    ~NavMeshBlob();
    NavMeshBlob(NavMeshBlob&& other) noexcept;
    NavMeshBlob& operator=(NavMeshBlob&& other) noexcept;
    NavMeshBlob(const NavMeshBlob&) = delete;
    NavMeshBlob& operator=(const NavMeshBlob&) = delete;

    unsigned char* data() const { return data_; }
    int size() const { return size_; }
    bool empty() const { return data_ == nullptr; }
    // Gives up ownership (the loader frees the data from then on).
    unsigned char* Release();

private:
    unsigned char* data_ = nullptr;
    int size_ = 0;
};

struct NavBuildResult {
    bool ok = false;
    std::string error;  // why the build failed, when it did
    NavMeshBlob data;
    NavBuildStats stats;
};

// Builds a single-tile surface. Fails with a reason on bad settings, no ground, nothing walkable
// left, or a field too large for one tile at this resolution.
NavBuildResult BuildNavMeshData(const NavBuildInput& input, const NavBuildSettings& settings);

}  // namespace bb
