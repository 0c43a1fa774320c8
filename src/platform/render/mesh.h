// Procedural low-poly meshes: the primitive shapes every renderer draws, built once and shared.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace bb {

// The shapes a renderer can draw. Each fits a 1 × 1 × 1 box centred on its origin, except the
// plane (1 × 1 in x–z at y 0, facing up) and the wedge (a ramp rising towards +z).
enum class PrimitiveType : std::uint8_t {
    Box,
    Sphere,
    Hemisphere,  // the upper half of a sphere of diameter 1, flat side at y 0
    Cylinder,
    Cone,     // base at y −0.5, tip at y 0.5
    Capsule,  // diameter 0.5, total height 1
    Plane,
    Torus,  // ring in the x–z plane: outer diameter 1, tube diameter 0.25
    Wedge,  // triangular prism: full height at z +0.5, zero at z −0.5
};
inline constexpr int kPrimitiveCount = 9;

// Mesh names as they appear in content ("box", "sphere" …).
std::string_view PrimitiveName(PrimitiveType type);
std::optional<PrimitiveType> ParsePrimitiveType(std::string_view name);

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
};

// An axis-aligned box.
struct MeshBounds {
    Vector3 min{0.f};
    Vector3 max{0.f};
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
    // The bounds of this box after an affine transform.
    MeshBounds Transformed(const Matrix4& m) const;
};

// Triangles whose corners wind so that (v1 − v0) × (v2 − v0) points out of the shape.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    MeshBounds bounds;
};

// The shared mesh of a primitive (built on first use).
const MeshData& PrimitiveMesh(PrimitiveType type);

// A coarser mesh of the same shape for instances that cover only a few pixels, where the full
// one spends its triangles on detail no one can see; nullptr for shapes that have none (their
// full mesh is already cheap).
const MeshData* CoarseMesh(PrimitiveType type);

// Meshes the renderer uses internally: a unit quad in x–y facing −z (corners ±0.5), for
// particles and blob shadows.
const MeshData& QuadMesh();

}  // namespace bb
