// Transforms, rotations, math helpers and random numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/random.h"
#include "platform/core/runtime.h"

namespace bb {
namespace {

// Each axis is checked on its own with EXPECT, so a wrong x still lets y and z report. The
// tolerance is absolute and absorbs the float error that rotations bring.
void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, ParentingComposesAndKeepsWorldPoseOnRequest) {
    Runtime rt;
    Scene& s = ActiveScene();
    Transform* parent = s.CreateGameObject("p")->transform();
    Transform* child = s.CreateGameObject("c")->transform();
    parent->SetPosition({10, 0, 0});
    parent->SetRotation(Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    // The child sits 5 along world z from the parent. With the parent turned 90 degrees about y,
    // world +z is the parent's local -x, and scale 2 halves the length, which gives the local
    // position (-2.5, 0, 0).
    child->SetPosition({10, 0, 5});
    child->SetParent(parent);  // keeps the world position
    ExpectVec(child->position(), {10, 0, 5});
    ExpectVec(child->localPosition(), {-2.5f, 0, 0});
    parent->SetPosition({0, 0, 0});
    ExpectVec(child->position(), {0, 0, 5});  // a child follows its parent
    child->SetParent(nullptr, false);
    ExpectVec(child->position(), {-2.5f, 0, 0});  // without keeping, the local pose stays
    // Directions ignore scale while points do not: (0, 0, 1) is first scaled to (0, 0, 2), then
    // turned to (2, 0, 0), and the inverse undoes both steps.
    ExpectVec(parent->forward(), {1, 0, 0});
    ExpectVec(parent->right(), {0, 0, -1});
    ExpectVec(parent->TransformPoint({0, 0, 1}), {2, 0, 0});
    ExpectVec(parent->InverseTransformPoint({2, 0, 0}), {0, 0, 1});
}

TEST(TransformTest, LookAtAndRotate) {
    Runtime rt;
    Transform* t = ActiveScene().CreateGameObject("t")->transform();
    t->LookAt(Vector3{-5, 0, 0});
    ExpectVec(t->forward(), {-1, 0, 0});
    ExpectVec(t->up(), {0, 1, 0});
    // Starting again from identity lets the two 45 degree turns add up to exactly one 90 degree
    // yaw.
    t->SetRotation(Identity());
    t->Rotate({0, 45, 0});
    t->Rotate({0, 45, 0});
    ExpectVec(t->forward(), {1, 0, 0});
    // Angles are in degrees and recovered from the quaternion, so the absolute error is larger and
    // needs a wider tolerance.
    ExpectVec(t->eulerAngles(), {0, 90, 0}, 1e-3f);
}

TEST(MathTest, EulerRoundTripsInTheZxyConvention) {
    for (Vector3 e :
         {Vector3{10, 20, 30}, Vector3{0, 270, 0}, Vector3{45, 0, 350}, Vector3{300, 100, 5}}) {
        // Rotations are compared instead of angle triples, because one rotation has several
        // triples: an x of 300 and an x of -60 are the same turn.
        Quaternion q = Euler(e);
        Vector3 back = EulerAngles(q);
        Quaternion q2 = Euler(back);
        EXPECT_LT(Angle(q, q2), 1e-2f) << e.x << "," << e.y << "," << e.z;
    }
    // z first, then x, then y.
    Quaternion q = Euler(90, 90, 0);
    // This input tells the orders apart. Pitching by 90 first sends forward to (0, -1, 0), which
    // the turn about y leaves alone; turning about y first would end at (1, 0, 0).
    ExpectVec(q * vec3::forward, {0, -1, 0});
}

TEST(MathTest, RotateTowardsTurnsAtMostTheGivenAngle) {
    Quaternion from = Identity();
    Quaternion to = Euler(0, 90, 0);
    struct Case {
        float maxDeg;
        float expectedAngleFromStart;
        float expectedAngleToTarget;
    };
    // Steps past the target stop on it, so 500 turns only the 90 that are there. Negative steps
    // turn away and stop at the opposite rotation: -30 ends 120 from the target, and -500 ends 180
    // from it, which is 90 from the start.
    for (Case c : {Case{30, 30, 60}, Case{90, 90, 0}, Case{500, 90, 0}, Case{-30, 30, 120},
                   Case{-500, 90, 180}}) {
        Quaternion r = RotateTowards(from, to, c.maxDeg);
        EXPECT_NEAR(Angle(from, r), c.expectedAngleFromStart, 0.05f) << c.maxDeg;
        EXPECT_NEAR(Angle(r, to), c.expectedAngleToTarget, 0.05f) << c.maxDeg;
    }
    Quaternion look = LookRotation({0, 0, -1}, vec3::up);
    ExpectVec(look * vec3::forward, {0, 0, -1});
    // Pitching over backwards would also give this forward but leave up at (0, -1, 0), so up has
    // to be checked as well.
    ExpectVec(look * vec3::up, {0, 1, 0});
}

TEST(MathTest, ScalarAndVectorHelpers) {
    // Zero counts as positive, so callers can multiply by the sign without losing the value.
    EXPECT_EQ(Sign(0.f), 1.f);
    EXPECT_EQ(Sign(-0.1f), -1.f);
    // The factor is clamped to 0..1; unclamped, a factor of 2 would give 20.
    EXPECT_EQ(Lerp(0.f, 10.f, 2.f), 10.f);
    EXPECT_EQ(Lerp(0.f, 10.f, -1.f), 0.f);
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(MoveTowards(0.f, 1.f, 0.3f), 0.3f);
    EXPECT_EQ(MoveTowards(0.f, 1.f, 3.f), 1.f);
    ExpectVec(MoveTowards(Vector3{0, 0, 0}, Vector3{10, 0, 0}, 4.f), {4, 0, 0});
    ExpectVec(MoveTowards(Vector3{0, 0, 0}, Vector3{1, 0, 0}, 4.f), {1, 0, 0});
}

TEST(RandomTest, RangesAndDeterminism) {
    Random::InitState(42);
    int first = Random::Range(0, 1000);
    // Seeding again with the same number must restart the sequence, so the next draw equals the
    // first one.
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000), first);
    bool sawLow = false, sawHigh = false;
    // With three possible values, 2000 draws make it practically impossible to miss 0 or 2 by
    // chance. ASSERT stops at the first bad draw and so avoids a flood of failures.
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the upper end is excluded";
        sawLow |= v == 0;
        sawHigh |= v == 2;
        // Unlike the int overload, the float one may return its upper end.
        float f = Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
        float u = Random::value();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
        Vector3 p = Random::insideUnitSphere();
        // The squared length is enough against a radius of 1 and saves the root.
        ASSERT_LE(glm::dot(p, p), 1.f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty int range gives back its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
}  // namespace bb
