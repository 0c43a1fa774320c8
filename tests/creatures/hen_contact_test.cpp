// The player's rule for touching the hen: the frying pan knocks an active hen out, a shield or a
// bush protects, anything else is a peck.
#include <gtest/gtest.h>

#include "events/game_event.h"
#include "hen_fixture.h"

namespace {

// Checks the touch rule by calling the player's trigger handler directly with a hen's box, so one
// call is exactly one touch and no physics contact has to be arranged. The constructor hooks both
// player events up to counters, runs a frame on the fixture's field and then sets the running
// flag. After that each test sets the player's and hen's state, makes the touch, and reads back
// health, pan and hen.
class HenContact : public HenField {
protected:
    GameEvent onHit, panGone;
    int hits = 0, pansGone = 0;

    HenContact() {
        pc->OnPlayerHit = &onHit;
        pc->DisableFryingPan = &panGone;
        onHit.OnRaise.AddListener([this] { ++hits; });
        panGone.OnRaise.AddListener([this] { ++pansGone; });
        Frame();
        StartLevel();
    }
    void GivePan() {
        pc->HasPower = true;
        pc->hasFryingPan = true;
    }
};

TEST_F(HenContact, PanShieldAndBushDecideWhatATouchDoes) {
    struct Case {
        const char* what;
        bool pan, henOut, shield, hidden, running;
        bool knocksOut, hurts, panKept;
    };
    // A knocked-out hen still pecks. In "pan, hen knocked out" health goes 3 - 1 = 2, one hit is
    // raised and the pan stays, because only an active hen uses it up.
    const Case cases[] = {
        {"pan, active hen", true, false, false, false, true, true, false, false},
        {"pan and shield, active hen", true, false, true, false, true, true, false, false},
        {"pan, hen knocked out", true, true, false, false, true, false, true, true},
        {"pan, hen knocked out, shield", true, true, true, false, true, false, false, true},
        {"shield", false, false, true, false, true, false, false, false},
        {"hidden", false, false, false, true, true, false, false, false},
        {"nothing", false, false, false, false, true, false, true, false},
        {"level not running", true, false, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one hen, and the first row already knocks it out, so it is revived before
        // the row's own state is set.
        if (hen->isDisabled)
            hen->EnableChicken();
        if (c.henOut)
            hen->DisableChicken();
        pc->HasPower = pc->hasFryingPan = false;
        if (c.pan)
            GivePan();
        pc->isShieldUp = c.shield;
        pc->isHidden = c.hidden;
        gm->hasGamestarted = c.running;
        pc->currentHealth = 3.f;
        hits = pansGone = 0;

        pc->OnTriggerEnter(*henBox);

        EXPECT_EQ(hen->isDisabled, c.knocksOut || c.henOut);
        EXPECT_FLOAT_EQ(pc->currentHealth, c.hurts ? 2.f : 3.f);
        EXPECT_EQ(hits, c.hurts ? 1 : 0);
        EXPECT_EQ(pc->hasFryingPan, c.panKept);
        EXPECT_EQ(pc->HasPower, c.panKept);
        EXPECT_EQ(pansGone, c.knocksOut ? 1 : 0);
    }
}

TEST_F(HenContact, ThePanIsSpentOnTheFirstHenSoTheNextTouchHurts) {
    // MakeHen points the fixture's anim and henBox at the newest hen, so the first animator is
    // saved beforehand and the first box is looked up again below.
    bb::Animator* firstAnim = anim;
    EnemyAiTutorial* first = hen;
    EnemyAiTutorial* second = MakeHen({14, 0, 10});
    bb::BoxCollider* secondBox = henBox;
    Frame();
    GivePan();
    pc->currentHealth = 3.f;
    pc->OnTriggerEnter(*first->gameObject()->GetComponent<bb::BoxCollider>());
    EXPECT_TRUE(first->isDisabled);
    EXPECT_TRUE(firstAnim->GetBool("isDisabled"));
    pc->OnTriggerEnter(*secondBox);
    EXPECT_FALSE(second->isDisabled);
    EXPECT_FLOAT_EQ(pc->currentHealth, 2.f);
}

}  // namespace
