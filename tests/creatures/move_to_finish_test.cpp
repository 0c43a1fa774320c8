// The won hen's walk home: straight to "HenLocation" at 0.08 units a frame, removed within 2.0 of
// it, or at once when it touches the coop on the way.
#include <gtest/gtest.h>

#include "creatures/move_to_finish.h"
#include "frontend/game_types.h"
#include "hen_fixture.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/type_registry.h"

namespace {

class HenHome : public HenField {
protected:
    bb::TypeRegistry registry;  // the game's types and their frame order
    bb::Transform* home = nullptr;
    MoveToFinish* walk = nullptr;
    bb::Ref<bb::GameObject> henObject;

    HenHome() {
        RegisterAllTypes(registry);
        home = Make("HenLocation", {20, 0, 10})->transform();  // 10 units from the hen
        walk = hen->gameObject()->AddComponent<MoveToFinish>();
        henObject = hen->gameObject();
        PlayerAt(30.f);
        StartLevel();
        Frame();
    }
    void Win() {
        gm->hasGamestarted = false;
        gm->gameWon = true;
    }
};

TEST_F(HenHome, FindsItsHenAndItsHomeOnTheFirstFrame) {
    EXPECT_EQ(walk->thisEnemy, hen);
    EXPECT_EQ(walk->henLocation, home);
}

TEST_F(HenHome, AfterTheWinTheHenWalksStraightHomeAndIsGoneOnTheHundredAndFirstFrame) {
    Win();
    Frame();
    EXPECT_FALSE(hen->enabled()) << "its decision step is off from the first won frame";
    EXPECT_FALSE(anim->GetBool("isDisabled")) << "so it never ran on a won frame";
    bb::Vector3 last = hen->transform()->position();
    for (int frame = 2; frame <= 100; ++frame) {
        Frame();
        ASSERT_TRUE(henObject) << "gone early, on frame " << frame;
        const bb::Vector3 now = hen->transform()->position();
        EXPECT_NEAR(bb::Distance(now, last), 0.08f, 1e-4f);
        EXPECT_FLOAT_EQ(now.z, 10.f) << "a straight line";
        last = now;
    }
    EXPECT_GT(bb::Distance(last, home->position()), 2.f) << "100 steps leave it just over 2.0";
    EXPECT_LT(bb::Distance(last, home->position()), 2.01f);
    EXPECT_GT(glm::dot(hen->transform()->forward(), bb::vec3::right), 0.999f) << "faces home";
    Frame();
    EXPECT_FALSE(henObject);
}

TEST_F(HenHome, NothingHappensBeforeTheWin) {
    const bb::Vector3 at = hen->transform()->position();
    Run(1.f);
    EXPECT_TRUE(hen->enabled());
    EXPECT_EQ(hen->transform()->position(), at);
}

TEST_F(HenHome, TouchingTheCoopOnTheWayHomeRemovesTheHenAtOnce) {
    // The coop's trigger 4 units along the way; the hen needs a body to feel it.
    auto* body = hen->gameObject()->AddComponent<bb::Rigidbody>();
    body->SetIsKinematic(true);
    bb::GameObject* coop = Make("Coop", {15, 0.5f, 10});
    coop->SetTag("HenCoop");
    auto* box = coop->AddComponent<bb::BoxCollider>();
    box->SetSize({2, 1, 2});
    box->SetIsTrigger(true);
    Run(0.5f);
    ASSERT_TRUE(henObject);

    hen->transform()->SetPosition({14.5f, 0, 10});
    Run(0.2f);
    ASSERT_TRUE(henObject) << "during play the hen may run through the coop";

    hen->transform()->SetPosition({10, 0, 10});
    Run(0.2f);
    Win();
    // The hen's box (half 0.6) meets the coop's (from x 14) once the hen is past x 13.4.
    float touchedAt = -1.f;
    for (int i = 0; i < 60 && henObject; ++i) {
        Frame();
        if (henObject)
            touchedAt = hen->transform()->position().x;
    }
    EXPECT_FALSE(henObject);
    EXPECT_GT(touchedAt, 13.3f);
    EXPECT_LT(touchedAt, 13.4f + 2 * 0.08f) << "removed at the first contact";
}

}  // namespace
