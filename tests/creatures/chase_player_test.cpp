// The fox: notices the player within 25 units, runs at them until within 16, then turns back to
// its post.
#include <gtest/gtest.h>

#include "creatures/chase_player.h"
#include "platform/animation/animator.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"

namespace {

// Checks the fox's state changes one frame at a time. The fixture puts a player and a fox in the
// active scene and wires the animator and the player into the fox; the tests then move either one,
// run a frame and read the state, the "chase" flag, the destination and the facing. The fox reacts
// to a move only in the next frame, so a Frame call has to stand between a move and its checks.
// The fox is left at the origin, which serves as its post.
class Fox : public ::testing::Test {
protected:
    bb::Runtime rt;
    ChasePlayer* fox = nullptr;
    bb::Animator* anim = nullptr;
    bb::Transform* player = nullptr;

    Fox() {
        player = bb::ActiveScene().CreateGameObject("Player")->transform();
        bb::GameObject* go = bb::ActiveScene().CreateGameObject("Fox");
        anim = go->AddComponent<bb::Animator>();
        fox = go->AddComponent<ChasePlayer>();
        fox->FoxAnimation = anim;
        fox->Player = player;
        // With the player 100 units off, the first frame cannot start a chase, so a test begins
        // with the fox at its post.
        PlayerAt(100.f);
        Frame();
    }
    void Frame() { rt.Tick(1.f / 60.f); }
    void PlayerAt(float x) { player->SetPosition({x, 0, 0}); }
    // How closely the fox's forward axis points at a spot (1: straight at it).
    float Facing(const bb::Vector3& spot) const {
        const bb::Transform* t = fox->transform();
        return glm::dot(t->forward(), bb::Normalized(spot - t->position()));
    }
};

TEST_F(Fox, NoticesThePlayerJustInsideTwentyFiveUnits) {
    struct Case {
        float distance;
        bool notices;
    };
    // The 24.9 case has to come last: the checks after the loop need a fox that is chasing.
    for (Case c : {Case{25.f, false}, Case{24.9f, true}}) {
        SCOPED_TRACE(c.distance);
        PlayerAt(c.distance);
        Frame();
        EXPECT_EQ(fox->state == ChasePlayer::State::chase, c.notices);
        EXPECT_EQ(anim->GetBool("chase"), c.notices);
    }
    EXPECT_GT(Facing(player->position()), 0.999f);
    EXPECT_EQ(fox->destination, player->position());
}

TEST_F(Fox, RunsUntilWithinSixteenThenTurnsBackToItsPost) {
    PlayerAt(20.f);
    Frame();
    ASSERT_EQ(fox->state, ChasePlayer::State::chase);

    // The running animation carries the fox; here the test moves it.
    fox->transform()->SetPosition({10, 0, 0});
    // 26 - 10 = 16.0 is not yet below the limit, while the 25.9 further down gives 15.9, which is.
    PlayerAt(26.f);
    Frame();
    EXPECT_EQ(fox->state, ChasePlayer::State::chase) << "16.0 away it keeps running";
    EXPECT_TRUE(anim->GetBool("chase"));
    EXPECT_GT(Facing(player->position()), 0.999f);

    PlayerAt(25.9f);
    Frame();
    EXPECT_EQ(fox->state, ChasePlayer::State::back) << "15.9 away it gives up";
    EXPECT_FALSE(anim->GetBool("chase"));

    Frame();
    EXPECT_GT(Facing({0, 0, 0}), 0.999f) << "it turns to its post";
    EXPECT_EQ(fox->destination, fox->initialPosition);
    EXPECT_EQ(fox->state, ChasePlayer::State::idle) << "10 from its post it is home";
    EXPECT_FALSE(anim->GetBool("chase"));
    Frame();
    EXPECT_EQ(fox->state, ChasePlayer::State::chase) << "the player is still near";
}

TEST_F(Fox, AFoxThatStoppedFarFromItsPostStaysTurnedTowardsIt) {
    PlayerAt(20.f);
    Frame();
    fox->transform()->SetPosition({20, 0, 0});
    PlayerAt(35.f);
    Frame();
    ASSERT_EQ(fox->state, ChasePlayer::State::back);
    // Seen from the fox at 20 these spots are 10, 2 and 40 units away. Even the two within 25
    // start no chase, because so far from its post the fox does not become idle again.
    for (float x : {30.f, 22.f, 60.f}) {
        PlayerAt(x);
        for (int i = 0; i < 30; ++i) Frame();
        EXPECT_EQ(fox->state, ChasePlayer::State::back);
        EXPECT_FALSE(anim->GetBool("chase"));
        EXPECT_GT(Facing({0, 0, 0}), 0.999f);
    }
}

TEST_F(Fox, AFoxPlacedWithoutItsPlayerTakesTheScenesPlayer) {
    auto* placed = bb::ActiveScene().CreateGameObject("Fox")->AddComponent<ChasePlayer>();
    Frame();
    EXPECT_EQ(placed->Player, player);
    PlayerAt(10.f);
    Frame();
    EXPECT_EQ(placed->state, ChasePlayer::State::chase);
}

}  // namespace
