// The shipped pick-up, crate and field templates load, carry their tags and behaviours, and the
// mystery box gives one of the shipped power-ups, which the player can then take.
#include "field.h"
#include "level/crates.h"
#include "pickups/item_handle.h"
#include "platform/render/model_renderer.h"
#include "player/player_effects.h"

namespace {

// Loads shipped templates by name, makes an instance of each and checks its tag, its trigger
// volume and the references its behaviour needs. A second test plays the mystery box through with
// the shipped content: the touch opens it, an item drops where the player began, and the player
// walks back to take it.
class TemplatesTest : public Field {
protected:
    // A failed load is recorded here and yields null, so callers assert on the result before using
    // it.
    bb::Template* Load(const std::string& name) {
        bb::Result<bb::Template*> t = db.LoadTemplate(name);
        EXPECT_TRUE(t) << name << ": " << (t ? "" : t.error());
        return t ? t.value() : nullptr;
    }
    // Members of this class are built after Field's constructor has run, so the registry already
    // holds the game's types when the database receives it.
    bb::AssetDatabase db{std::filesystem::path(BB_SOURCE_DIR) / "content", registry};
};

TEST_F(TemplatesTest, EachTemplateCarriesItsTagAndBehaviour) {
    struct Case {
        const char* name;
        const char* tag;
        // Null where the tag and the trigger volume are all there is to check. The lambdas capture
        // nothing, which lets them convert to this plain function pointer.
        bool (*fits)(const bb::GameObject&);
    };
    const Case cases[] = {
        {"speed_pickup", "SpeedPowerUp", nullptr},
        {"shield_pickup", "shield", nullptr},
        {"frying_pan", "FryingPan", nullptr},
        {"mystery_box", "MysteryBox",
         [](const bb::GameObject& g) {
             const ItemHandle* h = g.GetComponent<ItemHandle>();
             // Items and pictures are paired by index, so the two lists must be equally long.
             return h && h->mysteryBoxItems.size() == 3 && h->mysteryImages.size() == 3 &&
                    h->TimeBtwnShuffle > 0.f && h->container && !h->container->activeSelf();
         }},
        {"scatter_crate", "Untagged",
         [](const bb::GameObject& g) {
             const CratesScript* c = g.GetComponent<CratesScript>();
             // Whole until it bursts, then the broken crate shows in its place.
             auto model = [](const bb::GameObject* part) {
                 // The broken crate is inactive at this point, so the search has to reach inactive
                 // objects as well.
                 const auto* r =
                     part ? part->GetComponentInChildren<bb::ModelRenderer>(true) : nullptr;
                 return r ? r->modelName() : std::string();
             };
             // The order matters: the references are tested first, so brokenObj is not null when
             // its active state is read.
             return c && c->coinObject && c->particles && c->solidObj && c->brokenObj &&
                    model(c->solidObj.get()) == "crate" &&
                    model(c->brokenObj.get()) == "crate_broken" && !c->brokenObj->activeSelf();
         }},
        {"ring_crate", "Untagged",
         [](const bb::GameObject& g) {
             const CratesScript1* c = g.GetComponent<CratesScript1>();
             return c && c->coinObject && c->particles;
         }},
        {"moving_obstacle", "MovableObstacle",
         [](const bb::GameObject& g) { return g.GetComponent<ObstacleMover>() != nullptr; }},
        {"reset_zone", "Untagged",
         [](const bb::GameObject& g) { return g.GetComponent<ResetPlayer>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bb::Template* t = Load(c.name);
        ASSERT_TRUE(t);
        bb::GameObject* made = t->Instantiate({0.f, 0.f, 0.f}, bb::Identity());
        EXPECT_EQ(made->tag(), c.tag);
        const bb::Collider* volume = made->GetComponent<bb::Collider>();
        ASSERT_TRUE(volume);
        EXPECT_TRUE(volume->isTrigger());
        if (c.fits) {
            EXPECT_TRUE(c.fits(*made));
        }
        // Every template is placed at the origin, so each instance is removed before the next one
        // is made.
        bb::Destroy(made);
        Step();
    }
}

TEST_F(TemplatesTest, MysteryBoxGivesAPowerUpThePlayerCanTake) {
    PlayerController* player = MakePlayer({0.f, 0.f, -4.f});
    bb::Template* box = Load("mystery_box");
    ASSERT_TRUE(box);
    bb::GameObject* opened = box->Instantiate({4.f, 0.f, 0.f}, bb::Identity());
    // Gives the box its first frame while the player still stands at the start, which fixes the
    // drop point there.
    Step();
    WalkTo(player, {4.f, 0.f, 0.f});
    ASSERT_FALSE(opened->GetComponent<bb::BoxCollider>()->enabled()) << "the touch opens it";
    // Has to outlast the shuffle of the shipped box. At 14 intervals, that holds for a
    // TimeBtwnShuffle below about 0.14 s.
    Run(2.f);
    std::vector<bb::GameObject*> given;
    // The draw is random, so all three power-up tags are searched and exactly one item must turn
    // up among them.
    for (const char* tag : {"SpeedPowerUp", "shield", "FryingPan"})
        for (bb::GameObject* g : Tagged(tag)) given.push_back(g);
    ASSERT_EQ(given.size(), 1u);
    bb::Ref<bb::GameObject> item = given[0];
    // The player now stands at x = 4, so 0 tells the starting place from the present one.
    EXPECT_FLOAT_EQ(item->transform()->position().x, 0.f) << "dropped where the player began";
    EXPECT_FALSE(player->HasPower);
    WalkTo(player, {0.f, 0.f, -4.f});
    EXPECT_FALSE(item);
    EXPECT_TRUE(player->HasPower);
}

}  // namespace
