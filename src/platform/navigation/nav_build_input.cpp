/*
 * Turns boxes and point sets into the plain geometry a navigation build takes. BoxCorners produces
 * the corner order that AddBox relies on to append outward-facing triangles. AddObstacle reduces
 * points to a convex x–z outline and a height range.
 */
#include "platform/navigation/nav_build_input.h"

#include <algorithm>

namespace bb {
namespace {

float Cross2(const Vector3& o, const Vector3& a, const Vector3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// Convex hull on x–z (monotone chain), counter-clockwise seen from above.
std::vector<Vector3> HullXZ(std::vector<Vector3> pts) {
    std::sort(pts.begin(), pts.end(), [](const Vector3& a, const Vector3& b) {
        return a.x != b.x ? a.x < b.x : a.z < b.z;
    });
    if (pts.size() < 3)
        return pts;
    // Both chains share this buffer, and twice the point count leaves room for them.
    std::vector<Vector3> hull(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], pts[i]) <= 0.f) --k;
        hull[k++] = pts[i];
    }
    // The second chain walks back over the points; t stops it from popping corners of the first
    // chain.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross2(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.f) --k;
        hull[k++] = pts[i - 1];
    }
    // The walk ends on the starting point again, so the duplicate is cut off.
    hull.resize(k - 1);
    return hull;
}

}  // namespace

void BoxCorners(const Matrix4& toWorld, const Vector3& center, const Vector3& size,
                Vector3 (&out)[8]) {
    const Vector3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs: 5 is binary 101, giving +x, −y, +z.
        Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        out[i] = Vector3(toWorld * Vector4(center + local, 1.f));
    }
}

void NavBuildInput::AddBox(const Vector3 (&corners)[8]) {
    // Faces by corner index; each is wound below so its normal points out of the box.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    Vector3 mid{0.f};
    for (const Vector3& c : corners) mid += c * 0.125f;
    // Indices are offset by the vertices already present, so a second box starts at 8.
    const int base = static_cast<int>(vertices.size());
    for (const Vector3& c : corners) vertices.push_back(c);
    for (const auto& f : kFaces) {
        Vector3 faceMid = (corners[f[0]] + corners[f[1]] + corners[f[2]] + corners[f[3]]) * 0.25f;
        for (int t = 0; t < 2; ++t) {
            int a = f[0], b = f[1 + t], c = f[2 + t];
            Vector3 n = glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
            // A normal facing the box's middle means the winding is reversed. For an axis-aligned
            // box, corners 0, 2, 6 give a normal towards +x on the −x face, so they become 0, 6,
            // 2. Testing the transformed corners also covers mirrored boxes.
            if (glm::dot(n, faceMid - mid) < 0.f)
                std::swap(b, c);
            triangles.push_back(base + a);
            triangles.push_back(base + b);
            triangles.push_back(base + c);
        }
    }
}

void NavBuildInput::AddObstacle(const std::vector<Vector3>& points) {
    if (points.empty())
        return;
    NavObstacleShape shape;
    shape.minY = points[0].y;
    shape.maxY = points[0].y;
    for (const Vector3& c : points) {
        shape.minY = std::min(shape.minY, c.y);
        shape.maxY = std::max(shape.maxY, c.y);
    }
    shape.outline = HullXZ(points);
    // Points that coincide or lie on one line in x–z enclose no area and add no obstacle.
    if (shape.outline.size() >= 3)
        obstacles.push_back(std::move(shape));
}

}  // namespace bb
