#include "pickups/item.h"

#include "data/collectible_so.h"
#include "platform/core/runtime.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/type_registry.h"

namespace {
// The carrier is looked for in a ball of this radius at this height above the item's spot.
constexpr float kProbeHeight = 1.5f;
constexpr float kProbeRadius = 0.5f;
}  // namespace

void Item::Start() {
    const bb::Vector3 p = transform()->position();
    intersecting.clear();
    for (bb::Collider* c : bb::Physics::OverlapSphere({p.x, kProbeHeight, p.z}, kProbeRadius))
        intersecting.emplace_back(c);
    if (!intersecting.empty())
        initialX = intersecting.front()->transform()->position().x;
}

void Item::Update() {
    if (intersecting.empty())
        return;
    const bb::Collider* carrier = intersecting.front().get();
    if (!carrier)
        return;  // the carrier is gone: stay put
    const float carrierX = carrier->transform()->position().x;
    deviation = carrierX - initialX;
    if (deviation != 0.f) {
        bb::Vector3 p = transform()->position();
        p.x += deviation;
        transform()->SetPosition(p);
    }
    // Read again after the move: when the item is its own carrier (its collider reaches the
    // probe), the move has just shifted the carrier too.
    initialX = carrier->transform()->position().x;
}

bb::Routine Item::Countdown() {
    co_await bb::WaitForSeconds{collectible ? collectible->timer : 0.f};
    bb::Destroy(gameObject());
}

void RegisterItem(bb::TypeRegistry& r) {
    r.Enum<Item::ItemType>("ItemType")
        .Entry("Speed", Item::ItemType::Speed)
        .Entry("Shield", Item::ItemType::Shield)
        .Entry("FryingPan", Item::ItemType::FryingPan)
        .Entry("Vacuum", Item::ItemType::Vacuum);
    r.Class<Item, bb::Behaviour>("Item")
        .Field("collectible", &Item::collectible)
        .Field("deviation", &Item::deviation)
        .Field("initialX", &Item::initialX)
        .Field("intersecting", &Item::intersecting)
        .Field("itemType", &Item::itemType);
    r.Class<ItemBoostFunction, bb::Behaviour>("ItemBoostFunction");
}
