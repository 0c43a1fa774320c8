/*
 * Generates the primitive meshes in code and hands out shared copies. Each shape function feeds
 * vertices and faces to a MeshBuilder, which fixes the winding and measures the bounds in Finish.
 * Build maps a PrimitiveType to its shape function, and PrimitiveMesh runs it for the whole enum
 * on first use and keeps the results in a static array. The coarse meshes reuse the sphere
 * functions with fewer rings and segments, while the quad is written out by hand.
 */
#include "platform/render/mesh.h"

#include <array>
#include <cmath>

namespace bb {
namespace {

// Indexed by the enum's numeric value, so the order here must match PrimitiveType exactly.
constexpr std::array<std::string_view, kPrimitiveCount> kNames = {
    "box", "sphere", "hemisphere", "cylinder", "cone", "capsule", "plane", "torus", "wedge"};

// Collects vertices and triangles; every triangle is wound so that it faces out, judged by the
// normals of its corners, so the shape code below need not care about corner order.
class MeshBuilder {
public:
    // Normalises n, so callers may pass a direction of any length except zero, which has no unit
    // vector.
    std::uint32_t Vertex(const Vector3& p, const Vector3& n) {
        mesh_.vertices.push_back({p, glm::normalize(n)});
        return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& v = mesh_.vertices;
        Vector3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        // The cross product's length is twice the triangle's area, so this drops triangles where
        // that is below 1e-6.
        if (glm::dot(face, face) < 1e-12f)
            return;  // degenerate (a pole)
        Vector3 outward = v[a].normal + v[b].normal + v[c].normal;
        // Swapping two corners reverses the face's direction; it needs corner normals that point
        // roughly out of the surface.
        if (glm::dot(face, outward) < 0.f)
            std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A flat polygon with one normal (corners in order around it).
    void Flat(const std::vector<Vector3>& corners, const Vector3& normal) {
        // Gives the polygon its own vertices, so its normal is not shared with neighbouring faces
        // and the edges stay hard. The fan from corner 0 makes n − 2 triangles and suits convex
        // outlines only; corners must not be empty.
        std::uint32_t first = Vertex(corners[0], normal);
        for (std::size_t i = 1; i < corners.size(); ++i) Vertex(corners[i], normal);
        for (std::uint32_t i = 1; i + 1 < corners.size(); ++i)
            Triangle(first, first + i, first + i + 1);
    }
    MeshData Finish() {
        if (!mesh_.vertices.empty()) {
            // Starts from a real vertex rather than the default zero box, which would pull the
            // origin into the bounds of a mesh that does not contain it.
            mesh_.bounds.min = mesh_.bounds.max = mesh_.vertices[0].position;
            for (const MeshVertex& v : mesh_.vertices) {
                mesh_.bounds.min = glm::min(mesh_.bounds.min, v.position);
                mesh_.bounds.max = glm::max(mesh_.bounds.max, v.position);
            }
        }
        // Moves the mesh out, so a builder is good for one Finish.
        return std::move(mesh_);
    }

private:
    MeshData mesh_;
};

// Angle 0 lies on +x and a quarter turn on +z.
Vector3 Ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

MeshData Box() {
    MeshBuilder b;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.f, 1.f}) {
            Vector3 n(0.f);
            n[axis] = side;
            // u and v span the face along the other two axes. For axis 0 and side 1, n is (1, 0,
            // 0), the centre c is (0.5, 0, 0), and the corners have y and z of ±0.5.
            Vector3 u(0.f), v(0.f);
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            Vector3 c = n * 0.5f;
            b.Flat({c - u - v, c + u - v, c + u + v, c - u + v}, n);
        }
    }
    return b.Finish();
}

// A latitude–longitude sphere band from latitude lat0 to lat1 (radians, −π/2 … π/2), centred
// at `centre` (for the capsule's caps).
void SphereBand(MeshBuilder& b, float radius, const Vector3& centre, float lat0, float lat1,
                int rings, int segments) {
    std::vector<std::uint32_t> prev, cur;
    for (int r = 0; r <= rings; ++r) {
        float lat = lat0 + (lat1 - lat0) * static_cast<float>(r) / static_cast<float>(rings);
        cur.clear();
        // Runs to s == segments, so the last vertex repeats the first one's position and the quads
        // below can use s + 1 without wrapping.
        for (int s = 0; s <= segments; ++s) {
            float lon = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            cur.push_back(b.Vertex(centre + n * radius, n));
        }
        // The first ring has nothing to join to. Where a ring shrinks to a pole, one triangle of
        // each quad has no area and Triangle drops it: a full sphere of 8 rings and 14 segments
        // keeps 224 − 28 = 196.
        if (r > 0)
            for (int s = 0; s < segments; ++s) b.Quad(prev[s], prev[s + 1], cur[s + 1], cur[s]);
        prev.swap(cur);
    }
}

// A flat disc of `segments` sides at height y facing `normalY` (±1).
void Cap(MeshBuilder& b, float radius, float y, float normalY, int segments) {
    // No repeated seam corner is needed here, unlike in Tube, because the fan closes the disc
    // itself.
    std::vector<Vector3> corners;
    for (int s = 0; s < segments; ++s)
        corners.push_back(
            Ring(2.f * kPi * static_cast<float>(s) / static_cast<float>(segments), radius, y));
    b.Flat(corners, {0.f, normalY, 0.f});
}

// The side of a cylinder from y0 to y1 with smooth normals.
void Tube(MeshBuilder& b, float radius, float y0, float y1, int segments) {
    std::vector<std::uint32_t> bottom, top;
    for (int s = 0; s <= segments; ++s) {
        float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        Vector3 n = Ring(a, 1.f, 0.f);
        bottom.push_back(b.Vertex(Ring(a, radius, y0), n));
        top.push_back(b.Vertex(Ring(a, radius, y1), n));
    }
    for (int s = 0; s < segments; ++s) b.Quad(bottom[s], bottom[s + 1], top[s + 1], top[s]);
}

constexpr int kSegments = 14;
constexpr int kCoarseSegments = 8;

MeshData Sphere(int rings = 8, int segments = kSegments) {
    MeshBuilder b;
    SphereBand(b, 0.5f, vec3::zero, -kPi / 2.f, kPi / 2.f, rings, segments);
    return b.Finish();
}

MeshData Hemisphere(int rings = 4, int segments = kSegments) {
    MeshBuilder b;
    // The band is open at the equator; the cap facing down closes it with a hard edge.
    SphereBand(b, 0.5f, vec3::zero, 0.f, kPi / 2.f, rings, segments);
    Cap(b, 0.5f, 0.f, -1.f, segments);
    return b.Finish();
}

MeshData Cylinder() {
    MeshBuilder b;
    Tube(b, 0.5f, -0.5f, 0.5f, kSegments);
    Cap(b, 0.5f, 0.5f, 1.f, kSegments);
    Cap(b, 0.5f, -0.5f, -1.f, kSegments);
    return b.Finish();
}

MeshData Cone() {
    MeshBuilder b;
    const float radius = 0.5f, height = 1.f;
    for (int s = 0; s < kSegments; ++s) {
        float a0 = 2.f * kPi * static_cast<float>(s) / kSegments;
        float a1 = 2.f * kPi * static_cast<float>(s + 1) / kSegments;
        float am = (a0 + a1) * 0.5f;
        // Normal of the slanted side: the side runs inwards by radius while rising by height,
        // (−0.5, 1), and (1, 0.5) is perpendicular to it. Vertex brings it to unit length.
        auto slope = [&](float a) {
            return Vector3(std::cos(a) * height, radius, std::sin(a) * height);
        };
        std::uint32_t p0 = b.Vertex(Ring(a0, radius, -0.5f), slope(a0));
        std::uint32_t p1 = b.Vertex(Ring(a1, radius, -0.5f), slope(a1));
        // Each side gets its own tip vertex with the normal of its middle angle, since one shared
        // tip could not hold a fitting normal for all sides.
        std::uint32_t tip = b.Vertex({0.f, 0.5f, 0.f}, slope(am));
        b.Triangle(p0, p1, tip);
    }
    Cap(b, radius, -0.5f, -1.f, kSegments);
    return b.Finish();
}

MeshData Capsule() {
    MeshBuilder b;
    const float radius = 0.25f, half = 0.25f;
    // The caps are centred at the tube's ends, so the total height is 2 × (0.25 + 0.25) = 1. At
    // latitude 0 their normals are horizontal like the tube's, which keeps the shading smooth
    // across the joint.
    SphereBand(b, radius, {0.f, half, 0.f}, 0.f, kPi / 2.f, 4, kSegments);
    Tube(b, radius, -half, half, kSegments);
    SphereBand(b, radius, {0.f, -half, 0.f}, -kPi / 2.f, 0.f, 4, kSegments);
    return b.Finish();
}

MeshData Plane() {
    MeshBuilder b;
    b.Flat({{-0.5f, 0.f, -0.5f}, {0.5f, 0.f, -0.5f}, {0.5f, 0.f, 0.5f}, {-0.5f, 0.f, 0.5f}},
           vec3::up);
    return b.Finish();
}

MeshData Torus() {
    MeshBuilder b;
    // The outer radius is 0.375 + 0.125 = 0.5 and the hole's radius 0.375 − 0.125 = 0.25.
    const float major = 0.375f, minor = 0.125f;
    const int around = 18, tube = 8;
    // One extra row and column repeat the seam positions, as in SphereBand, so i + 1 and j + 1
    // stay in range.
    std::vector<std::vector<std::uint32_t>> grid(around + 1);
    for (int i = 0; i <= around; ++i) {
        float u = 2.f * kPi * static_cast<float>(i) / around;
        Vector3 dir = Ring(u, 1.f, 0.f);
        for (int j = 0; j <= tube; ++j) {
            float v = 2.f * kPi * static_cast<float>(j) / tube;
            Vector3 n = dir * std::cos(v) + vec3::up * std::sin(v);
            grid[i].push_back(b.Vertex(dir * major + n * minor, n));
        }
    }
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j)
            b.Quad(grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]);
    return b.Finish();
}

MeshData Wedge() {
    MeshBuilder b;
    const Vector3 bl{-0.5f, -0.5f, -0.5f}, br{0.5f, -0.5f, -0.5f};  // low edge (front)
    const Vector3 fl{-0.5f, -0.5f, 0.5f}, fr{0.5f, -0.5f, 0.5f};    // back bottom
    const Vector3 tl{-0.5f, 0.5f, 0.5f}, tr{0.5f, 0.5f, 0.5f};      // back top
    b.Flat({bl, br, fr, fl}, vec3::down);
    b.Flat({fl, fr, tr, tl}, vec3::forward);
    // The ramp rises along (0, 1, 1), so (0, 1, −1) is perpendicular to it and points up and to
    // the front.
    b.Flat({bl, br, tr, tl}, glm::normalize(Vector3(0.f, 1.f, -1.f)));
    b.Flat({bl, fl, tl}, vec3::left);
    b.Flat({br, fr, tr}, vec3::right);
    return b.Finish();
}

MeshData Build(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
            return Box();
        case PrimitiveType::Sphere:
            return Sphere();
        case PrimitiveType::Hemisphere:
            return Hemisphere();
        case PrimitiveType::Cylinder:
            return Cylinder();
        case PrimitiveType::Cone:
            return Cone();
        case PrimitiveType::Capsule:
            return Capsule();
        case PrimitiveType::Plane:
            return Plane();
        case PrimitiveType::Torus:
            return Torus();
        case PrimitiveType::Wedge:
            return Wedge();
    }
    // Reached only by a value that is none of the enumerators.
    return Box();
}

}  // namespace

// The type indexes the table unchecked, so it must be a real enumerator.
std::string_view PrimitiveName(PrimitiveType type) {
    return kNames[static_cast<int>(type)];
}

// The match is exact and case-sensitive; an unknown name gives nullopt.
std::optional<PrimitiveType> ParsePrimitiveType(std::string_view name) {
    for (int i = 0; i < kPrimitiveCount; ++i)
        if (kNames[i] == name)
            return static_cast<PrimitiveType>(i);
    return std::nullopt;
}

MeshBounds MeshBounds::Transformed(const Matrix4& m) const {
    Vector3 centre = Vector3(m * Vector4(Center(), 1.f));
    Vector3 half = Size() * 0.5f;
    Vector3 extent(0.f);
    // Adds up how far each half-axis reaches along the world axes, which avoids transforming eight
    // corners. A unit cube turned 45° about y gets an x extent of 0.5 × 0.707 + 0.5 × 0.707 =
    // 0.707. The result encloses the turned box but can be looser than the shape inside it.
    for (int axis = 0; axis < 3; ++axis) extent += glm::abs(Vector3(m[axis])) * half[axis];
    return {centre - extent, centre + extent};
}

const MeshData& PrimitiveMesh(PrimitiveType type) {
    // The first call builds every primitive, and C++ runs this initialiser once even with several
    // threads. The returned references stay valid until static destruction at exit.
    static const std::array<MeshData, kPrimitiveCount> meshes = [] {
        std::array<MeshData, kPrimitiveCount> all;
        for (int i = 0; i < kPrimitiveCount; ++i) all[i] = Build(static_cast<PrimitiveType>(i));
        return all;
    }();
    return meshes[static_cast<int>(type)];
}

const MeshData* CoarseMesh(PrimitiveType type) {
    // Separate statics, so the full meshes in PrimitiveMesh keep their detail; with 4 rings and 8
    // segments the sphere has 48 triangles instead of 196.
    static const MeshData sphere = Sphere(4, kCoarseSegments);
    static const MeshData hemisphere = Hemisphere(2, kCoarseSegments);
    switch (type) {
        case PrimitiveType::Sphere:
            return &sphere;
        case PrimitiveType::Hemisphere:
            return &hemisphere;
        default:
            return nullptr;
    }
}

const MeshData& QuadMesh() {
    static const MeshData quad = [] {
        MeshData m;
        m.vertices = {{{-0.5f, -0.5f, 0.f}, vec3::back},
                      {{0.5f, -0.5f, 0.f}, vec3::back},
                      {{0.5f, 0.5f, 0.f}, vec3::back},
                      {{-0.5f, 0.5f, 0.f}, vec3::back}};
        m.indices = {0, 1, 2, 0, 2, 3};
        // This mesh does not pass through MeshBuilder::Finish, so the bounds must be kept in step
        // with the vertices by hand.
        m.bounds = {{-0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}};
        return m;
    }();
    return quad;
}

}  // namespace bb
