/*
 * Turns a player's contact with a crate into coins and burst effects. Both crates check the
 * "Player" tag, read the level's coin count through GameManager and place each coin with the
 * shared helpers. They differ in the count and the end: CratesScript releases its own random
 * number and stays as a broken shell, while CratesScript1 releases the level's count and destroys
 * itself.
 */
#include "level/crates.h"

#include <cmath>

#include "data/level_so.h"
#include "level/game_manager.h"
#include "platform/content/template.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/physics/collider.h"
#include "platform/reflect/type_registry.h"

namespace {

constexpr float kBurstRadius = 5.f;
constexpr float kRadiansToNegativeDegrees = -57.29578f;

// Gives 0 when there is no manager or no current level, so callers need no check of their own.
int LevelCoins() {
    GameManager* gm = GameManager::instance.get();
    LevelSO* level = gm ? gm->CurrentLevel() : nullptr;
    return level ? level->numberofCoins : 0;
}

// A coin turned about the vertical axis by angle (radians) × −57.29578 × u degrees.
void PlaceCoin(const bb::Template* coin, const bb::Vector3& at, float angle, float u) {
    if (!coin)
        return;
    // An angle of half pi with u = 0.5 gives a turn of about -45 degrees.
    coin->Instantiate(at, bb::AngleAxis(angle * kRadiansToNegativeDegrees * u, bb::vec3::up));
}

void PlaceBurst(const bb::Template* effect, const bb::Vector3& at) {
    if (effect)
        effect->Instantiate(at, bb::Identity());
}

}  // namespace

// ---- CratesScript ---------------------------------------------------------------------------

void CratesScript::Start() {
    // The upper bound is exclusive for whole numbers.
    number = bb::Random::Range(4, 12);
}

void CratesScript::OnTriggerEnter(bb::Collider& other) {
    // number is 0 until Start has drawn it, so a contact before that leaves the crate whole.
    if (other.gameObject()->tag() != "Player" || number < 1)
        return;
    const bb::Vector3 crate = transform()->position();
    const int coins = LevelCoins();
    for (int j = 0; j < number; ++j) {
        // The level's coin count only scales the spins; a level without coins gives none, as
        // dividing by it would leave the angle undefined.
        const float angle =
            coins != 0 ? (static_cast<float>(j) * bb::kPi * 2.f) / static_cast<float>(coins) : 0.f;
        // The y part is dropped, which flattens the sphere to a disc at the crate's height.
        const bb::Vector3 r = bb::Random::insideUnitSphere();
        const float u = bb::Random::value();
        PlaceBurst(particles, crate);
        if (solidObj)
            solidObj->SetActive(false);
        if (brokenObj)
            brokenObj->SetActive(true);
        PlaceCoin(coinObject, {crate.x + kBurstRadius * r.x, crate.y, crate.z + kBurstRadius * r.z},
                  angle, u);
        // This is what makes the crate burst only once: number keeps its value, so a later trigger
        // through the box would release coins again.
        if (auto* box = GetComponent<bb::BoxCollider>())
            box->SetEnabled(false);
    }
}

// ---- CratesScript1 --------------------------------------------------------------------------

void CratesScript1::OnTriggerEnter(bb::Collider& other) {
    if (other.gameObject()->tag() != "Player")
        return;
    const bb::Vector3 crate = transform()->position();
    const int coins = LevelCoins();
    for (int a = 0; a < coins; ++a) {
        // One eighth of a turn per coin: a = 3 gives 135 degrees, which puts the coin about 3.54
        // back in x and 3.54 forward in z.
        const float angle = static_cast<float>(a) * bb::kPi * 2.f * 0.125f;
        const float u = bb::Random::value();
        PlaceBurst(particles, crate);
        PlaceCoin(coinObject,
                  {crate.x + kBurstRadius * std::cos(angle), crate.y,
                   crate.z + kBurstRadius * std::sin(angle)},
                  angle, u);
    }
    // Comes after the loop, and also when the level has no coins: the crate then vanishes without
    // releasing any.
    bb::Destroy(gameObject());
}

bb::Vector3 CratesScript1::RandomObstaclesPos() {
    const int x = bb::Random::Range(0, 20);
    const int z = bb::Random::Range(-20, 20);
    return {static_cast<float>(x), 2.65f, static_cast<float>(z)};
}

void RegisterCrates(bb::TypeRegistry& r) {
    r.Class<CratesScript, bb::Behaviour>("CratesScript")
        .Field("coinObject", &CratesScript::coinObject)
        .Field("particles", &CratesScript::particles)
        .Field("solidObj", &CratesScript::solidObj)
        .Field("brokenObj", &CratesScript::brokenObj)
        .Field("number", &CratesScript::number);
    r.Class<CratesScript1, bb::Behaviour>("CratesScript1")
        .Field("coinObject", &CratesScript1::coinObject)
        .Field("particles", &CratesScript1::particles)
        .Operation("RandomObstaclesPos", &CratesScript1::RandomObstaclesPos);
    r.Class<CrateBox, bb::Behaviour>("CrateBox");
}
