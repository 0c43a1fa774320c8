// The mystery box: when its panel shows and hides, when the item drops, which item it is, and
// that the player's touch opens it once.
#include <set>

#include "field.h"
#include "pickups/item_handle.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

namespace {

// Opens mystery boxes, by a direct call or by the player's touch, and follows two things that run
// side by side: the panel, which shows after a fixed second, and the shuffle, whose length depends
// on TimeBtwnShuffle and which ends in the drop. MakeBox wires a complete box while it is inactive
// and activates it last. A frame has to pass between making a box and opening it, because the drop
// point is the player's position taken by then.
class MysteryBoxTest : public Field {
protected:
    // A box at (4, 0, 0) holding `items` items ("Item0" ...) with their pictures.
    ItemHandle* MakeBox(float shuffle, int items = 3) {
        bb::Scene& scene = bb::ActiveScene();
        bb::GameObject* go = scene.CreateGameObject("Box", nullptr, false);
        go->SetTag("MysteryBox");
        go->transform()->SetPosition({4.f, 0.f, 0.f});
        auto* box = go->AddComponent<bb::BoxCollider>();
        box->SetCenter({0.f, 0.5f, 0.f});
        box->SetIsTrigger(true);
        model = scene.CreateGameObject("Model", go->transform(), false);
        panel = scene.CreateGameObject("Panel", go->transform(), false);
        // Hidden from the start, so the timing test can take the first active panel it sees as the
        // moment of showing.
        panel->SetActive(false);
        bb::GameObject* picture = scene.CreateGameObject("Picture", panel->transform(), false);
        image = picture->AddComponent<bb::Image>();
        auto* h = go->AddComponent<ItemHandle>();
        h->TimeBtwnShuffle = shuffle;
        h->rendererObj = model;
        h->container = panel;
        h->mysteryPictureObject = picture;
        // Item and picture are added in pairs, so one index names both. The sprites array limits
        // items to 3.
        for (int i = 0; i < items; ++i) {
            h->mysteryBoxItems.push_back(MakeTemplate("Item" + std::to_string(i), "given"));
            h->mysteryImages.push_back(&sprites[i]);
        }
        bb::Scene::Activate(*go);
        return h;
    }

    // These refer to the box made last; a further MakeBox call replaces them.
    bb::GameObject* model = nullptr;
    bb::GameObject* panel = nullptr;
    bb::Image* image = nullptr;
    bb::Sprite sprites[3];
};

struct Timing {
    float shuffle;
    float dt;                      // frame length
    double shown, placed, hidden;  // seconds after the box is opened
};

class MysteryBoxTiming : public MysteryBoxTest, public ::testing::WithParamInterface<Timing> {};

TEST_P(MysteryBoxTiming, PanelShowsAfterASecondAndHidesASecondAfterTheItemDrops) {
    const Timing c = GetParam();
    PlayerController* player = MakePlayer({0.f, 0.f, -3.f});
    ItemHandle* box = MakeBox(c.shuffle);
    Step(1, c.dt);
    EXPECT_EQ(box->spawnPoint, player->transform()->position());

    const double t0 = bb::Time::timeAsDouble();
    // Called directly rather than through a touch, so t0 is exactly the moment of opening.
    box->GiveItem();
    EXPECT_FALSE(model->activeSelf());
    EXPECT_FALSE(box->GetComponent<bb::BoxCollider>()->enabled());
    // -1 stands for "not seen yet". The loop runs for 3 s, past the latest expected time of 2.4 s,
    // and an event that never comes fails its check by staying at -1.
    double shown = -1, placed = -1, hidden = -1;
    while (bb::Time::timeAsDouble() - t0 < 3.0) {
        Step(1, c.dt);
        const double t = bb::Time::timeAsDouble() - t0;
        if (shown < 0 && panel->activeSelf())
            shown = t;
        // Needs shown first, because the panel is also inactive before it appears.
        if (shown >= 0 && hidden < 0 && !panel->activeSelf())
            hidden = t;
        if (placed < 0 && !Tagged("given").empty())
            placed = t;
    }
    // A change is noticed at the end of a frame, so it can be seen up to one frame late; the rest
    // allows for rounding.
    const double frame = c.dt + 1e-4;
    EXPECT_NEAR(shown, c.shown, frame);
    EXPECT_NEAR(placed, c.placed, frame);
    EXPECT_NEAR(hidden, c.hidden, frame);
    ASSERT_EQ(Tagged("given").size(), 1u);
    EXPECT_EQ(Tagged("given")[0]->transform()->position(), box->spawnPoint);
}

// Both rows drop the item after 14 shuffle intervals: 14 × 0.1 = 1.4 s and 14 × 0.02 = 0.28 s. In
// the second row the drop comes before the panel, which then shows at 1.0 s and hides at 1.28 s.
INSTANTIATE_TEST_SUITE_P(Shuffles, MysteryBoxTiming,
                         ::testing::Values(Timing{0.1f, 1.f / 60.f, 1.0, 1.4, 2.4},
                                           Timing{0.02f, 0.01f, 1.0, 0.28, 1.28}));

TEST_F(MysteryBoxTest, GivesTheItemWhosePictureWasShownLast) {
    MakePlayer({0.f, 0.f, -3.f});
    std::set<int> given;
    for (int round = 0; round < 12; ++round) {
        ItemHandle* box = MakeBox(0.02f);
        Step();
        box->GiveItem();
        // Past the drop at 0.28 s but before the panel shows at 1 s; the picture is already set
        // while hidden.
        Run(0.8f);
        std::vector<bb::GameObject*> items = Tagged("given");
        ASSERT_EQ(items.size(), 1u) << "round " << round;
        const int n = box->currentNumber;
        EXPECT_EQ(image->sprite, &sprites[n]) << "round " << round;
        EXPECT_EQ(items[0]->name(), "Item" + std::to_string(n)) << "round " << round;
        given.insert(n);
        bb::Destroy(items[0]);
        bb::Destroy(box->gameObject());
        Step();
    }
    EXPECT_GT(given.size(), 1u) << "the shuffle draws different items";
}

TEST_F(MysteryBoxTest, WithoutPicturesGivesNothing) {
    MakePlayer({0.f, 0.f, -3.f});
    ItemHandle* box = MakeBox(0.1f, 0);
    // Gives the box an item but no picture, so an empty item list cannot be the reason that
    // nothing drops.
    box->mysteryBoxItems.push_back(MakeTemplate("Orphan", "given"));
    Step();
    box->GiveItem();
    Run(3.f);
    EXPECT_TRUE(Tagged("given").empty());
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(MysteryBoxTest, PlayersTouchOpensTheBoxOnce) {
    PlayerController* player = MakePlayer({0.f, 0.f, -3.f});
    ItemHandle* box = MakeBox(0.02f);
    Step();
    WalkTo(player, {4.f, 0.f, 0.f});
    EXPECT_FALSE(box->GetComponent<bb::BoxCollider>()->enabled());
    EXPECT_FALSE(model->activeSelf());
    // The first item has dropped by now, so the second visit meets a box that has finished its
    // shuffle.
    Run(0.5f);
    WalkTo(player, {4.f, 0.f, -3.f});
    WalkTo(player, {4.f, 0.f, 0.f});
    Run(2.f);
    EXPECT_EQ(Tagged("given").size(), 1u);
}

}  // namespace
