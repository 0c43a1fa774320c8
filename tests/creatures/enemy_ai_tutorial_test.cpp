// The mother hen's decision step: waiting, patrol, chase, attack and cooldown, hiding, pursuit,
// knock-out and wake-up, damage, and the walk to the coop.
#include <gtest/gtest.h>

#include <cmath>

#include "events/game_event.h"
#include "hen_fixture.h"

namespace {

using Hen = HenField;

float Facing(const bb::Transform* t, const bb::Vector3& target) {
    bb::Vector3 to = target - t->position();
    to.y = 0.f;
    bb::Vector3 f = t->forward();
    f.y = 0.f;
    return glm::dot(bb::Normalized(f), bb::Normalized(to));
}

TEST_F(Hen, BeforeTheLevelStartsItNeitherSensesNorMoves) {
    // One unit is inside both the attack range of 1.5 and the sight range of 8, so only the
    // unstarted level can keep these flags false.
    PlayerAt(1.f);
    Run(0.5f);
    EXPECT_FALSE(hen->playerInSightRange);
    EXPECT_FALSE(hen->playerInAttackRange);
    EXPECT_FALSE(hen->isPatrolling || hen->isChasing || hen->isAttacking);
    EXPECT_EQ(agent->destination(), bb::Vector3(0.f)) << "no destination was given";
    EXPECT_EQ(icon->sprite, &calm) << "calm from creation";
    // MakeHen sets none of these three values; they have to come from the level record the fixture
    // filled in.
    EXPECT_FLOAT_EQ(agent->speed, 3.f) << "speed from the level record";
    EXPECT_FLOAT_EQ(hen->sightRange, 8.f);
    EXPECT_FLOAT_EQ(hen->walkPointRange, 10.f);
}

TEST_F(Hen, AfterAWinItStandsKnockedDownThoughSensingHasStopped) {
    // The hen gets an ordinary first frame before the win, so the zero speed below is a change
    // from its running state.
    Frame();
    gm->gameWon = true;
    gm->hasGamestarted = false;
    PlayerAt(1.f);
    Frame();
    EXPECT_FLOAT_EQ(agent->speed, 0.f);
    EXPECT_TRUE(anim->GetBool("isDisabled"));
    EXPECT_FALSE(hen->playerInSightRange);
}

TEST_F(Hen, PatrolsToRandomGroundPointsOfTheField) {
    // Far beyond the sight range of 8, which leaves patrol as the only choice.
    PlayerAt(30.f);
    StartLevel();
    Frame();
    EXPECT_TRUE(hen->isPatrolling);
    EXPECT_FALSE(hen->isChasing || hen->isAttacking);
    EXPECT_EQ(icon->sprite, &calm);
    EXPECT_FALSE(anim->GetBool("chase"));
    for (bb::Image* light : lights) EXPECT_FALSE(light->gameObject()->activeSelf());
    const bb::Vector3 first = hen->walkPoint;
    EXPECT_GE(first.x, 1.f);
    EXPECT_LE(first.x, kFieldSize);
    EXPECT_GE(first.z, 1.f);
    EXPECT_LE(first.z, kFieldSize);
    EXPECT_FLOAT_EQ(first.y, hen->transform()->position().y);
    EXPECT_EQ(agent->destination(), first);

    Run(0.5f);
    EXPECT_EQ(hen->walkPoint, first) << "the point is kept until the hen reaches it";
    // Agents stay put without a surface, so the test carries the hen to 0.5 from its point, inside
    // the 1.0 that counts as arrival.
    hen->transform()->SetPosition(first + bb::Vector3(0.5f, 0.f, 0.f));
    Run(2 * kFrame);
    EXPECT_NE(hen->walkPoint, first) << "within 1.0 of it a new point is drawn";
    EXPECT_EQ(agent->destination(), hen->walkPoint);
}

TEST_F(Hen, AWalkPointWithoutGroundBelowIsDrawnAgainAndNeverWalkedTo) {
    // With the slab inactive no drawn point has ground beneath it, so every draw is a miss.
    ground->SetActive(false);
    PlayerAt(30.f);
    StartLevel();
    Frame();
    const bb::Vector3 first = hen->walkPoint;
    Frame();
    EXPECT_TRUE(hen->isPatrolling);
    EXPECT_NE(hen->walkPoint, first) << "a miss draws again on the next patrol step";
    EXPECT_EQ(agent->destination(), bb::Vector3(0.f)) << "the hen keeps its old destination";
}

TEST_F(Hen, ChasesAPlayerInSightAndFollowsThemAsTheyMove) {
    // Five units lies between the attack range of 1.5 and the sight range of 8: near enough to
    // chase, too far to peck.
    PlayerAt(5.f);
    StartLevel();
    Frame();
    ASSERT_TRUE(hen->isChasing);
    EXPECT_FALSE(hen->isPatrolling || hen->isAttacking);
    EXPECT_EQ(icon->sprite, &alarmed);
    EXPECT_TRUE(anim->GetBool("chase"));
    for (bb::Image* light : lights) EXPECT_TRUE(light->gameObject()->activeSelf());
    ASSERT_TRUE(hen->currentTransform);
    // The target is drawn at random, either the player or one of the attack points, so the check
    // goes through currentTransform. The attack points are children of the player and move along
    // with them.
    EXPECT_EQ(agent->destination(), hen->currentTransform->position());

    PlayerAt(6.f);
    Frame();
    EXPECT_EQ(agent->destination(), hen->currentTransform->position()) << "renewed every frame";

    PlayerAt(30.f);
    Frame();
    EXPECT_TRUE(hen->isPatrolling) << "out of sight it patrols again";
    EXPECT_FALSE(anim->GetBool("chase"));
}

TEST_F(Hen, SquawksOnceWhenAChaseStartsOutOfAPatrolNotAfterEachPeck) {
    GameEvent noticed;
    int squawks = 0;
    noticed.OnRaise.AddListener([&] { ++squawks; });
    hen->OnNoticePlayer = &noticed;
    PlayerAt(30.f);
    StartLevel();
    Run(1.f);
    EXPECT_EQ(squawks, 0) << "nothing in sight";
    PlayerAt(5.f);
    Run(1.f, [&] { PlayerAt(5.f); });
    EXPECT_EQ(squawks, 1) << "one squawk for the chase, however long it runs";
    PlayerAt(1.f);
    // Long enough for a burst of about 0.5 s, the 5 s cooldown and the start of a second burst at
    // about 5.5 s, so a squawk on renewed attack would be counted.
    Run(7.f, [&] { PlayerAt(1.f); });
    EXPECT_EQ(squawks, 1) << "pecking and chasing on after the cooldown is the same encounter";
    PlayerAt(30.f);
    // The second burst ended about 6 s into the previous run, so its cooldown ends near 11 s.
    // These 4 s reach 11 s, and the half second that follows covers the moment when the hen can
    // notice the player again.
    Run(4.f);
    PlayerAt(5.f);
    Run(0.5f, [&] { PlayerAt(5.f); });
    EXPECT_EQ(squawks, 2) << "seen again after a walk away";
}

TEST_F(Hen, AboutFourChasesInTenStartAtAnAttackPoint) {
    // At this distance the nearest attack point is 5 - 2.2 = 2.8 from the hen, so the switch to
    // the player within 1.0 of a point cannot hide a draw.
    PlayerAt(5.f);
    Frame();
    int atPoints = 0;
    std::vector<int> perPoint(attackPoints.size(), 0);
    const int chases = 4000;
    for (int i = 0; i < chases; ++i) {
        // Clearing the flag makes each call count as the start of a new chase, which is when a
        // target is drawn.
        hen->isChasing = false;
        hen->ChasePlayer();
        for (std::size_t k = 0; k < attackPoints.size(); ++k)
            if (hen->currentTransform == attackPoints[k])
                ++perPoint[k], ++atPoints;
    }
    // The spread of this share over 4000 draws is about 0.008, so 0.03 leaves wide room. An even
    // split gives each point about 400 hits, twice the 200 required below.
    EXPECT_NEAR(static_cast<double>(atPoints) / chases, 0.4, 0.03);
    for (int n : perPoint) EXPECT_GT(n, chases / 20) << "every attack point is used";

    // A chase under way keeps its target.
    hen->currentTransform = attackPoints[0];
    hen->isChasing = true;
    for (int i = 0; i < 50; ++i) hen->ChasePlayer();
    EXPECT_EQ(hen->currentTransform, attackPoints[0]);
}

TEST_F(Hen, WithinOneUnitOfItsAttackPointTheHenHomesOnThePlayer) {
    struct Case {
        float fromPoint;
        bool switches;
    };
    for (Case c : {Case{0.9f, true}, Case{1.1f, false}}) {
        SCOPED_TRACE(c.fromPoint);
        // A chase already under way draws no new target, so a change of currentTransform can only
        // come from the distance to the point. The two cases lie on either side of the 1.0 limit.
        hen->isChasing = true;
        hen->currentTransform = attackPoints[3];
        hen->transform()->SetPosition(attackPoints[3]->position() + bb::Vector3(0, 0, c.fromPoint));
        hen->ChasePlayer();
        EXPECT_EQ(hen->currentTransform == hen->player, c.switches);
    }
}

TEST_F(Hen, AttackBurstPecksOnceThenCoolsDownForFiveSecondsEvenWithThePlayerClose) {
    // The hen's state as it stands after one tick; the burst and the cooldown are measured from
    // the sequence of these.
    struct Sample {
        float time;
        bool attacking, patrolling, chasing, pecked;
        float cooldownTime;
    };
    std::vector<Sample> frames;
    PlayerAt(1.f);
    StartLevel();
    Run(7.f, [&] {
        // Read the flag before clearing it: a bool left set would look like a peck in every later
        // frame, while a cleared one turns true only when the hen pecks again.
        const bool pecked = anim->GetBool("attack");
        anim->SetBool("attack", false);  // so that the next peck shows
        frames.push_back({bb::Time::time(), hen->isAttacking, hen->isPatrolling, hen->isChasing,
                          pecked, hen->cooldownTime});
        if (hen->isAttacking && frames.size() == 1) {
            EXPECT_EQ(agent->destination(), hen->transform()->position()) << "it stops";
            EXPECT_GT(Facing(hen->transform(), pc->transform()->position()), 0.999f);
        }
    });
    ASSERT_TRUE(frames.front().attacking);
    // After this scan `i` is the first frame out of the burst and `i - 1` the last one in it.
    std::size_t i = 0;
    while (i < frames.size() && frames[i].attacking) ++i;
    ASSERT_LT(i, frames.size());
    const float burstStart = frames.front().time, burstLast = frames[i - 1].time;
    EXPECT_GT(burstLast - burstStart, 0.5f) << "the burst lasts just over 0.5 s";
    // The burst ends on the first frame past 0.5 s, so it may overrun by one frame; the extra
    // hundredth absorbs float rounding.
    EXPECT_LE(burstLast - burstStart, 0.5f + kFrame * 1.01f);
    // The stamp equals the time of the last frame still seen attacking, which is why the cooldown
    // below is measured from burstLast.
    EXPECT_FLOAT_EQ(frames[i].cooldownTime, burstLast) << "stamped when the burst ended";
    std::size_t j = i;
    // Leaves `j` at the first frame of the second burst. Every frame passed on the way must be a
    // patrol one, though the player stands 1 unit off all along.
    for (; j < frames.size() && !frames[j].attacking; ++j) {
        EXPECT_TRUE(frames[j].patrolling);
        EXPECT_FALSE(frames[j].chasing);
    }
    ASSERT_LT(j, frames.size()) << "the hen attacks again after the cooldown";
    EXPECT_GT(frames[j].time - burstLast, 5.f);
    EXPECT_LE(frames[j].time - burstLast, 5.f + kFrame * 1.01f)
        << "the patrol step that notices re-arms the attack in the same frame";
    int pecks = 0;
    // Stops before `j`, so the second burst's peck is not counted with the first.
    for (std::size_t k = 0; k < j; ++k) pecks += frames[k].pecked;
    EXPECT_EQ(pecks, 1) << "one peck in a burst when pecks are 1 s apart";
    EXPECT_TRUE(frames[j].pecked) << "the next burst pecks again";
}

TEST_F(Hen, StateLightsTurnRedInAnAttackAndStayRed) {
    PlayerAt(1.f);
    StartLevel();
    Frame();
    ASSERT_TRUE(hen->isAttacking);
    for (bb::Image* light : lights) {
        EXPECT_TRUE(light->gameObject()->activeSelf());
        EXPECT_EQ(light->color, (bb::Color{1, 0, 0, 1}));
    }
    // One second outlasts the burst of about 0.5 s and ends well inside the cooldown, when the hen
    // patrols with its lights off but their colour unchanged.
    Run(1.f);
    ASSERT_TRUE(hen->isPatrolling);
    for (bb::Image* light : lights) {
        EXPECT_FALSE(light->gameObject()->activeSelf());
        EXPECT_EQ(light->color, (bb::Color{1, 0, 0, 1}));
    }
}

TEST_F(Hen, AHiddenPlayerIsNeitherChasedNorAttacked) {
    pc->isHidden = true;
    StartLevel();
    // One distance that would normally start a chase and one that would normally start an attack.
    for (float d : {5.f, 1.f}) {
        SCOPED_TRACE(d);
        PlayerAt(d);
        Run(1.f, [&] {
            EXPECT_TRUE(hen->isPatrolling);
            EXPECT_FALSE(hen->isChasing || hen->isAttacking);
            EXPECT_FALSE(anim->GetBool("attack"));
        });
    }
}

TEST_F(Hen, OnceTheLevelIsCompletedItPursuesThePlayerEvenKnockedOutAndNeverPecks) {
    StartLevel();
    // Set before the first frame of the started level, so no patrol or chase step has switched on
    // the lights, which MakeHen creates inactive.
    gm->gameCompleted = true;
    Frame();
    hen->DisableChicken();
    // Out of sight, in sight and within attack range: the outcome must be the same at each.
    for (float d : {30.f, 5.f, 1.f}) {
        SCOPED_TRACE(d);
        PlayerAt(d);
        Frame();
        EXPECT_TRUE(hen->isChasing);
        EXPECT_TRUE(hen->isDisabled);
        EXPECT_FALSE(henBox->enabled()) << "its collider stays off until it wakes";
        EXPECT_FALSE(anim->GetBool("attack"));
        EXPECT_EQ(agent->destination(), hen->currentTransform->position());
    }
    for (bb::Image* light : lights)
        EXPECT_FALSE(light->gameObject()->activeSelf())
            << "the lights are not refreshed in pursuit";
}

TEST_F(Hen, KnockOutShowsTheDizzyHenWithItsColliderOff) {
    Frame();
    hen->DisableChicken();
    EXPECT_TRUE(hen->isDisabled);
    EXPECT_EQ(icon->sprite, &knockedOut);
    EXPECT_TRUE(dizzy->isPlaying());
    EXPECT_TRUE(anim->GetBool("isDisabled"));
    EXPECT_FALSE(henBox->enabled());

    PlayerAt(5.f);
    StartLevel();
    // One second is well within the 6 s knock-out, so the hen cannot wake during the check.
    Run(1.f, [&] { EXPECT_FALSE(hen->isChasing || hen->isAttacking); });
}

// Wake-up times after a knock-out at time 0 (a second knock-out at `again` when set).
TEST_F(Hen, WakesAfterTheShorterOfThePansTimeAndTenSeconds) {
    struct Case {
        float panTime;
        float again;  // < 0: knocked out once
        float wakes;  // seconds after the first knock-out
    };
    // Each knock-out sets off two wake-ups, one after the pan's time and one after 10 s. In the
    // second case the first knock-out wakes the hen at 6 s; the one at 7 s would last until 13 s,
    // but the first one's 10 s wake-up cuts it short. In the third case 10 s comes before the
    // pan's 12 s.
    const Case cases[] = {{6.f, -1.f, 6.f}, {6.f, 7.f, 10.f}, {12.f, -1.f, 10.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pan " << c.panTime << " again " << c.again);
        playerData.fryingPanBoostTime = c.panTime;
        bb::Destroy(hen->gameObject());  // a fresh hen, without the last case's routines
        Frame();
        // MakeHen also points agent, henBox, anim, icon, lights and dizzy at the new hen, so the
        // checks below read the right one.
        hen = MakeHen({10, 0, 10});
        Frame();
        const float start = bb::Time::time();
        hen->DisableChicken();
        if (c.again >= 0.f) {
            ASSERT_GT(RunUntil([&] { return !hen->isDisabled; }, c.again), 0.f);
            // The hen woke before `again`, at about 6 s; this runs out the remaining second so
            // that the second knock-out falls at 7 s.
            Run(c.again - (bb::Time::time() - start));
            hen->DisableChicken();
        }
        const float woke = RunUntil([&] { return !hen->isDisabled; }, 15.f);
        ASSERT_GT(woke, 0.f);
        EXPECT_NEAR(woke - start, c.wakes, 1.5f * kFrame);
        EXPECT_TRUE(henBox->enabled());
        EXPECT_FALSE(dizzy->isPlaying());
        EXPECT_FALSE(anim->GetBool("isDisabled"));
        EXPECT_EQ(icon->sprite, &calm);
    }
}

TEST_F(Hen, TheLaterWakeUpRunsAgainAtTenSeconds) {
    Frame();
    const float start = bb::Time::time();
    hen->DisableChicken();
    ASSERT_GT(RunUntil([&] { return !hen->isDisabled; }, 7.f), 0.f);
    // The hen is already awake and calm, so a repeated wake-up would not show; blanking the icon
    // makes its return to calm the sign of the second one.
    icon->sprite = nullptr;
    const float again = RunUntil([&] { return icon->sprite == &calm; }, 5.f);
    EXPECT_NEAR(again - start, 10.f, 1.5f * kFrame);
}

TEST_F(Hen, DamageThatLeavesNoHealthDestroysTheHenHalfASecondLater) {
    struct Case {
        float health;
        int damage;
        bool destroyed;
    };
    // Leaves 0, -2 and 1 health: exactly none, below none without clamping, and some left.
    for (Case c : {Case{3.f, 3, true}, Case{3.f, 5, true}, Case{3.f, 2, false}}) {
        SCOPED_TRACE(::testing::Message() << c.health << " - " << c.damage);
        if (!hen)
            hen = MakeHen({10, 0, 10});
        hen->health = c.health;
        // The reference tests false once the object is destroyed, so it can be asked after the hen
        // is gone, when the plain pointer no longer can.
        bb::Ref<bb::GameObject> go(hen->gameObject());
        hen->TakeDamage(c.damage);
        EXPECT_FLOAT_EQ(hen->health, c.health - static_cast<float>(c.damage));
        // 0.45 s and then 0.1 s more put one check on each side of the half-second delay.
        Run(0.45f);
        EXPECT_TRUE(go);
        Run(0.1f);
        EXPECT_EQ(!go, c.destroyed);
        if (!go)
            hen = nullptr;
    }
}

TEST_F(Hen, EnterCoopHeadsForTheCoopAndRemovesAHenAlreadyThere) {
    // Six units from the hen at x = 10, outside the coop range of 2 set in MakeHen.
    bb::GameObject* coop = Make("Coop", {16, 0, 10});
    coop->SetLayer(kCoopLayer);
    coop->AddComponent<bb::BoxCollider>()->SetIsTrigger(true);
    hen->coop = coop->transform();
    PlayerAt(30.f);
    StartLevel();
    Frame();
    bb::Ref<bb::GameObject> go(hen->gameObject());
    hen->EnterCoop();
    EXPECT_EQ(agent->destination(), coop->transform()->position());
    EXPECT_FLOAT_EQ(hen->sightRange, 100.f);
    EXPECT_TRUE(anim->GetBool("chase"));
    EXPECT_TRUE(logs.Contains("Going to coop"));
    Frame();
    EXPECT_TRUE(go) << "the coop is out of the coop range";

    hen->transform()->SetPosition({15, 0, 10});
    // The hen now stands 1 unit from the coop; this frame refreshes coopInRange, which has to be
    // true before EnterCoop is called again for the hen to be removed.
    Frame();
    ASSERT_TRUE(hen->coopInRange);
    hen->EnterCoop();
    Frame();
    EXPECT_FALSE(go);
}

}  // namespace
