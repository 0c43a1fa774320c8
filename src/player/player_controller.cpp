/*
 * Runs the farmer: Update turns the joystick into movementDirection and declares the loss at zero
 * health, and FixedUpdate walks and turns the body inside the clampX/clampZ rectangle.
 * OnTriggerEnter and OnTriggerExit pick an effect from the other object's tag; effects that last
 * are routines that change shared fields such as speed, HasPower and isShieldUp and put them back
 * later. Eggs fly in through MoverObject, are stored by ExtractCoin, and count toward the portal
 * quota there or, with the coop, in OffloadItems. GameManager's hasGamestarted gates movement and
 * most harm. AttactingScript separately pulls its own object toward the player.
 */
#include "player/player_controller.h"

#include <cmath>
#include <cstdlib>

#include "creatures/enemy_ai_tutorial.h"
#include "data/egg_basket_so.h"
#include "data/level_so.h"
#include "data/player_so.h"
#include "data/suction_device_so.h"
#include "events/game_event.h"
#include "level/game_manager.h"
#include "level/game_timer.h"
#include "pickups/item_handle.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/content/template.h"
#include "platform/core/log.h"
#include "platform/core/number_format.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/type_registry.h"
#include "platform/routines/timer_service.h"
#include "platform/ui/floating_text.h"
#include "platform/ui/joystick.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

// Set in Awake, so the instance that woke last is the one held here.
bb::Ref<PlayerController> PlayerController::userPlayer;

namespace {

// Event channels are optional: a null one is skipped, so callers raise them without a check of
// their own.
void Raise(GameEvent* channel) {
    if (channel)
        channel->Raise();
}

void Show(const bb::Ref<bb::Text>& text, const std::string& value) {
    if (text)
        text->SetText(value);
}

// May be null, so each caller tests the result before using it.
GameManager* Level() {
    return GameManager::instance.get();
}

// Gives 0 without a manager or a current level, so the egg text can still be built.
int LevelEggCount() {
    GameManager* gm = Level();
    LevelSO* level = gm ? gm->CurrentLevel() : nullptr;
    return level ? level->eggCount : 0;
}

}  // namespace

// ---- Lifecycle ------------------------------------------------------------------------------

void PlayerController::Awake() {
    userPlayer = this;
}

void PlayerController::Start() {
    // The counters and flags are reset before the text is built; with 12 eggs in the level it
    // starts as "0/12".
    counter = 0;
    canHit = true;
    Show(eggText, std::to_string(counter) + "/" + std::to_string(LevelEggCount()));
    offloadItems = false;
    pickUpItems = false;
    character = GetComponentInChildren<bb::Animator>(true);
    if (player) {
        currentHealth = player->maxHealth;
        if (healthSlider)
            healthSlider->SetMaxValue(player->maxHealth);
        // normalSpeed keeps this value for backtoNormal, while speed itself is changed by boosts,
        // slime and deliveries.
        normalSpeed = speed = player->playerSpeed;
    }
    if (playerDevice) {
        vacuumCapacity = playerDevice->deviceCapacity;
        offloadRate = playerDevice->offloadRate;
    }
    playerAudio = GetComponent<bb::AudioSource>();
    anim = GetComponentInChildren<bb::Animator>(true);
    // Score and quota progress live in the manager, not here, so they are cleared along with the
    // player's own state.
    if (GameManager* gm = Level()) {
        gm->currentScore = 0;
        gm->processorCapacity = 0;
    }
    rb = GetComponent<bb::Rigidbody>();
    hasFryingPan = false;
    playedDeathAnimation = false;
    if (player)
        rotationSpeed = player->playerRotationSpeed;
    // Lets QuotaMet open the portal once more; it is the only place that clears this latch.
    portalOpened_ = false;
    // Both count the cells the player stands in now, so they must begin at zero for the enter and
    // exit pairs to balance.
    waterInside_ = slimeInside_ = 0;
}

void PlayerController::Update() {
    // While the level is not running the stick is not read and movementDirection keeps its last
    // value, which is why FixedUpdate tests hasGamestarted for itself.
    GameManager* gm = Level();
    if (!gm || !gm->hasGamestarted)
        return;
    horizontalInput = joyStick ? joyStick->Horizontal() : 0.f;
    verticalInput = joyStick ? joyStick->Vertical() : 0.f;
    bb::Vector3 raw{horizontalInput, 0.f, verticalInput};
    float length = bb::Magnitude(raw);
    // Only the direction is kept, so a half-pushed stick walks at full speed: (0.3, 0.4) has
    // length 0.5 and becomes (0.6, 0, 0.8). The threshold avoids dividing by zero and gives an
    // exact zero vector, which FixedUpdate compares against.
    movementDirection = length > 0.00001f ? raw / length : bb::Vector3(0.f);
    if (anim && _deviceCapacity < 0)
        _deviceCapacity = 0;
    // Damage code only lowers currentHealth; the loss is declared here, on the next Update.
    // Clearing hasGamestarted makes the check at the top return from then on, so one death does
    // not call PlayerLose every frame. RevivePlayer sets the flag again.
    if (currentHealth <= 0.f) {
        if (anim)
            anim->SetBool("isDead", true);
        currentHealth = 0.f;
        gm->hasGamestarted = false;
        gm->PlayerLose();
    }
}

void PlayerController::DropEggs(int count) {
    GameManager* gm = Level();
    if (!droppedEgg || count <= 0 || !gm)
        return;
    // Back the way the player came (free ground), side by side.
    const bb::Vector3 at = transform()->position();
    // A player standing still has no direction to reverse, so the eggs then fall toward negative
    // z.
    bb::Vector3 back = bb::Magnitude(movementDirection) > 0.01f
                           ? -movementDirection / bb::Magnitude(movementDirection)
                           : bb::Vector3{0.f, 0.f, -1.f};
    // A quarter turn of back in the ground plane. Walking along +z from the origin gives back (0,
    // 0, -1) and side (1, 0, 0), so two eggs land at (-0.8, 0, -2) and (0.8, 0, -2). A single egg
    // gets no sideways offset.
    const bb::Vector3 side{-back.z, 0.f, back.x};
    for (int i = 0; i < count; ++i) {
        bb::Vector3 p = at + back * 2.f + side * (count > 1 ? (i == 0 ? -0.8f : 0.8f) : 0.f);
        // Near the edge two units back may lie outside the field, where the player could not walk
        // to fetch the egg.
        p.x = bb::Clamp(p.x, clampX.x, clampX.y);
        p.z = bb::Clamp(p.z, clampZ.x, clampZ.y);
        p.y = at.y;
        droppedEgg->Instantiate(p, bb::Identity());
        // Dropped eggs are back on the field; MoverObject takes one off this total again for each
        // egg that reaches the player.
        gm->totalEggsLeft += 1;
    }
    Show(gm->chickCounter, std::to_string(gm->totalEggsLeft));
}

void PlayerController::FixedUpdate() {
    GameManager* gm = Level();
    if (!gm)
        return;
    if (!gm->hasGamestarted) {
        // A won level needs no death pose, so this returns before the gameOver test below.
        if (gm->gameWon) {
            bb::Log::Debug("Don't Dance");
            return;
        }
        // Covers losses that leave health above zero, such as touching an "Obstacles" object,
        // where the health test in Update does not set the pose. The flag keeps it to one time.
        if (!playedDeathAnimation && gm->gameOver) {
            if (anim)
                anim->SetBool("isDead", true);
            playedDeathAnimation = true;
        }
        return;
    }
    const float step = bb::Time::fixedDeltaTime();
    // The exact comparison works because Update stores a true zero vector for a resting stick.
    // isDown stops walking even while the stick is pushed.
    if (movementDirection == bb::Vector3(0.f) || isDown) {
        // Standing still in a bush holds the hiding pose; this returns before the idle branch
        // below would switch it off.
        if (isHidden) {
            if (anim)
                anim->SetBool("hidePlayer", true);
            return;
        }
        if (anim) {
            anim->SetBool("isRunning", false);
            anim->SetBool("hidePlayer", false);
        }
        // Walking goes through MovePosition, so velocity left on the body while the player stands
        // would only make it drift.
        if (rb)
            rb->SetVelocity(bb::Vector3(0.f));
        return;
    }
    // Walking step.
    bb::Transform* t = transform();
    // Distance is speed times the fixed step: at speed 5 and a step of 0.02 the target is 0.1
    // units ahead. Height is left as it is.
    bb::Vector3 target = t->position() + movementDirection * speed * step;
    // Keep the move inside the field's rectangle too, so the body never ends a walking step
    // outside it.
    target.x = bb::Clamp(target.x, clampX.x, clampX.y);
    target.z = bb::Clamp(target.z, clampZ.x, clampZ.y);
    if (rb)
        rb->MovePosition(target);
    if (anim)
        anim->SetBool("isRunning", true);
    Raise(OnPlayerWalk);
    bb::Quaternion goal = bb::LookRotation(movementDirection, bb::vec3::up);
    // Turns by at most rotationSpeed * step each time, so a sharp change of direction is spread
    // over several steps: 500 with a step of 0.02 allows 10 per step.
    t->SetRotation(bb::RotateTowards(t->rotation(), goal, rotationSpeed * step));
    // Clamping target limits only where this step leads; this pulls back a transform that is
    // itself outside the rectangle, and writes only when the clamp changed something.
    bb::Vector3 p = t->position();
    p.x = bb::Clamp(p.x, clampX.x, clampX.y);
    p.z = bb::Clamp(p.z, clampZ.x, clampZ.y);
    if (p != t->position())
        t->SetPosition(p);
    // With no body MovePosition was skipped, so the transform is moved directly. The target is
    // already clamped.
    if (!rb)
        t->SetPosition(target);
}

// ---- Movement, health and power-ups ----------------------------------------------------------

void PlayerController::ActivateSpeedBoost() {
    StartRoutine(SpeedBoostCoolDown());
}

void PlayerController::UpdateBoosterSlider(float time) {
    if (!boosterSlider)
        return;
    boosterSlider->SetMaxValue(time);
    boosterSlider->SetMinValue(0.f);
    boosterSlider->SetValue(time);
}

void PlayerController::EquipPan() {
    // HasPower is one slot shared by the speed boost, the shield and the pan. The pan has no
    // timer: it holds the slot until it is spent on a hen in OnTriggerEnter.
    if (HasPower)
        return;
    Raise(EquipFryingPan);
    HasPower = true;
    hasFryingPan = true;
}

void PlayerController::slowDown() {
    // Repeated calls add up but stop at zero, since a negative speed would walk the player
    // backwards: 5, 3, 1, 0.
    speed = std::max(speed - 2.f, 0.f);
}
void PlayerController::backtoNormal() {
    speed = normalSpeed;
}

void PlayerController::SetHealthSlider() {
    if (healthSlider)
        healthSlider->SetValue(currentHealth);
}

void PlayerController::RevivePlayer() {
    Raise(OnPlayerRevive);
    // Gives three seconds of shield, plus the extra second ShieldCountDown leaves, so the player
    // is not hurt again on the spot by what is still close.
    StartRoutine(ShieldCountDown(3.f));
    // Half of the maximum, for example 1.5 of 3. It has to be above zero, or the next Update would
    // declare the loss again.
    currentHealth = (player ? player->maxHealth : 0.f) * 0.5f;
    if (healthSlider)
        healthSlider->SetValue(currentHealth);
    if (GameTimer* timer = GameTimer::instance.get())
        timer->AddMoreTime();
    if (GameManager* gm = Level()) {
        // Movement, Update and hen attacks all wait on this flag, so play resumes here.
        gm->hasGamestarted = true;
        gm->gameOver = false;
    }
    if (anim) {
        anim->SetBool("isRevived", true);
        anim->SetBool("isDead", false);
    }
}

void PlayerController::ReadInput(const std::string& s) {
    // Only a finite decimal number is taken ("8", "-2.5", "1e1"); anything else ("nan", "inf",
    // "0x10", " 5", "5 ", a value beyond a float) leaves the speed alone.
    if (s.empty() || s.size() > 64)
        return;
    // Text such as "+.e" passes the character filter without holding a number, so at least one
    // digit is required.
    bool digits = false;
    for (const char c : s) {
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E')
            return;
    }
    if (!digits)
        return;
    const char* begin = s.c_str();
    char* end = nullptr;
    const float value = std::strtof(begin, &end);  // beyond a float: an infinity
    // The end check refuses text that strtof reads only in part, such as "1e" or "1-2"; the finite
    // check refuses "1e50", which overflows a float.
    if (end != begin + s.size() || !std::isfinite(value))
        return;
    speed = value;
}

bb::Routine PlayerController::SpeedBoostCoolDown() {
    Raise(OnSpeedBoost);
    // A fixed speed, not a gain on the current one. When the time is up, speed goes to the player
    // data's playerSpeed rather than to what it was before the boost.
    speed = 13.f;
    co_await bb::WaitForSeconds{player ? player->speedBoostTime : 0.f};
    Raise(OffSpeedBoost);
    // Frees the shared slot, so another power-up can be picked up.
    HasPower = false;
    speed = player ? player->playerSpeed : speed;
}

// Protection outlasts the power slot: with a timer of 3, HasPower is cleared after 3 seconds and
// isShieldUp about a second later. In that last second a new power-up can be taken while hens and
// spikes still do no harm.
bb::Routine PlayerController::ShieldCountDown(float timer) {
    Raise(EnableShield);
    HasPower = true;
    isShieldUp = true;
    co_await bb::WaitForSeconds{timer};
    Raise(DisableShield);
    bb::Ref<PlayerController> self(this);
    // The callback fires after this routine has ended, when the player may already be destroyed,
    // so it holds a Ref and tests it instead of capturing a bare this.
    bb::Timers::After(1.f, [self] {
        if (self)
            self->isShieldUp = false;
    });
    HasPower = false;
}

bb::Routine PlayerController::RecoverPlayer() {
    if (anim) {
        anim->SetTrigger("fall");
        anim->SetBool("isRunning", false);
    }
    isDown = true;
    co_await bb::WaitForSeconds{2.f};
    if (anim)
        anim->SetTrigger("wakeUp");
    isDown = false;
}

bb::Routine PlayerController::DisruptPlayer() {
    rotationSpeed = 10000.f;
    speed = 4.f;
    co_await bb::WaitForSeconds{3.f};
    if (player) {
        rotationSpeed = player->playerRotationSpeed;
        speed = player->playerSpeed;
    }
}

// ---- Contacts -------------------------------------------------------------------------------

void PlayerController::OnTriggerEnter(bb::Collider& other) {
    GameManager* gm = Level();
    const std::string& tag = other.gameObject()->tag();
    if (tag == "HenCoop") {
        if (!gm || !gm->useCoop)
            return;
        // Must be true before OffloadItems first tests it, or its loop would end without
        // delivering anything.
        offloadItems = true;
        StartRoutine(OffloadItems());
    } else if (tag == "coin") {
        if (isBagFull)
            return;
        // The egg text goes up at the touch, while the bag and the quota change only when the egg
        // has flown in and MoverObject calls ExtractCoin.
        StartRoutine(MoverObject(other.transform(), &other));
        AddEgg(1);
    } else if (tag == "SpeedPowerUp") {
        // Returning before Destroy leaves the power-up in the field, to be taken once the current
        // power has ended. The shield and pan branches do the same.
        if (HasPower)
            return;
        if (GameTimer* timer = GameTimer::instance.get())
            timer->CarriedBooster(player ? player->speedBoostTime : 0.f, 1);
        StartRoutine(SpeedBoostCoolDown());
        // Takes the slot for the length of the boost; SpeedBoostCoolDown gives it back.
        HasPower = true;
        bb::Destroy(other.gameObject());
    } else if (tag == "shield") {
        if (HasPower)
            return;
        const float t = player ? player->shieldBoostTime : 0.f;
        if (GameTimer* timer = GameTimer::instance.get())
            timer->CarriedBooster(t, 0);
        StartRoutine(ShieldCountDown(t));
        bb::Destroy(other.gameObject());
    } else if (tag == "chick") {
        if (gm)
            gm->totalChicksLeft -= 1;
        bb::Destroy(other.gameObject());
        if (playerAudio && catchChicken)
            playerAudio->PlayOneShot(catchChicken);
        Raise(OnChickCaught);
    } else if (tag == "slime") {
        // The values are set on entering any cell, but the event is raised only for the first one.
        // OnTriggerExit restores both values after the last cell is left.
        speed = 2.f;
        rotationSpeed = -500.f;
        if (slimeInside_++ == 0)
            Raise(onSlime);
    } else if (tag == "bush") {
        // While this is set, hens do not peck and FixedUpdate keeps the hiding pose when the
        // player stands still. Spikes still hurt.
        isHidden = true;
        if (anim)
            anim->SetBool("hidePlayer", true);
        Raise(OnPlayerHide);
    } else if (tag == "FryingPan") {
        if (HasPower)
            return;
        EquipPan();
        bb::Destroy(other.gameObject());
    } else if (tag == "MovableObstacle") {
        // A fox or a mover hurts only while the level is played: once it is won or lost, a fox
        // still running at the farmer by the portal does nothing.
        if (!gm || !gm->hasGamestarted)
            return;
        Raise(OnPlayerHit);
        Raise(OnObstacleHit);
        // At most two eggs are lost: a bag of 5 keeps 3, a bag of 1 keeps 0. With an empty bag
        // DropEggs gets 0 and returns.
        const int knocked = _deviceCapacity < 2 ? _deviceCapacity : 2;
        _deviceCapacity -= knocked;
        DropEggs(knocked);
    } else if (tag == "MysteryBox") {
        if (auto* box = other.gameObject()->GetComponent<ItemHandle>())
            box->GiveItem();
    } else if (tag == "Enemy") {
        if (!gm || !gm->hasGamestarted)
            return;
        // The pan knocks an active hen out and is spent; otherwise the hen pecks.
        auto* hen = other.gameObject()->GetComponent<EnemyAiTutorial>();
        // A hen that is already disabled does not use up the pan. The return matters: without it
        // the player would be pecked by the hen just knocked out.
        if (hasFryingPan && hen && !hen->isDisabled) {
            hen->DisableChicken();
            HasPower = false;
            hasFryingPan = false;
            Raise(DisableFryingPan);
            return;
        }
        if (isShieldUp || isHidden)
            return;
        DamagePlayer();
    } else if (tag == "water") {
        bb::Log::Info("Water");
        // A pond is several cells, each its own volume: stepping from one cell into the next
        // is not a new splash.
        if (waterInside_++ == 0)
            Raise(onWater);
    } else if (tag == "money") {
        StartRoutine(MoverObject(other.transform(), &other));
    } else if (tag == "Obstacles") {
        // Ends the level at once whatever the health, with no regard to the shield.
        if (gm) {
            gm->hasGamestarted = false;
            gm->PlayerLose();
        }
    } else if (tag == "Portal") {
        if (gm)
            gm->PlayerWin();
    } else if (tag == "spikes") {
        // canHit stays false for two seconds after a hit, so spikes standing close together cannot
        // each take a point. Unlike the hen branch, this one also works without a manager.
        if (isShieldUp || (gm && (gm->gameOver || gm->gameWon)) || !canHit)
            return;
        Raise(OnPlayerHit);
        Raise(OnSpikeHit);
        // Hurt needs the value from before the hit to see whether this hit crossed the low-health
        // line.
        const float before = currentHealth;
        currentHealth -= 1.f;
        Hurt(before);
        // Switches off the spike's box as well; EnableDisable turns it on again together with
        // canHit.
        if (auto* box = other.gameObject()->GetComponent<bb::BoxCollider>())
            box->SetEnabled(false);
        canHit = false;
        if (healthSlider)
            healthSlider->SetValue(currentHealth);
        if (damageText)
            damageText->Show("-1", transform()->position(), "default");
        StartRoutine(EnableDisable(other.gameObject()));
    }
}

void PlayerController::OnTriggerExit(bb::Collider& other) {
    const std::string& tag = other.gameObject()->tag();
    if (tag == "HenCoop") {
        // Tells a running OffloadItems to stop; it ends after the batch it is waiting for.
        offloadItems = false;
    } else if (tag == "pickup") {
        Raise(OnDrop);
    } else if (tag == "water") {
        // Raised only when the last cell is left: entering A, then B, then leaving A brings the
        // count from 2 to 1 and stays silent, and leaving B brings it to 0. The first test keeps
        // an exit without an enter from going negative.
        if (waterInside_ > 0 && --waterInside_ == 0)
            Raise(offWater);
    } else if (tag == "slime") {
        if (slimeInside_ > 0 && --slimeInside_ > 0)
            return;  // still in the next cell of the same patch
        // Restores the player data's values, not those from before the slime.
        if (player) {
            rotationSpeed = player->playerRotationSpeed;
            speed = player->playerSpeed;
        }
    } else if (tag == "bush") {
        isHidden = false;
        Raise(OnPlayerReveal);
        if (anim)
            anim->SetBool("hidePlayer", false);
    }
}

// Applies the peck without any test of its own: the shield, hiding and a running level are checked
// by the "Enemy" branch, so other callers have to decide for themselves. Reaching zero is handled
// in Update.
void PlayerController::DamagePlayer() {
    Raise(OnPlayerHit);
    Raise(OnPeck);
    const float before = currentHealth;
    currentHealth -= peckPower;
    Hurt(before);
    if (healthSlider)
        healthSlider->SetValue(currentHealth);
    if (damageText)
        damageText->Show("-" + bb::numfmt::General(peckPower), transform()->position(), "default");
}

bb::Routine PlayerController::EnableDisable(bb::GameObject* spike) {
    // The spike may be destroyed during the wait, so it is held by Ref and tested afterwards.
    // canHit is restored either way, or no spike could hurt the player again.
    bb::Ref<bb::GameObject> s(spike);
    co_await bb::WaitForSeconds{2.f};
    if (s)
        if (auto* box = s->GetComponent<bb::BoxCollider>())
            box->SetEnabled(true);
    canHit = true;
}

// Raises the warning only on the hit that crosses a third of the maximum. With a maximum of 9 the
// line is 3: going from 4 to 3 raises it, 3 to 2 does not, and a hit from 4 straight to 0 does not
// either, because that is a death.
void PlayerController::Hurt(float healthBefore) {
    const float third = player ? player->maxHealth / 3.f : 0.f;
    if (healthBefore > third && currentHealth <= third && currentHealth > 0.f)
        Raise(OnLowHealth);
}

void PlayerController::particlesSound() {
    if (!waterParticles)
        return;
    // Each call makes its own copy half a unit above the player and has it destroyed after a
    // second, so splashes may overlap.
    bb::GameObject* splash = bb::Instantiate(
        *waterParticles, transform()->position() + bb::Vector3(0.f, 0.5f, 0.f), bb::Identity());
    bb::Destroy(splash, 1.f);
}

void PlayerController::noParticleSound() {
    if (waterParticles)
        waterParticles->SetActive(false);
}

// ---- Carrying ---------------------------------------------------------------------------------

void PlayerController::AddEgg(int number) {
    counter += number;
    Show(eggText, std::to_string(counter) + "/" + std::to_string(LevelEggCount()));
}

// Reads speed and capacity again from the data objects, so changes made to them after Start take
// effect. Any boost or slowdown in force is overwritten.
void PlayerController::UpdateStats() {
    if (player)
        speed = player->playerSpeed;
    if (playerDevice)
        vacuumCapacity = playerDevice->deviceCapacity;
    Show(currentVacuumCapacity,
         std::to_string(_deviceCapacity) + "/ " + std::to_string(vacuumCapacity));
}

void PlayerController::EnableBag() {
    Raise(OnVacuumCanCarry);
    isBagFull = false;
}

// Flies a touched egg or coin to spawnPoint and then gives the award for its tag. The flight ends
// on arrival, after about half a second, or when spawnPoint is missing, and each of these still
// leads to the award.
bb::Routine PlayerController::MoverObject(bb::Transform* t, bb::Collider* other) {
    float timeTaken = 0.f;
    // The routine is suspended between frames, when any of these may be destroyed, so they are
    // held by Ref and tested after each wait. The tag is copied for the same reason.
    bb::Ref<bb::Transform> flying(t);
    bb::Ref<bb::Collider> collider(other);
    bb::Ref<bb::GameObject> object(other->gameObject());
    const std::string tag = other->gameObject()->tag();
    // Stops the object from touching the player again in flight, which would start a second award.
    other->SetEnabled(false);
    for (;;) {
        if (!object || !flying || !spawnPoint)
            break;
        if (bb::Distance(flying->position(), spawnPoint->position()) <= 0.01f)
            break;
        co_await bb::NextFrame{};
        if (!object || !flying || !spawnPoint)
            break;
        const float d = bb::Time::deltaTime();
        timeTaken += d;
        // spawnPoint is read anew each frame, so the object follows a moving player. At 20 units a
        // second it covers about 10 units before the time limit.
        flying->SetPosition(bb::MoveTowards(flying->position(), spawnPoint->position(), 20.f * d));
        flying->SetLocalScale(
            bb::MoveTowards(flying->localScale(), bb::Vector3(0.1f, 0.1f, 0.1f), 0.75f * d));
        if (timeTaken > 0.5f)
            break;
    }
    if (!object)
        co_return;  // destroyed by something else while flying: no award
    GameManager* gm = Level();
    if (tag == "coin") {
        if (gm) {
            // The egg has left the field whether or not ExtractCoin then accepts it into the bag.
            gm->totalEggsLeft -= 1;
            Show(gm->chickCounter, std::to_string(gm->totalEggsLeft));
        }
        if (damageText && EggFBspawnPoint)
            damageText->Show("+1", *EggFBspawnPoint->transform(), "critical");
        ExtractCoin(collider.get());
    } else if (tag == "money") {
        if (gm)
            gm->_AddCoins(5);
        Raise(OnExtractedMoney);
        ExtractMoney(collider.get());
    }
    // ExtractCoin may return early, and ExtractMoney removes only the collider, so the object
    // itself is cleared here.
    if (object)
        bb::Destroy(object.get());
}

// Stores one egg, unless the level ended or the bag filled up while the egg was in flight.
void PlayerController::ExtractCoin(bb::Collider* other) {
    GameManager* gm = Level();
    if (!gm || !gm->hasGamestarted || isBagFull)
        return;
    _deviceCapacity += 1;
    Raise(OnExtractedCoin);
    // Equality raises the event on the egg that fills the bag and not on later ones. A capacity of
    // 0 means no full signal.
    if (vacuumCapacity > 0 && _deviceCapacity == vacuumCapacity)
        Raise(OnVacuumFull);
    if (other)
        bb::Destroy(other->gameObject());
    // With the coop, eggs count toward the quota only when OffloadItems delivers them. Without it
    // each stored egg counts here: with processorMax 3, the third opens the portal.
    if (gm->useCoop)
        return;
    gm->processorCapacity += 1;
    if (gm->processorCapacity >= gm->processorMax)
        QuotaMet(true);
}

void PlayerController::QuotaMet(bool activatePortal) {
    // Opening it again would freeze the game for the portal view once more and whoosh twice.
    if (portalOpened_)
        return;
    portalOpened_ = true;
    GameManager* gm = Level();
    Raise(OpenPortal);
    // ExtractCoin asks for the portal object to be switched on; OffloadItems passes false and
    // relies on the OpenPortal event alone.
    if (activatePortal && gm && gm->portal)
        gm->portal->SetActive(true);
    if (gm)
        gm->cameraCanMove = false;
}

void PlayerController::ExtractMoney(bb::Collider* other) {
    if (other)
        bb::Destroy(other);
}

bb::Routine PlayerController::OffloadItems() {
    GameManager* gm = Level();
    // Tested before the wait, so leaving the coop during the tenth of a second still delivers that
    // batch.
    while (_deviceCapacity > 0 && offloadItems) {
        co_await bb::WaitForSeconds{0.1f};
        // Fetched again after each wait, since the manager may have gone in the meantime.
        gm = Level();
        Raise(OnItemProcess);
        // Whole batches while more than one remains, then the rest: 5 eggs at a rate of 2 go as 2,
        // 2 and 1. The last branch takes exactly what is left, so the bag does not go below zero.
        if (offloadRate < _deviceCapacity) {
            _deviceCapacity -= offloadRate;
            if (gm) {
                gm->currentScore += offloadRate;
                gm->processorCapacity += offloadRate;
            }
        } else {
            if (gm) {
                gm->currentScore += _deviceCapacity;
                gm->processorCapacity += _deviceCapacity;
            }
            _deviceCapacity = 0;
        }
        speed += 0.5f;
        Show(currentVacuumCapacity,
             std::to_string(_deviceCapacity) + "/ " + std::to_string(vacuumCapacity));
        EnableBag();
    }
    gm = Level();
    // Checked once after the loop, so the portal opens when unloading stops, not in the middle of
    // it.
    if (gm && gm->processorCapacity >= gm->processorMax)
        QuotaMet(false);
}

bb::Routine PlayerController::_PickUpItems() {
    while (playerDevice && _deviceCapacity < playerDevice->deviceCapacity && pickUpItems) {
        co_await bb::WaitForSeconds{0.1f};
        _deviceCapacity += playerDevice->pickUpRate;
    }
}

// ---- Attraction -----------------------------------------------------------------------------

void AttactingScript::OnTriggerStay(bb::Collider& other) {
    // Only an object tagged "Player" attracts; any other contact leaves this one where it is.
    if (!other.gameObject()->CompareTag("Player"))
        return;
    bb::Transform* t = transform();
    // Moves this object, not the player, by AttractorSpeed times the fixed step: a speed of 5 with
    // a step of 0.02 gives 0.1 units. MoveTowards stops at the player's position rather than
    // passing it.
    t->SetPosition(bb::MoveTowards(t->position(), other.transform()->position(),
                                   AttractorSpeed * bb::Time::fixedDeltaTime()));
}

void RegisterPlayerController(bb::TypeRegistry& r) {
    r.Record<Goals>("Goals")
        .Field("targetGoal", &Goals::targetGoal)
        .Field("onReachedGoal", &Goals::onReachedGoal);
    // Names are plain strings, so renaming a member does not rename its entry: anything that looks
    // it up by text keeps using the old name until the string is changed too. The running state in
    // portalOpened_, waterInside_ and slimeInside_ is not registered; Start resets it.
    r.Class<PlayerController, bb::Behaviour>("PlayerController")
        .Field("player", &PlayerController::player)
        .Field("joyStick", &PlayerController::joyStick)
        .Field("speed", &PlayerController::speed)
        .Field("currentHealth", &PlayerController::currentHealth)
        .Field("offloadRate", &PlayerController::offloadRate)
        .Field("healthSlider", &PlayerController::healthSlider)
        .Field("boosterSlider", &PlayerController::boosterSlider)
        .Field("peckPower", &PlayerController::peckPower)
        .Field("playerHand", &PlayerController::playerHand)
        .Field("rotationSpeed", &PlayerController::rotationSpeed)
        .Field("horizontalInput", &PlayerController::horizontalInput)
        .Field("verticalInput", &PlayerController::verticalInput)
        .Field("_speedboost", &PlayerController::_speedboost)
        .Field("_speedBoostDuration", &PlayerController::_speedBoostDuration)
        .Field("normalSpeed", &PlayerController::normalSpeed)
        .Field("upgradeCapacityPrice", &PlayerController::upgradeCapacityPrice)
        .Field("upgradeAbilityPrice", &PlayerController::upgradeAbilityPrice)
        .Field("offloadItems", &PlayerController::offloadItems)
        .Field("pickUpItems", &PlayerController::pickUpItems)
        .Field("movementDirection", &PlayerController::movementDirection)
        .Field("spawnPoint", &PlayerController::spawnPoint)
        .Field("catchChicken", &PlayerController::catchChicken)
        .Field("panHit", &PlayerController::panHit)
        .Field("playerDevice", &PlayerController::playerDevice)
        .Field("_deviceCapacity", &PlayerController::_deviceCapacity)
        .Field("isBagFull", &PlayerController::isBagFull)
        .Field("vacuumCapacity", &PlayerController::vacuumCapacity)
        .Field("currentVacuumCapacity", &PlayerController::currentVacuumCapacity)
        .Field("playerBasket", &PlayerController::playerBasket)
        .Field("eggBasketCapacity", &PlayerController::eggBasketCapacity)
        .Field("_numberofEggsCollected", &PlayerController::_numberofEggsCollected)
        .Field("OnExtracted", &PlayerController::OnExtracted)
        .Field("OnExtractedCoin", &PlayerController::OnExtractedCoin)
        .Field("OnExtractedMoney", &PlayerController::OnExtractedMoney)
        .Field("OpenPortal", &PlayerController::OpenPortal)
        .Field("OnVacuumFull", &PlayerController::OnVacuumFull)
        .Field("OnVacuumCanCarry", &PlayerController::OnVacuumCanCarry)
        .Field("OnItemProcess", &PlayerController::OnItemProcess)
        .Field("OnPlayerHit", &PlayerController::OnPlayerHit)
        .Field("OnPeck", &PlayerController::OnPeck)
        .Field("OnSpikeHit", &PlayerController::OnSpikeHit)
        .Field("OnObstacleHit", &PlayerController::OnObstacleHit)
        .Field("OnLowHealth", &PlayerController::OnLowHealth)
        .Field("OnChickCaught", &PlayerController::OnChickCaught)
        .Field("onSlime", &PlayerController::onSlime)

        .Field("OnPickUp", &PlayerController::OnPickUp)
        .Field("EnableShield", &PlayerController::EnableShield)
        .Field("DisableShield", &PlayerController::DisableShield)
        .Field("OnDrop", &PlayerController::OnDrop)
        .Field("EquipFryingPan", &PlayerController::EquipFryingPan)
        .Field("DisableFryingPan", &PlayerController::DisableFryingPan)
        .Field("NotEnoughCoins", &PlayerController::NotEnoughCoins)
        .Field("OnReachMaxSpeed", &PlayerController::OnReachMaxSpeed)
        .Field("OnPlayerWalk", &PlayerController::OnPlayerWalk)
        .Field("OnPlayerStop", &PlayerController::OnPlayerStop)
        .Field("OnPlayerHide", &PlayerController::OnPlayerHide)
        .Field("OnPlayerReveal", &PlayerController::OnPlayerReveal)
        .Field("OnSpeedBoost", &PlayerController::OnSpeedBoost)
        .Field("OffSpeedBoost", &PlayerController::OffSpeedBoost)
        .Field("offWater", &PlayerController::offWater)
        .Field("onWater", &PlayerController::onWater)
        .Field("OnPlayerRevive", &PlayerController::OnPlayerRevive)
        .Field("MysteryOn", &PlayerController::MysteryOn)
        .Field("damageText", &PlayerController::damageText)
        .Field("HasPower", &PlayerController::HasPower)
        .Field("hasFryingPan", &PlayerController::hasFryingPan)
        .Field("isShieldUp", &PlayerController::isShieldUp)
        .Field("isHidden", &PlayerController::isHidden)
        .Field("noWater", &PlayerController::noWater)
        .Field("isDown", &PlayerController::isDown)
        .Field("canHit", &PlayerController::canHit)
        .Field("counter", &PlayerController::counter)
        .Field("eggText", &PlayerController::eggText)
        .Field("goals", &PlayerController::goals)
        .Field("attackPoints", &PlayerController::attackPoints)
        .Field("winPoint", &PlayerController::winPoint)
        .Field("playedDeathAnimation", &PlayerController::playedDeathAnimation)
        .Field("droppedEgg", &PlayerController::droppedEgg)
        .Field("clampX", &PlayerController::clampX)
        .Field("clampZ", &PlayerController::clampZ)
        .Field("waterParticles", &PlayerController::waterParticles)
        .Field("EggFBspawnPoint", &PlayerController::EggFBspawnPoint)
        .Operation("ActivateSpeedBoost", &PlayerController::ActivateSpeedBoost)
        .Operation("UpdateBoosterSlider", &PlayerController::UpdateBoosterSlider)
        .Operation("EquipPan", &PlayerController::EquipPan)
        .Operation("slowDown", &PlayerController::slowDown)
        .Operation("backtoNormal", &PlayerController::backtoNormal)
        .Operation("SetHealthSlider", &PlayerController::SetHealthSlider)
        .Operation("RevivePlayer", &PlayerController::RevivePlayer)
        .Operation("ReadInput", &PlayerController::ReadInput)
        .Operation("UpdateStats", &PlayerController::UpdateStats)
        .Operation("AddEgg", &PlayerController::AddEgg)
        .Operation("EnableBag", &PlayerController::EnableBag)
        .Operation("DamagePlayer", &PlayerController::DamagePlayer)
        .Operation("particlesSound", &PlayerController::particlesSound)
        .Operation("noParticleSound", &PlayerController::noParticleSound);
    r.Class<AttactingScript, bb::Behaviour>("AttactingScript")
        .Field("AttractorSpeed", &AttactingScript::AttractorSpeed);
}
