// Primitive meshes: each fits its documented box and faces outwards (the renderer culls the
// back faces, so an inward triangle would vanish).
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh.h"

namespace bb {
namespace {

// Fits the unit box and, being convex, turns every face away from an inner point.
void ExpectConvexInUnitBox(const MeshData& m) {
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (int a = 0; a < 3; ++a) {
        EXPECT_GE(m.bounds.min[a], -0.5f - 1e-5f);
        EXPECT_LE(m.bounds.max[a], 0.5f + 1e-5f);
    }
    Vector3 inner(0.f);
    for (const MeshVertex& v : m.vertices) inner += v.position;
    inner /= static_cast<float>(m.vertices.size());
    int inward = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vector3& a = m.vertices[m.indices[i]].position;
        const Vector3& b = m.vertices[m.indices[i + 1]].position;
        const Vector3& c = m.vertices[m.indices[i + 2]].position;
        Vector3 face = glm::cross(b - a, c - a);
        if (glm::dot(face, (a + b + c) / 3.f - inner) <= 0.f)
            ++inward;
    }
    EXPECT_EQ(inward, 0);
}

TEST(PrimitiveMeshTest, ConvexShapesFitTheUnitBoxAndFaceOutwards) {
    for (PrimitiveType type : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Hemisphere,
                               PrimitiveType::Cylinder, PrimitiveType::Cone, PrimitiveType::Capsule,
                               PrimitiveType::Wedge}) {
        SCOPED_TRACE(std::string(PrimitiveName(type)));
        ExpectConvexInUnitBox(PrimitiveMesh(type));
    }
}

// A coarse mesh stands in for the full one: the same shape and box, far fewer triangles.
TEST(PrimitiveMeshTest, CoarseMeshesKeepTheShapeWithFewerTriangles) {
    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Hemisphere}) {
        SCOPED_TRACE(std::string(PrimitiveName(type)));
        const MeshData* coarse = CoarseMesh(type);
        ASSERT_NE(coarse, nullptr);
        ExpectConvexInUnitBox(*coarse);
        const MeshData& full = PrimitiveMesh(type);
        EXPECT_LT(coarse->indices.size() * 2, full.indices.size());
        for (int a = 0; a < 3; ++a) {  // up to the sides' inset between their corners
            EXPECT_NEAR(coarse->bounds.min[a], full.bounds.min[a], 0.02f);
            EXPECT_NEAR(coarse->bounds.max[a], full.bounds.max[a], 0.02f);
        }
    }
    EXPECT_EQ(CoarseMesh(PrimitiveType::Box), nullptr);
}

TEST(PrimitiveMeshTest, NamesRoundTrip) {
    for (int i = 0; i < kPrimitiveCount; ++i) {
        auto type = static_cast<PrimitiveType>(i);
        EXPECT_EQ(ParsePrimitiveType(PrimitiveName(type)), type);
    }
    EXPECT_FALSE(ParsePrimitiveType("Box").has_value());
}

TEST(BoundsTest, TransformedBoxEnclosesTheRotatedCorners) {
    MeshBounds unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    Matrix4 m = glm::translate(Matrix4(1.f), Vector3(1, 2, 3)) *
                glm::mat4_cast(AngleAxis(45.f, vec3::up)) *
                glm::scale(Matrix4(1.f), Vector3(2, 1, 1));
    MeshBounds b = unit.Transformed(m);
    // x extent: |cos45|·2·0.5 + |sin45|·1·0.5
    const float ex = 0.70710678f * 1.5f;
    EXPECT_NEAR(b.min.x, 1 - ex, 1e-5f);
    EXPECT_NEAR(b.max.z, 3 + ex, 1e-5f);
    EXPECT_NEAR(b.max.y, 2.5f, 1e-5f);
}

}  // namespace
}  // namespace bb
