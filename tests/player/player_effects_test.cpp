// The small player-side behaviours: the carrying obstacle, the reset zone, slow motion and the
// egg tally.
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "player/player_effects.h"
#include "support/play_scene.h"

namespace {

// Makes a trigger box that reaches 1 to each side of the given point in x and z, and from the
// ground up to 1 in y. Tests add the behaviour themselves and keep other volumes outside this
// reach.
bb::GameObject* Volume(const std::string& name, const std::string& tag, const bb::Vector3& at) {
    bb::GameObject* go = bb::ActiveScene().CreateGameObject(name);
    go->SetTag(tag);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<bb::BoxCollider>();
    box->SetCenter({0.f, 0.5f, 0.f});
    box->SetSize({2.f, 1.f, 2.f});
    box->SetIsTrigger(true);
    return go;
}

// Sets the position directly and then runs a few frames, so that the contact with a volume is
// noticed and handled before the caller checks.
void MoveTo(PlayScene& s, const bb::Vector3& at) {
    s.player().transform()->SetPosition(at);
    s.Run(0.05f);
}

TEST(ObstacleMoverTest, CarriesThePlayerWhileInsideAndLetsGoWhereItStands) {
    PlayScene s(0);
    bb::Transform* player = s.player().transform();
    bb::GameObject* cart = Volume("Cart", "MovableObstacle", {40.f, 0.f, 0.f});
    cart->AddComponent<ObstacleMover>();  // no player set: the player character is meant
    MoveTo(s, {40.5f, 0.f, 0.f});
    ASSERT_EQ(player->parent(), cart->transform());
    EXPECT_EQ(player->position(), bb::Vector3(40.5f, 0.f, 0.f)) << "keeps its place on entering";

    // Ten moves of 0.3 shift the cart by 3, and the player, as its child, goes from 40.5 to 43.5.
    for (int i = 1; i <= 10; ++i) {
        cart->transform()->SetPosition({40.f + 0.3f * i, 0.f, 0.f});
        s.Run(0.05f);
    }
    EXPECT_NEAR(player->position().x, 43.5f, 1e-4f) << "moved with the cart";

    // z = 6 is well outside the cart's reach of 1, so the player is let go. Its world position
    // must survive the change of parent.
    MoveTo(s, {43.f, 0.f, 6.f});
    EXPECT_EQ(player->parent(), nullptr);
    EXPECT_NEAR(player->position().x, 43.f, 1e-4f);
    EXPECT_NEAR(player->position().z, 6.f, 1e-4f);
    cart->transform()->SetPosition({50.f, 0.f, 0.f});
    s.Run(0.1f);
    EXPECT_NEAR(player->position().x, 43.f, 1e-4f) << "no longer carried";
}

TEST(ResetPlayerTest, PutsThePlayerBackAtItsPointOrItsStart) {
    PlayScene s(0);
    bb::Transform* player = s.player().transform();
    const bb::Vector3 start = player->position();
    bb::GameObject* target = bb::ActiveScene().CreateGameObject("Target");
    target->transform()->SetPosition({44.f, 0.f, 9.f});
    Volume("Zone", "Untagged", {40.f, 0.f, 0.f})->AddComponent<ResetPlayer>()->pos =
        target->transform();
    Volume("Pit", "Untagged", {40.f, 0.f, 20.f})->AddComponent<ResetPlayer>();
    // Lets the new zones run a frame while the player still stands at its start, before it enters
    // one of them.
    s.Tick();

    MoveTo(s, {40.f, 0.f, 0.f});
    EXPECT_EQ(player->position(), bb::Vector3(44.f, 0.f, 9.f));
    MoveTo(s, {40.f, 0.f, 20.f});
    EXPECT_EQ(player->position(), start) << "a zone without a point sends the player to its start";

    // Only the player is put back.
    bb::GameObject* chick = Volume("Chick", "chick", {30.f, 0.f, 0.f});
    // Kinematic, so that physics does not move the chick and its position can be compared exactly.
    chick->AddComponent<bb::Rigidbody>()->SetIsKinematic(true);
    s.Tick();
    // Starts outside the zone and moves in, as the player did, so the two differ only in who
    // enters.
    chick->transform()->SetPosition({40.f, 0.f, 0.f});
    s.Run(0.05f);
    EXPECT_EQ(chick->transform()->position(), bb::Vector3(40.f, 0.f, 0.f));
}

// The wait is counted in scaled time: at half speed, timeToReset = 1 takes 2 s of real time. The
// checks at 1.9 s and 2.05 s lie on both sides of that.
TEST(SlowMotionTest, HalfSpeedForTwiceTheWaitInRealTimeAndPausesFreezeIt) {
    PlayScene s(0);
    auto* slow = bb::ActiveScene().CreateGameObject("Slow")->AddComponent<SlowMotionDamage>();
    slow->timeToReset = 1.f;
    slow->SlowMotion();
    EXPECT_FLOAT_EQ(bb::Time::timeScale(), 0.5f);
    s.Run(1.9f);
    EXPECT_FLOAT_EQ(bb::Time::timeScale(), 0.5f);
    s.Run(0.15f);
    EXPECT_FLOAT_EQ(bb::Time::timeScale(), 1.f);

    slow->SlowMotion();
    s.Run(0.5f);  // a quarter of the wait
    bb::Time::SetTimeScale(0.f);
    s.Run(3.f);
    EXPECT_FLOAT_EQ(bb::Time::timeScale(), 0.f) << "the wait is frozen";
    // The wait stands at 0.25 s. At full speed 0.7 s more bring it to 0.95 s, just short of its
    // end.
    bb::Time::SetTimeScale(1.f);
    s.Run(0.7f);  // 0.95 s of the wait have passed
    EXPECT_FLOAT_EQ(bb::Time::timeScale(), 1.f);
    // Starts a second wait beside the first. After 0.2 s at half speed the first reaches 1.05 s
    // and restores the speed, although the second has only counted 0.1 s.
    slow->SlowMotion();
    EXPECT_FLOAT_EQ(bb::Time::timeScale(), 0.5f);
    s.Run(0.2f);
    EXPECT_FLOAT_EQ(bb::Time::timeScale(), 1.f) << "the earlier call ends its own wait with 1";
}

TEST(EggCounterTest, ShowsThePickedEggsOfTheLevelsEggs) {
    PlayScene s(0);
    // Created inactive, so that eggText is set before the counter wakes up and writes its first
    // text.
    bb::GameObject* go = bb::ActiveScene().CreateGameObject("Tally", nullptr, false);
    auto* counter = go->AddComponent<EggCounter>();
    counter->eggText = go->AddComponent<bb::Text>();
    bb::Scene::Activate(*go);
    EXPECT_EQ(counter->eggText->text, "0 of " + std::to_string(s.level().eggCount));
    // Keeps the check above from passing on an empty level that reads "0 of 0".
    EXPECT_GT(s.level().eggCount, 0);
}

}  // namespace
