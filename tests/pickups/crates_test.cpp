// Crates: a scatter crate bursts once into 4 to 11 coins around it; a ring crate lays the level's
// coins in 45° steps on a ring and goes.
#include <cmath>

#include "field.h"
#include "level/crates.h"

namespace {

// Walks a player into both kinds of crate and reads the outcome from what lies in the scene. The
// coin and burst templates carry tags of their own, so Tagged can count what a crate placed. Where
// the level's coin count matters, the order is fixed: set level.numberofCoins, build the level,
// the player and the crate, take one frame, and then walk in. Rounds within one test destroy their
// coins, so that the next count starts from none.
constexpr bb::Vector3 kCrateAt{10.f, 0.f, 2.f};

class CratesTest : public Field {
protected:
    CratesTest() {
        coin = MakeTemplate("Coin", "testcoin");
        burst = MakeTemplate("Burst", "testburst");
    }
    // Each call overwrites solid and broken, so they refer to the crate made last.
    CratesScript* MakeScatterCrate(const bb::Vector3& at = kCrateAt) {
        bb::GameObject* go = MakeVolume("Crate", "Untagged", at);
        solid = bb::ActiveScene().CreateGameObject("Solid", go->transform());
        broken = bb::ActiveScene().CreateGameObject("Broken", go->transform());
        broken->SetActive(false);
        auto* crate = go->AddComponent<CratesScript>();
        crate->coinObject = coin;
        crate->particles = burst;
        crate->solidObj = solid;
        crate->brokenObj = broken;
        return crate;
    }
    CratesScript1* MakeRingCrate() {
        auto* crate = MakeVolume("RingCrate", "Untagged", kCrateAt)->AddComponent<CratesScript1>();
        crate->coinObject = coin;
        crate->particles = burst;
        return crate;
    }
    // How far each placed coin lies from the crate in the ground plane.
    static std::vector<float> CoinDistances() {
        std::vector<float> out;
        for (bb::GameObject* c : Tagged("testcoin")) {
            // Measured from kCrateAt and not from a given crate, so it suits crates standing
            // there. Height is left out: a coin offset by 3 along x and 4 along z is 5 away.
            const bb::Vector3 d = c->transform()->position() - kCrateAt;
            out.push_back(std::sqrt(d.x * d.x + d.z * d.z));
        }
        return out;
    }

    bb::Template* coin;
    bb::Template* burst;
    bb::GameObject* solid = nullptr;
    bb::GameObject* broken = nullptr;
};

TEST_F(CratesTest, ScatterCrateDrawsFourToElevenCoins) {
    std::vector<CratesScript*> crates;
    // Enough crates to meet both ends of the range: were the eight counts equally likely, 80 draws
    // would miss a given one about twice in 100,000 runs. Field also seeds the generator with a
    // fixed number.
    for (int i = 0; i < 80; ++i) crates.push_back(MakeScatterCrate({3.f * i, 0.f, 40.f}));
    Step();
    // Both start outside 4 to 11, so the first crate replaces them.
    int lowest = 99, highest = 0;
    for (CratesScript* c : crates) {
        lowest = std::min(lowest, c->number);
        highest = std::max(highest, c->number);
    }
    EXPECT_EQ(lowest, 4);
    EXPECT_EQ(highest, 11);
}

TEST_F(CratesTest, ScatterCrateBurstsOnceForThePlayerOnly) {
    MakeLevel();
    PlayerController* player = MakePlayer({0.f, 0.f, -6.f});
    CratesScript* crate = MakeScatterCrate();
    bb::GameObject* chick = MakeVolume("Chick", "chick", {0.f, 0.f, 8.f});
    // Like the player, the chick has a kinematic body, so a missing body cannot be why nothing
    // bursts.
    chick->AddComponent<bb::Rigidbody>()->SetIsKinematic(true);
    Step();
    chick->transform()->SetPosition(kCrateAt);
    Step(2);
    EXPECT_TRUE(Tagged("testcoin").empty()) << "a chick does not burst it";

    WalkTo(player, kCrateAt);
    // The count is random, so it is compared with the number this crate drew.
    ASSERT_EQ(static_cast<int>(Tagged("testcoin").size()), crate->number);
    EXPECT_EQ(static_cast<int>(Tagged("testburst").size()), crate->number);
    for (float d : CoinDistances()) EXPECT_LE(d, 5.f + 1e-4f);
    for (bb::GameObject* c : Tagged("testcoin"))
        EXPECT_FLOAT_EQ(c->transform()->position().y, kCrateAt.y);
    EXPECT_FALSE(solid->activeSelf());
    EXPECT_TRUE(broken->activeSelf());
    EXPECT_FALSE(crate->GetComponent<bb::BoxCollider>()->enabled());

    // Leaving and coming back makes a second entry; standing still inside would not put the
    // once-only rule to the test.
    WalkTo(player, {0.f, 0.f, -6.f});
    WalkTo(player, kCrateAt);
    EXPECT_EQ(static_cast<int>(Tagged("testcoin").size()), crate->number) << "bursts once";
    EXPECT_TRUE(crate->gameObject()->activeSelf()) << "the broken crate stays";
}

TEST_F(CratesTest, ScatterCoinsSpinOnlyInLevelsWithCoins) {
    struct Case {
        int levelCoins;
        bool spins;
    };
    // The -3 row pins the rule down: coins turn when the count is not zero, rather than when it is
    // positive.
    for (const Case c : {Case{0, false}, Case{8, true}, Case{-3, true}}) {
        SCOPED_TRACE(c.levelCoins);
        level.numberofCoins = c.levelCoins;
        MakeLevel();
        PlayerController* player = MakePlayer({0.f, 0.f, -6.f});
        MakeScatterCrate();
        Step();
        WalkTo(player, kCrateAt);
        bool anySpin = false;
        for (bb::GameObject* g : Tagged("testcoin")) {
            const bb::Quaternion q = g->transform()->rotation();
            // Comes before the spin test because a NaN in y compares false there and would pass as
            // "no spin" in the zero row.
            ASSERT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) &&
                        std::isfinite(q.z));
            EXPECT_NEAR(q.x, 0.f, 1e-6f) << "turned about the vertical axis only";
            EXPECT_NEAR(q.z, 0.f, 1e-6f);
            if (std::abs(q.y) > 1e-4f)
                anySpin = true;
            bb::Destroy(g);
        }
        EXPECT_EQ(anySpin, c.spins);
        bb::Destroy(player->gameObject());
        Step();
    }
}

TEST_F(CratesTest, RingCrateLaysTheLevelsCoinsIn45DegreeStepsAndGoes) {
    struct Case {
        int levelCoins;
        std::vector<int> places;  // eighths of a turn, per coin in order of placing
    };
    // With 10 coins the ring is full after 8, so the last two land on places 0 and 1 again. With 0
    // coins nothing is laid, yet the crate still goes.
    const Case cases[] = {
        {8, {0, 1, 2, 3, 4, 5, 6, 7}}, {10, {0, 1, 2, 3, 4, 5, 6, 7, 0, 1}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelCoins);
        level.numberofCoins = c.levelCoins;
        MakeLevel();
        PlayerController* player = MakePlayer({0.f, 0.f, -6.f});
        bb::Ref<CratesScript1> crate = MakeRingCrate();
        Step();
        WalkTo(player, kCrateAt);
        std::vector<bb::GameObject*> coins = Tagged("testcoin");
        // Has to stop the test on a mismatch, since the loop below indexes c.places by coin.
        ASSERT_EQ(coins.size(), c.places.size());
        EXPECT_EQ(Tagged("testburst").size(), c.places.size());
        for (size_t i = 0; i < coins.size(); ++i) {
            // Place 2 gives 2 × π / 4, a quarter turn, so that coin is expected at x = 10 and z =
            // 2 + 5 = 7. Matching by index relies on Tagged returning coins in the order they were
            // placed.
            const float angle = static_cast<float>(c.places[i]) * bb::kPi / 4.f;
            const bb::Vector3 p = coins[i]->transform()->position();
            EXPECT_NEAR(p.x, kCrateAt.x + 5.f * std::cos(angle), 1e-4f) << "coin " << i;
            EXPECT_NEAR(p.z, kCrateAt.z + 5.f * std::sin(angle), 1e-4f) << "coin " << i;
            EXPECT_FLOAT_EQ(p.y, kCrateAt.y);
        }
        Step();
        EXPECT_FALSE(crate) << "the ring crate is removed";
        for (bb::GameObject* g : coins) bb::Destroy(g);
        for (bb::GameObject* g : Tagged("testburst")) bb::Destroy(g);
        bb::Destroy(player->gameObject());
        Step();
    }
}

}  // namespace
