// Chicks in a level: wander targets inside the play area and on ground, the flee / freeze /
// wander decision, the freeze latch, idling before the start, level values, damage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "farm.h"
#include "frontend/game_types.h"
#include "platform/content/asset_database.h"
#include "platform/content/template.h"
#include "platform/core/random.h"

namespace {

using bb::Vector3;

// Checks how a chick picks its wander targets and how it decides between wandering, fleeing and
// freezing, from single calls up to the chick template with its animator. Each test builds its own
// farm, a small level with a player, a hen and a game manager. Tests of movement lay ground and
// build the navigation surface first, create the chick, run one frame so that it takes its level
// values, and only then call StartGame, since a chick decides nothing before that. From there they
// move the player or the hen, run frames and read the walk point, the agent's destination, the
// freeze latch and the "chase" flag.
TEST(ChickAITest, WanderTargetsStayInsideThePlayArea) {
    // Beyond a limit a target is put one unit inside it; the limits are -7 / 28 on x and
    // -27 / 28 on z, whatever the chick's range.
    struct Case {
        Vector3 at;
        float range;
        bool alongX;
        float lo, hi;   // where every target must lie
        float clamped;  // the value a target past the limit becomes (NAN: none expected)
    };
    // In the first row the draws span 22 to 32 on x. Those past 28, 4 units of the 10, become 27,
    // and the rest stay as drawn. In the second row the span is -11 to -1, and the 4 units below
    // -7 become -6.
    const Case cases[] = {
        {{27, 0.3f, 0}, 5, true, 22, 28, 27},     {{-6, 0.3f, 0}, 5, true, -7, -1, -6},
        {{0, 0.3f, 27}, 5, false, 22, 28, 27},    {{0, 0.3f, -26}, 5, false, -27, -21, -26},
        {{10, 0.3f, 0}, 3, true, 7, 13, NAN},     {{10, 0.3f, 0}, 100, true, -7, 28, NAN},
        {{0, 0.3f, 0}, 100, false, -27, 28, NAN},
    };
    for (const Case& c : cases) {
        Farm f;
        bb::Random::InitState(7);
        ChickAI* chick = f.Chick(c.at, false);
        chick->walkPointRange = c.range;
        int atClamp = 0, inside = 0;
        const int draws = 400;
        for (int i = 0; i < draws; ++i) {
            chick->SearchWalkPoint();
            const Vector3 p = chick->walkPoint;
            const float v = c.alongX ? p.x : p.z;
            ASSERT_GE(v, c.lo) << c.at.x << "," << c.at.z << " range " << c.range;
            ASSERT_LE(v, c.hi) << c.at.x << "," << c.at.z << " range " << c.range;
            EXPECT_FLOAT_EQ(p.y, c.at.y) << "the target is drawn at the chick's height";
            // Exact comparison works here because a target past the limit is set to one fixed
            // value, not to a computed distance from it.
            if (!std::isnan(c.clamped) && v == c.clamped)
                ++atClamp;
            // Draws equal to the clamped value are left out, so this counts targets kept as drawn
            // and cannot be filled up by the clamp.
            if (v > c.lo && v < c.hi && !(v == c.clamped))
                ++inside;
        }
        if (!std::isnan(c.clamped)) {
            EXPECT_GT(atClamp, draws / 4) << "draws past the limit (about 40%) end one unit inside";
        }
        // At range 100 around x = 10 only 35 of the 200 units drawn from lie between the limits,
        // 17.5%, so a quarter of the draws could not be expected there.
        if (c.range < 50) {
            EXPECT_GT(inside, draws / 4) << "draws inside the limits are kept";
        }
    }
    {
        // A huge range throws most targets past both limits: they land on -6 / 27 only.
        Farm f;
        ChickAI* chick = f.Chick({10, 0.3f, 0}, false);
        chick->walkPointRange = 1000;
        int low = 0, high = 0;
        for (int i = 0; i < 200; ++i) {
            chick->SearchWalkPoint();
            // The draws span -990 to 1010, so nearly half of the 200 fall past each limit, roughly
            // 98 a side. The floor of 60 leaves room for chance.
            low += chick->walkPoint.x == -6.f;
            high += chick->walkPoint.x == 27.f;
        }
        EXPECT_GT(low, 60);
        EXPECT_GT(high, 60);
    }
}

TEST(ChickAITest, AWanderTargetCountsOnlyWithGroundUnderIt) {
    struct Case {
        const char* what;
        int groundLayer;
        float groundTop;
        bool taken;
    };
    const Case cases[] = {
        {"ground under the target", Farm::kGroundLayer, 0.f, true},
        {"ground on a layer the chick does not walk", 0, 0.f, false},
        {"ground more than two units down", Farm::kGroundLayer, -2.5f, false},
    };
    for (const Case& c : cases) {
        Farm f;
        f.Ground({0, 0, 0}, {6, 1, 6}, c.groundLayer, c.groundTop);
        ChickAI* chick = f.Chick({0, 0.3f, 0}, false);
        // With range 0 the target is the chick's own spot at height 0.3, so the ground's layer and
        // height alone decide the result. Ground at -2.5 lies 2.8 below it.
        chick->walkPointRange = 0.f;
        chick->SearchWalkPoint();
        EXPECT_EQ(chick->hasWalkPoint(), c.taken) << c.what;
        chick->walkPointRange = 1.f;  // nothing changes while no ground is found: it draws again
        chick->SearchWalkPoint();
        EXPECT_EQ(chick->hasWalkPoint(), c.taken) << c.what;
    }
}

TEST(ChickAITest, TargetsItCannotWalkToAreDrawnAgainSoAPennedChickKeepsWandering) {
    // A pen of walls on a wide field: targets inside a wall or out in the field beyond it would
    // leave the chick pressed against the wall for good, so they count as not found.
    Farm f;
    f.level.chickWalkpointRange = 5.f;
    f.Ground({0, 0, 0}, {30, 1, 30});
    // The walls are 2 thick and centred 5 units out, so their inner faces lie at 4. From x = 3
    // with range 5 a draw can reach 8, which is inside the wall or beyond it.
    for (float side : {-5.f, 5.f}) {
        f.Wall({side, 0, 0}, {2, 2, 12});
        f.Wall({0, 0, side}, {12, 2, 2});
    }
    f.BuildSurface();
    ChickAI* chick = f.Chick({3, 0, 3});
    // The player is far out of sight, so fleeing or freezing cannot interrupt the wandering.
    f.MovePlayer({-100, 0, -100});
    f.Tick();
    f.gm->StartGame();
    int targets = 0;
    float lastNew = 0.f;
    Vector3 last = chick->walkPoint;
    for (int i = 0; i < 60 * 40; ++i) {
        f.Tick();
        if (chick->walkPoint == last)
            continue;
        // Remembered before the taken check, because a rejected draw changes walkPoint too and
        // would otherwise be looked at again every frame.
        last = chick->walkPoint;
        if (!chick->hasWalkPoint())
            continue;  // drawn but not taken
        ++targets;
        lastNew = static_cast<float>(i) * Farm::kFrame;
        ASSERT_LT(std::abs(last.x), 4.f)
            << "taken target outside the pen: " << last.x << "," << last.z;
        ASSERT_LT(std::abs(last.z), 4.f)
            << "taken target outside the pen: " << last.x << "," << last.z;
    }
    // Both checks are needed: a chick could take many targets early and then stick, which only the
    // time of the last one in the 40 seconds shows.
    EXPECT_GT(targets, 10);
    EXPECT_GT(lastNew, 35.f) << "it still wanders after half a minute";
}

// What a chick did in one decision step.
enum class Did { Wander, Flee, Freeze, Nothing };

// Gives failures a readable word in place of an enum number. The switch has no default, so the
// return after it covers a value outside the enum.
const char* Name(Did d) {
    switch (d) {
        case Did::Wander:
            return "wander";
        case Did::Flee:
            return "flee";
        case Did::Freeze:
            return "freeze";
        case Did::Nothing:
            return "nothing";
    }
    return "?";
}

TEST(ChickAITest, TheDecisionFollowsTheTwoSpheresAndTheHen) {
    struct Case {
        float playerDistance, sight, attack;
        bool hen;
        Did expected;
    };
    const Case cases[] = {
        {20, 6, 2, true, Did::Wander},  // nothing sensed
        {4, 6, 2, true, Did::Flee},     // seen, not close
        {1, 6, 2, true, Did::Freeze},   // close
        {2, 1, 3, true, Did::Nothing},  // inside the freeze sphere only
        {4, 6, 2, false, Did::Wander},  // no hen to run to
        {1, 6, 2, false, Did::Wander},  // no hen to face
    };
    for (const Case& c : cases) {
        // A fresh farm for every row, since the latch, the walk point and the agent's destination
        // would carry over from the row before.
        Farm f;
        f.level.henCount = c.hen ? 1 : 0;
        f.level.chickSightRange = c.sight;
        f.Ground({0, 0, 0}, {30, 1, 30});
        f.BuildSurface();
        // The hen object stands in the field even in the rows with henCount 0, so those rows show
        // that the level's count decides, not the object's presence.
        f.hen->transform()->SetPosition({8, 0, 8});
        ChickAI* chick = f.Chick({0, 0, 0});
        chick->attackRange = c.attack;
        f.Tick();  // first frame, before the level starts
        // Read after the first frame, so that the player's distance is measured from where the
        // chick stands when the level starts.
        const Vector3 here = chick->transform()->position();
        f.MovePlayer(here + Vector3(-c.playerDistance, 0, 0));
        chick->chickAnimation->SetBool("chase", true);  // to see whether the step touches it
        f.gm->StartGame();
        f.Tick();

        const Vector3 dest = chick->agent->destination();
        Did did = Did::Nothing;
        // The order of these tests matters. The latch marks a freeze, a walk point other than the
        // initial zero marks a wander, and only then does a destination near the hen at (8, 8)
        // mean a flight. If none fits, the step did nothing.
        if (chick->isFreezeLatched())
            did = Did::Freeze;
        else if (chick->walkPoint != Vector3(0.f))  // a wander target was drawn
            did = Did::Wander;
        else if (Farm::Flat(dest, f.hen->transform()->position()) < 0.5f)
            did = Did::Flee;
        EXPECT_EQ(Name(did), std::string(Name(c.expected)))
            << "player at " << c.playerDistance << ", sight " << c.sight << ", attack " << c.attack
            << (c.hen ? ", hen" : ", no hen");
        const bool chase = chick->chickAnimation->GetBool("chase");
        switch (c.expected) {
            case Did::Flee:
                EXPECT_TRUE(chase);
                break;
            case Did::Freeze:
                EXPECT_FALSE(chase);
                EXPECT_LT(Farm::Flat(dest, here), 0.3f) << "it stops where it stands";
                break;
            case Did::Wander:
                EXPECT_FALSE(chase);
                EXPECT_LT(Farm::Flat(dest, chick->walkPoint), 0.5f);
                break;
            case Did::Nothing:
                EXPECT_TRUE(chase) << "nothing touched";
                break;
        }
        // Sensing does not depend on the hen: with the player 4 away, sight 6 and no hen, the flag
        // is still true although the chick wanders.
        EXPECT_EQ(chick->playerInSightRange, c.playerDistance < c.sight);
        EXPECT_EQ(chick->playerInAttackRange, c.playerDistance < c.attack);
    }
}

TEST(ChickAITest, AFleeingChickRunsToWhereTheHenIsNow) {
    Farm f;
    f.Ground({0, 0, 0}, {30, 1, 30});
    f.BuildSurface();
    f.hen->transform()->SetPosition({8, 0, 0});
    ChickAI* chick = f.Chick({0, 0, 0});
    f.Tick();
    f.gm->StartGame();
    const float before = Farm::Flat(chick->transform()->position(), f.hen->transform()->position());
    for (int i = 0; i < 60; ++i) {
        // The player keeps four units behind the chick; the hen walks sideways.
        f.MovePlayer(chick->transform()->position() + Vector3(-4, 0, 0));
        // The hen jumps to z = -2 and then moves 4/60, about 0.067, a frame up to 1.93. A
        // destination more than about four frames old would miss the 0.3 limit below.
        f.hen->transform()->SetPosition({8, 0, -2.f + 4.f * static_cast<float>(i) / 60.f});
        f.Tick();
        ASSERT_LT(Farm::Flat(chick->agent->destination(), f.hen->transform()->position()), 0.3f)
            << "frame " << i;
        ASSERT_TRUE(chick->chickAnimation->GetBool("chase"));
    }
    const float after = Farm::Flat(chick->transform()->position(), f.hen->transform()->position());
    EXPECT_LT(after, before - 2.f) << "one second at speed 3 brings it closer to the hen";
}

TEST(ChickAITest, AFrozenChickFacesTheHenAndItsLatchClearsAfterTimeBetweenAttacks) {
    Farm f;
    f.Ground({0, 0, 0}, {30, 1, 30});
    f.BuildSurface();
    f.hen->transform()->SetPosition({0, 0.3f, 6});
    ChickAI* chick = f.Chick({0, 0, 0});
    // The hen stands straight ahead on z, so the chick has to turn about 90 degrees to pass the
    // facing check.
    chick->transform()->SetEulerAngles({0, 90, 0});  // facing sideways
    f.Tick();
    f.gm->StartGame();
    const Vector3 here = chick->transform()->position();
    f.MovePlayer(here + Vector3(-1, 0, 0));
    f.Tick();

    const Vector3 toHen = glm::normalize(f.hen->transform()->position() - here);
    EXPECT_GT(glm::dot(chick->transform()->forward(), toHen), 0.999f);
    EXPECT_TRUE(chick->isFreezeLatched());
    EXPECT_FALSE(chick->chickAnimation->GetBool("chase"));

    // While latched the reaction does not fire again: "chase" stays as someone else set it.
    chick->chickAnimation->SetBool("chase", true);
    // 1.8 s is still short of the 2 s latch; the 0.3 s run further down brings the total to about
    // 2.1 s, just past it.
    f.Run(1.8f);
    EXPECT_TRUE(chick->isFreezeLatched());
    EXPECT_TRUE(chick->chickAnimation->GetBool("chase"));
    EXPECT_LT(Farm::Flat(chick->transform()->position(), here), 0.05f) << "it stays put";

    // timeBetweenAttacks (2 s) after the first reaction the latch clears and it fires again.
    f.Run(0.3f);
    // The flag was set to true by hand above, so finding it false proves that a second freeze ran.
    // That same freeze sets the latch again, which is why the next check expects it to be true.
    EXPECT_FALSE(chick->chickAnimation->GetBool("chase"));
    EXPECT_TRUE(chick->isFreezeLatched());
}

TEST(ChickAITest, ChicksIdleUntilTheLevelStartsThenWanderWithinTheLimits) {
    Farm f;
    f.Ground({10, 0, 0}, {40, 1, 40});
    f.BuildSurface();
    ChickAI* chick = f.Chick({24, 0, 4});
    f.MovePlayer({25, 0, 4});  // right beside it
    f.Tick();
    const Vector3 start = chick->transform()->position();
    f.Run(2.f);
    EXPECT_LT(Farm::Flat(chick->transform()->position(), start), 0.01f);
    EXPECT_FALSE(chick->hasWalkPoint());
    EXPECT_FALSE(chick->playerInSightRange) << "it does not even look";
    EXPECT_FALSE(chick->agent->hasPath());

    // The player goes about 37 units away, out of sight, so that starting the level leads to
    // wandering and not to a reaction.
    f.MovePlayer({-8, 0, -15});
    f.gm->StartGame();
    std::vector<Vector3> targets;
    for (int i = 0; i < 60 * 12; ++i) {
        f.Tick();
        // A target is held for many frames, so it is stored only when it differs from the last one
        // stored.
        if (chick->hasWalkPoint() && (targets.empty() || targets.back() != chick->walkPoint))
            targets.push_back(chick->walkPoint);
        const Vector3 p = chick->transform()->position();
        // The ground reaches x = 30, so it is the limit at 28 and not the edge of the ground that
        // keeps the chick back. The extra 0.5 allows for overshoot.
        ASSERT_LE(p.x, 28.f + 0.5f);
    }
    EXPECT_GE(targets.size(), 3u) << "reaching a target (within 1) leads to the next";
    for (const Vector3& t : targets) {
        EXPECT_LE(t.x, 28.f);
        EXPECT_GE(t.x, -7.f);
    }
    EXPECT_GT(Farm::Flat(chick->transform()->position(), start), 0.5f);

    // When the level ends the chick stops deciding: its last target stays.
    f.gm->hasGamestarted = false;
    const Vector3 last = chick->walkPoint;
    const bool set = chick->hasWalkPoint();
    // Three seconds leave time for a chick that was still deciding to reach its target or draw
    // another.
    f.Run(3.f);
    EXPECT_EQ(chick->walkPoint, last);
    EXPECT_EQ(chick->hasWalkPoint(), set);
}

TEST(ChickAITest, FirstFrameTakesTheLevelValuesAndTheHenOnlyWhenTheLevelHasOne) {
    for (int henCount : {0, 1}) {
        Farm f;
        f.level.henCount = henCount;
        f.level.chickSpeed = 2.5f;
        f.level.chickSightRange = 7.f;
        f.level.chickWalkpointRange = 4.f;
        ChickAI* chick = f.Chick({0, 0, 0});
        // Checked before any frame has run: the player and the agent are found on creation, while
        // the speed, the ranges and the hen below come with the first frame.
        EXPECT_EQ(chick->player.get(), f.player->transform()) << "found by name on creation";
        EXPECT_EQ(chick->agent.get(), chick->GetComponent<bb::NavAgent>());
        f.Tick();
        EXPECT_FLOAT_EQ(chick->agent->speed, 2.5f);
        EXPECT_FLOAT_EQ(chick->sightRange, 7.f);
        EXPECT_FLOAT_EQ(chick->walkPointRange, 4.f);
        EXPECT_EQ(chick->enemy.get(), henCount > 0 ? f.hen->transform() : nullptr);
    }
}

TEST(ChickAITest, DamageDestroysTheChickHalfASecondAfterItsHealthRunsOut) {
    Farm f;
    ChickAI* chick = f.Chick({0, 0, 0}, false);
    // The reference turns false once the object is destroyed, whereas the raw chick pointer would
    // dangle, so only the reference is used after the last hit.
    bb::Ref<bb::GameObject> go(chick->gameObject());
    chick->TakeDamage(1);
    // One second is twice the delay before destruction, so a removal wrongly started by the first
    // hit would show here.
    f.Run(1.f);
    ASSERT_TRUE(go) << "health 2 - 1 is still alive";
    chick->TakeDamage(1);
    // 0.4 s and then 0.6 s after the second hit lie on either side of the half-second delay.
    f.Run(0.4f);
    EXPECT_TRUE(go);
    f.Run(0.2f);
    EXPECT_FALSE(go);
}

TEST(ChickAITest, TheShippedChickWandersThenRunsToTheHenWithItsAnimator) {
    RegisterAllTypes(bb::TypeRegistry::Global());
    // Declared before the farm and therefore destroyed after it, because objects made from a
    // template point at the database's assets.
    bb::AssetDatabase db(std::string(BB_SOURCE_DIR) + "/content");
    Farm f;
    f.Ground({0, 0, 0}, {30, 1, 30});
    f.BuildSurface();
    auto tpl = db.LoadTemplate("chick");
    ASSERT_TRUE(tpl.ok()) << tpl.error();
    bb::GameObject* go = tpl.value()->Instantiate({2, 0.3f, 2}, bb::Identity());
    EXPECT_EQ(go->tag(), "chick");
    auto* chick = go->GetComponent<ChickAI>();
    ASSERT_NE(chick, nullptr);
    EXPECT_EQ(chick->agent.get(), go->GetComponent<bb::NavAgent>());
    bb::Animator* anim = chick->chickAnimation.get();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->HasParameter("chase"));

    f.Tick();
    f.gm->StartGame();
    const Vector3 start = go->transform()->position();
    f.Run(3.f);
    EXPECT_GT(Farm::Flat(go->transform()->position(), start), 0.5f) << "it wanders on the ground";
    EXPECT_EQ(anim->currentStateName(), "Walk");

    f.hen->transform()->SetPosition({10, 0, 2});
    for (int i = 0; i < 30; ++i) {
        // Moved along every frame, as the fleeing chick would otherwise run out of its sight range
        // or change its distance to the player.
        f.MovePlayer(go->transform()->position() + Vector3(-4, 0, 0));
        f.Tick();
    }
    EXPECT_TRUE(chick->playerInSightRange);
    EXPECT_LT(Farm::Flat(chick->agent->destination(), f.hen->transform()->position()), 0.3f);
    EXPECT_EQ(anim->currentStateName(), "Run");
}

}  // namespace
