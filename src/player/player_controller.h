// PlayerController: the player character — movement, health, power-ups, carrying and contacts.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/physics/contact_listener.h"
#include "platform/reflect/response_list.h"
#include "platform/routines/routine.h"

class GameEvent;
class PlayerSO;
class SuctionDeviceSO;
class EggBasketSO;
namespace bb {
class Joystick;
class Template;
class Slider;
class Text;
class Rigidbody;
class Animator;
class AudioSource;
class AudioClip;
class FloatingTextDisplay;
class Collider;
class TypeRegistry;
}  // namespace bb

// A goal the designers may list on the player; nothing evaluates it.
struct Goals {
    int targetGoal = 0;
    bb::ResponseList<> onReachedGoal;
};

class PlayerController : public bb::Behaviour, public bb::ContactListener {
public:
    // One slot for the whole program, not one per instance. ObstacleMover and ResetPlayer fall
    // back on it when their own reference is unset, and they test it for null first because it can
    // be empty.
    static bb::Ref<PlayerController> userPlayer;

    PlayerSO* player = nullptr;
    bb::Ref<bb::Joystick> joyStick;
    float speed = 0.f;
    float currentHealth = 0.f;
    int offloadRate = 1;
    bb::Ref<bb::Slider> healthSlider;
    bb::Ref<bb::Slider> boosterSlider;
    float peckPower = 0.f;
    bb::Ref<bb::GameObject> playerHand;
    float rotationSpeed = 0.f;
    float horizontalInput = 0.f;
    float verticalInput = 0.f;
    float _speedboost = 0.f;
    float _speedBoostDuration = 5.f;
    float normalSpeed = 0.f;
    bb::Ref<bb::Text> upgradeCapacityPrice;
    bb::Ref<bb::Text> upgradeAbilityPrice;
    bool offloadItems = false;
    bool pickUpItems = false;
    bb::Ref<bb::Rigidbody> rb;
    bb::Vector3 movementDirection{0.f, 0.f, 0.f};
    bb::Ref<bb::Transform> spawnPoint;  // the suction intake
    bb::Ref<bb::Animator> anim;
    bb::Ref<bb::Animator> character;  // the clip-animation component; read by nothing after look-up
    bb::Ref<bb::AudioSource> playerAudio;
    bb::AudioClip* catchChicken = nullptr;
    bb::AudioClip* panHit = nullptr;
    SuctionDeviceSO* playerDevice = nullptr;
    int _deviceCapacity = 0;  // the load now
    // The egg a bump with a mover knocks out of the device lands on the field as (optional; without
    // it the eggs are lost, and with them the level's quota).
    bb::Template* droppedEgg = nullptr;
    bool isBagFull = false;
    int vacuumCapacity = 0;
    bb::Ref<bb::Text> currentVacuumCapacity;
    EggBasketSO* playerBasket = nullptr;
    int eggBasketCapacity = 0;
    int _numberofEggsCollected = 0;

    GameEvent* OnExtracted = nullptr;
    GameEvent* OnExtractedCoin = nullptr;
    GameEvent* OnExtractedMoney = nullptr;  // a coin has paid into the purse
    GameEvent* OpenPortal = nullptr;
    GameEvent* OnVacuumFull = nullptr;
    GameEvent* OnVacuumCanCarry = nullptr;
    GameEvent* OnItemProcess = nullptr;
    GameEvent* OnPlayerHit = nullptr;
    GameEvent* OnPickUp = nullptr;
    GameEvent* EnableShield = nullptr;
    GameEvent* DisableShield = nullptr;
    GameEvent* OnDrop = nullptr;
    GameEvent* EquipFryingPan = nullptr;
    GameEvent* DisableFryingPan = nullptr;
    GameEvent* NotEnoughCoins = nullptr;
    GameEvent* OnReachMaxSpeed = nullptr;
    GameEvent* OnPlayerWalk = nullptr;
    GameEvent* OnPlayerStop = nullptr;
    GameEvent* OnPlayerHide = nullptr;
    GameEvent* OnPlayerReveal = nullptr;
    GameEvent* OnSpeedBoost = nullptr;
    GameEvent* OffSpeedBoost = nullptr;
    GameEvent* offWater = nullptr;
    GameEvent* onWater = nullptr;
    GameEvent* OnPlayerRevive = nullptr;
    GameEvent* MysteryOn = nullptr;
    // What the sound listens to: which hazard hurt (a hen's peck, a spike, a fox or mover), the
    // health falling to its last third, a chick caught, slime stepped in.
    GameEvent* OnPeck = nullptr;
    GameEvent* OnSpikeHit = nullptr;
    GameEvent* OnObstacleHit = nullptr;
    GameEvent* OnLowHealth = nullptr;
    GameEvent* OnChickCaught = nullptr;
    GameEvent* onSlime = nullptr;

    bb::Ref<bb::FloatingTextDisplay> damageText;
    bool HasPower = false;
    bool hasFryingPan = false;
    bool isShieldUp = false;
    bool isHidden = false;
    bool noWater = false;
    bool isDown = false;
    bool canHit = false;
    int counter = 0;  // eggs touched in this level
    bb::Ref<bb::Text> eggText;
    // Held by value, so growing the vector may move the entries: don't keep a pointer or reference
    // to one across an insertion.
    std::vector<Goals> goals;
    std::vector<bb::Ref<bb::Transform>> attackPoints;
    bb::Ref<bb::Transform> winPoint;
    bool playedDeathAnimation = false;
    // Both components start at 0, which as a pair describes a single point and not a span until
    // values are assigned.
    bb::Vector2 clampX{0.f, 0.f};
    bb::Vector2 clampZ{0.f, 0.f};
    bb::Ref<bb::GameObject> waterParticles;
    bb::Ref<bb::GameObject> EggFBspawnPoint;

    // Lifecycle.
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(bb::Collider& other) override;
    void OnTriggerExit(bb::Collider& other) override;

    // Movement, health and power-ups.
    void ActivateSpeedBoost();
    void UpdateBoosterSlider(float time);
    void EquipPan();
    // Puts `count` eggs knocked out of the device back on the field, a step behind the player.
    void DropEggs(int count);
    void slowDown();
    void backtoNormal();
    void SetHealthSlider();
    void RevivePlayer();
    void ReadInput(const std::string& s);
    bb::Routine SpeedBoostCoolDown();
    bb::Routine ShieldCountDown(float timer);
    bb::Routine RecoverPlayer();
    bb::Routine DisruptPlayer();

    // Contacts.
    void DamagePlayer();
    // The parameter is a plain pointer. Copying it into a routine does not keep the object alive
    // or show whether it still exists after a wait.
    bb::Routine EnableDisable(bb::GameObject* spike);
    void particlesSound();
    void noParticleSound();

    // Carrying.
    void AddEgg(int number);
    void UpdateStats();
    void EnableBag();
    bb::Routine MoverObject(bb::Transform* t, bb::Collider* other);
    bb::Routine OffloadItems();
    bb::Routine _PickUpItems();

private:
    void ExtractCoin(bb::Collider* other);
    void ExtractMoney(bb::Collider* other);
    // The quota is met: the portal opens once a level, however many eggs or coop visits follow.
    void QuotaMet(bool activatePortal);
    // After a hurt: raises OnLowHealth when health has just fallen into its last third.
    void Hurt(float healthBefore);

    bool portalOpened_ = false;
    int waterInside_ = 0;  // water volumes the player stands in (a pond is several cells)
    int slimeInside_ = 0;
};

// Pulls a loose pick-up towards the player while the player stays inside its trigger.
class AttactingScript : public bb::Behaviour, public bb::ContactListener {
public:
    // Zero until set, so the speed has to be supplied for each instance.
    float AttractorSpeed = 0.f;
    void OnTriggerStay(bb::Collider& other) override;
};

void RegisterPlayerController(bb::TypeRegistry& registry);
