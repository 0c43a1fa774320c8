/*
 * Runs a fox's three-state behaviour from distances alone. Start fixes the post and finds a player
 * if none was set; after that each Update handles one state, and a change made there takes effect
 * on the next call. Only idle looks for the player, so a fox in back ignores them until it is idle
 * again.
 */
#include "creatures/chase_player.h"

#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"

namespace {
constexpr float kNoticeDistance = 25.f;
constexpr float kGiveUpDistance = 16.f;
}  // namespace

void ChasePlayer::Start() {
    // Overwrites whatever value the registered field held: the post is where the fox stands when
    // Start runs.
    initialPosition = transform()->position();
    // A fox placed from a level map cannot be given the player in its template; it takes the
    // play scene's player then.
    if (!Player) {
        if (bb::GameObject* p = bb::FindGameObject("Player"))
            Player = p->transform();
    }
}

void ChasePlayer::Update() {
    bb::Transform* t = transform();
    switch (state) {
        case State::idle:
            FindTarget();
            return;
        case State::chase:
            if (!Player)
                return;
            destination = Player->position();
            t->LookAt(destination);
            // A player noticed at 20 units is chased until the gap drops below 16; one noticed at
            // 10 ends the chase on the next Update, unless the gap has widened.
            if (bb::Distance(t->position(), destination) < kGiveUpDistance) {
                state = State::back;
                SetRunning(false);
            }
            return;
        case State::back:
            destination = initialPosition;
            t->LookAt(destination);
            if (bb::Distance(t->position(), destination) < kGiveUpDistance) {
                state = State::idle;
                SetRunning(false);
            }
            return;
    }
}

void ChasePlayer::FindTarget() {
    if (!Player)
        return;
    bb::Transform* t = transform();
    // Strictly less than, so a player at exactly 25 units is not noticed.
    if (bb::Distance(t->position(), Player->position()) < kNoticeDistance) {
        state = State::chase;
        t->LookAt(Player->position());
        SetRunning(true);
        destination = Player->position();
    }
}

void ChasePlayer::SetRunning(bool running) {
    if (FoxAnimation)
        FoxAnimation->SetBool("chase", running);
}

// Members are listed by hand, so a new field or state is not registered until it is added here.
void RegisterChasePlayer(bb::TypeRegistry& r) {
    r.Enum<ChasePlayer::State>("ChasePlayer.State")
        .Entry("idle", ChasePlayer::State::idle)
        .Entry("chase", ChasePlayer::State::chase)
        .Entry("back", ChasePlayer::State::back);
    r.Class<ChasePlayer, bb::Behaviour>("ChasePlayer")
        .Field("FoxAnimation", &ChasePlayer::FoxAnimation)
        .Field("Player", &ChasePlayer::Player)
        .Field("initialPosition", &ChasePlayer::initialPosition)
        .Field("destination", &ChasePlayer::destination)
        .Field("state", &ChasePlayer::state)
        .Operation("FindTarget", &ChasePlayer::FindTarget);
}
