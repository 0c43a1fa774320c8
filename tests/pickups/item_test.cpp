// A pick-up follows along x the carrier it lay on when it took its first frame.
#include "pickups/item.h"
#include "field.h"

namespace {

// Checks that an item takes hold of the colliders around it on its first frame and from then on
// copies their movement along x. The carrier therefore has to stand in place before the first
// Step, and each later move needs a Step before the item shows it.
class ItemTest : public Field {
protected:
    Item* MakeItem(const bb::Vector3& at) {
        bb::GameObject* go = bb::ActiveScene().CreateGameObject("Item");
        go->transform()->SetPosition(at);
        return go->AddComponent<Item>();
    }
    // A box of size 2 centred 1 above `at`, reaching the probe height of 1.5.
    bb::GameObject* MakeCarrier(const bb::Vector3& at) {
        bb::GameObject* go = MakeVolume("Carrier", "Untagged", at);
        go->GetComponent<bb::BoxCollider>()->SetSize({2.f, 2.f, 2.f});
        go->GetComponent<bb::BoxCollider>()->SetCenter({0.f, 1.f, 0.f});
        return go;
    }
};

TEST_F(ItemTest, KeepsItsOffsetAlongXWhileTheCarrierMoves) {
    bb::GameObject* carrier = MakeCarrier({0.f, 0.f, 0.f});
    Item* item = MakeItem({0.5f, 0.2f, 0.3f});
    Step();
    ASSERT_EQ(item->intersecting.size(), 1u);
    // The jump along z takes the carrier clear of the item, so following does not depend on still
    // touching. Along x it moves 0.1, which takes the item from 0.5 to 0.6.
    carrier->transform()->SetPosition({0.1f, 0.f, 5.f});
    Step();
    EXPECT_NEAR(item->transform()->position().x, 0.6f, 1e-5f);
    Step(5);
    EXPECT_NEAR(item->transform()->position().x, 0.6f, 1e-5f) << "one move, one follow";
    EXPECT_FLOAT_EQ(item->transform()->position().y, 0.2f);
    EXPECT_FLOAT_EQ(item->transform()->position().z, 0.3f) << "only x follows";
    // The offset of 0.5 still holds: -2 + 0.5 = -1.5.
    carrier->transform()->SetPosition({-2.f, 0.f, 5.f});
    Step();
    EXPECT_NEAR(item->transform()->position().x, -1.5f, 1e-5f);

    bb::Destroy(carrier);
    Step(2);
    EXPECT_NEAR(item->transform()->position().x, -1.5f, 1e-5f) << "stays once the carrier is gone";
}

TEST_F(ItemTest, AnItemCarriedByItsOwnColliderStopsAfterANudge) {
    bb::GameObject* go = MakeCarrier({1.f, 0.f, 0.f});
    // The item finds its own box, so it is its own carrier and moving itself also moves what it
    // follows.
    Item* item = go->AddComponent<Item>();
    Step();
    ASSERT_EQ(item->intersecting.size(), 1u);
    go->transform()->SetPosition({1.1f, 0.f, 0.f});
    Step();
    const float settled = go->transform()->position().x;
    Step(10);
    EXPECT_NEAR(go->transform()->position().x, settled, 1e-5f) << "no drift frame after frame";
}

TEST_F(ItemTest, AnItemWithNothingAroundNeverMoves) {
    Item* item = MakeItem({3.f, 0.2f, 0.f});
    Step();
    EXPECT_TRUE(item->intersecting.empty());
    // Surrounds the item, but after its first frame, so its move from 3 to 5 drags nothing along.
    bb::GameObject* later = MakeCarrier({3.f, 0.f, 0.f});
    later->transform()->SetPosition({5.f, 0.f, 0.f});
    Step(3);
    EXPECT_EQ(item->transform()->position(), bb::Vector3(3.f, 0.2f, 0.f));
}

}  // namespace
