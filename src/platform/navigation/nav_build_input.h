// The input of a navigation surface build: ground triangles, obstacle footprints, agent sizes.
// Plain data; every navigation backend builds its surface from it.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace bb {

// How the surface is cut out for the agents that walk it (world units, degrees).
struct NavBuildSettings {
    float agentRadius = 0.5f;  // walkable area keeps this far from walls and obstacles
    float agentHeight = 1.0f;  // clearance needed above the floor
    float agentClimb = 0.4f;   // highest step walked up or down
    float agentSlope = 45.f;   // steepest walkable slope
    float cellSize = 0.25f;    // horizontal grid resolution
    float cellHeight = 0.2f;   // vertical grid resolution
};

// A solid thing standing on the ground, carved out of the surface: the convex outline of its
// footprint on the x–z plane and the height range it occupies.
struct NavObstacleShape {
    std::vector<Vector3> outline;  // convex, on x–z (y ignored)
    float minY = 0.f;
    float maxY = 0.f;
};

// The geometry of one build. Triangles wind so that (v1 − v0) × (v2 − v0) points up on walkable
// faces; faces steeper than agentSlope are solid but not walked on.
struct NavBuildInput {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three vertex indices each
    std::vector<NavObstacleShape> obstacles;

    // Appends the twelve triangles of a box given by its eight corners in the order of
    // BoxCorners (bit 0: +x, bit 1: +y, bit 2: +z).
    void AddBox(const Vector3 (&corners)[8]);
    // Appends an obstacle covering the given points: their convex outline on x–z and their
    // height range (the corners of a box, points around a sphere ...).
    void AddObstacle(const std::vector<Vector3>& points);
};

// The eight corners of a box of the given centre and size, transformed by `toWorld`.
void BoxCorners(const Matrix4& toWorld, const Vector3& center, const Vector3& size,
                Vector3 (&out)[8]);

// What a build produced, for logs and benchmarks.
struct NavBuildStats {
    double milliseconds = 0.0;
    int gridWidth = 0;
    int gridHeight = 0;
    int polygons = 0;
    int vertices = 0;
};

}  // namespace bb
