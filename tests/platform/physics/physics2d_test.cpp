// Circle overlaps against 2D colliders in interface space.
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/physics/physics2d.h"

namespace bb {
namespace {

// Both suites query this scene without ticking the runtime, so the overlaps must work from the
// colliders' state at the moment of the call.
class CircleOverlap : public ::testing::Test {
protected:
    void SetUp() override {
        // Panel: 20 × 10 box at (100, 50); Badge: circle of radius 5 at (−30, 0) scaled by 2;
        // Tilted: 10 × 10 box at (0, 100) turned 45° about z; Hidden: on layer 5.
        GameObject* panel = Make("Panel", {100.f, 50.f});
        panel->AddComponent<BoxCollider2D>()->SetSize({20.f, 10.f});
        GameObject* badge = Make("Badge", {-30.f, 0.f});
        // The scale doubles the collider's radius of 2.5 to 5, so the circle's top is at y 5. A
        // query of radius 1 from y 5.8 gets down to 4.8 and touches it; from y 6.2 it stops at 5.2
        // and misses.
        badge->transform()->SetLocalScale({2.f, 2.f, 1.f});
        auto* circle = badge->AddComponent<CircleCollider2D>();
        circle->SetRadius(2.5f);
        GameObject* tilted = Make("Tilted", {0.f, 100.f});
        tilted->transform()->SetRotation(Euler(0.f, 0.f, 45.f));
        tilted->AddComponent<BoxCollider2D>()->SetSize({10.f, 10.f});
        GameObject* hidden = Make("Hidden", {100.f, 50.f});
        hidden->SetLayer(5);
        auto* offsetBox = hidden->AddComponent<BoxCollider2D>();
        offsetBox->SetSize({4.f, 4.f});
        // The object stands where Panel does, but the offset carries its box to x 118 to 122,
        // clear of Panel's right edge at 110.
        offsetBox->SetOffset({20.f, 0.f});
    }
    GameObject* Make(const std::string& name, const Vector2& at) {
        GameObject* go = ActiveScene().CreateGameObject(name);
        go->transform()->SetPosition({at.x, at.y, 0.f});
        return go;
    }
    // Built anew with the fixture for each test, so changes to one test's scene don't reach the
    // next.
    Runtime runtime;
};

struct CircleCase {
    const char* name;
    Vector2 point;
    float radius;
    LayerMask mask;
    // Object names in the order the query must return them; empty when nothing is touched.
    std::vector<std::string> expected;
};

constexpr LayerMask kAll = LayerMask::Everything();

// Panel spans x 90 to 110 and y 45 to 55. In the last case the circle runs from x 102.5 to 118.5,
// past Hidden's left edge at 118, so it touches both boxes.
const CircleCase kCircleCases[] = {
    {"InsideABox", {95.f, 52.f}, 0.1f, kAll, {"Panel"}},
    {"ShortOfABoxEdge", {111.f, 50.f}, 0.9f, kAll, {}},
    {"ReachingABoxEdge", {111.f, 50.f}, 1.1f, kAll, {"Panel"}},
    {"ShortOfABoxCorner", {111.f, 56.f}, 1.4f, kAll, {}},  // the corner is √2 away
    {"ReachingABoxCorner", {111.f, 56.f}, 1.5f, kAll, {"Panel"}},
    {"ScaledCircleReached", {-30.f, 5.8f}, 1.f, kAll, {"Badge"}},
    {"ScaledCircleMissed", {-30.f, 6.2f}, 1.f, kAll, {}},
    {"TurnedBoxCornerPointsUp", {0.f, 106.9f}, 0.1f, kAll, {"Tilted"}},  // half diagonal 7.07
    {"TurnedBoxSideIsInward", {5.5f, 105.5f}, 0.1f, kAll, {}},
    {"OffsetAndLayerInMask", {120.f, 50.f}, 0.5f, kAll, {"Hidden"}},
    {"LayerLeftOutOfMask", {120.f, 50.f}, 0.5f, LayerMask{~(1u << 5)}, {}},
    {"BothInCreationOrder", {110.5f, 50.f}, 8.f, kAll, {"Panel", "Hidden"}},
};

class CircleOverlapCases : public CircleOverlap,
                           public ::testing::WithParamInterface<CircleCase> {};

// The list is compared in order, and the single-result query must then agree with it: null for an
// empty list, else the list's first entry.
TEST_P(CircleOverlapCases, FindsWhatTheCircleTouches) {
    const CircleCase& c = GetParam();
    std::vector<std::string> all;
    for (Collider2D* col : Physics2D::OverlapCircleAll(c.point, c.radius, c.mask))
        all.push_back(col->gameObject()->name());
    EXPECT_EQ(all, c.expected);
    Collider2D* first = Physics2D::OverlapCircle(c.point, c.radius, c.mask);
    // Calling front() on an empty vector is undefined, so that case is split off. In the other
    // branch a null result is read as an empty name, which fails the check instead of crashing.
    if (c.expected.empty())
        EXPECT_EQ(first, nullptr);
    else
        EXPECT_EQ(first ? first->gameObject()->name() : "", c.expected.front());
}

INSTANTIATE_TEST_SUITE_P(Physics2D, CircleOverlapCases, ::testing::ValuesIn(kCircleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CircleOverlap, SwitchedOffOrInactiveCollidersAreNotFound) {
    GameObject* panel = ActiveScene().Find("Panel");
    auto* box = panel->GetComponent<BoxCollider2D>();
    box->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapCircle({100.f, 50.f}, 1.f), nullptr);
    // Switched back on before the object is deactivated, so the next null result can come only
    // from the inactive object.
    box->SetEnabled(true);
    panel->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapCircle({100.f, 50.f}, 1.f), nullptr);
    panel->SetActive(true);
    EXPECT_EQ(Physics2D::OverlapCircle({100.f, 50.f}, 1.f), box);
}

}  // namespace
}  // namespace bb
