// Laying a level out from colour maps: colour matching, cell positions, counts, specials.
#include <gtest/gtest.h>

#include <memory>

#include "data/level_so.h"
#include "frontend/game_types.h"
#include "level/game_manager.h"
#include "level/level_generator.h"
#include "platform/content/template.h"
#include "platform/content/texture.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"
#include "platform/store/store.h"
#include "player/player_controller.h"

namespace {

// Checks how a level is laid out from pixel colours, first through ColorsMatch alone and then
// through LevelGenerator in a scene built by hand. The fixture supplies templates whose tag and
// height can be told apart later, and a level record that reaches the generator through the
// GameManager's list. Each build test fills the maps and mappings, activates the objects and then
// calls Start itself, as no frame is ticked here. The results are read back from the counts in the
// level record, from objects found by tag and from the positions of the portal and the player.
TEST(ColorMatchTest, ChannelsOnTheHundredGridAlphaExact) {
    struct Case {
        bb::Color pixel, mapping;
        bool match;
    };
    const float b128 = 128.f / 255.f;
    for (Case c : {
             Case{{b128, 0, 0, 1}, {0.5f, 0, 0, 1}, true},      // 50.2 → 50
             Case{{0.505f, 0, 0, 1}, {0.5f, 0, 0, 1}, true},    // exactly 50.5 → 50 (even)
             Case{{0.515f, 0, 0, 1}, {0.51f, 0, 0, 1}, false},  // 51.5 → 52 against 51
             Case{{0.125f, 0.375f, 0, 1}, {0.12f, 0.38f, 0, 1}, true},
             Case{{1, 0, 0, 0.99f}, {1, 0, 0, 1}, false},  // alpha is not rounded
             Case{{0, 0, 0, 0}, {0, 0, 0, 0}, true},
         }) {
        EXPECT_EQ(ColorsMatch(c.pixel, c.mapping), c.match)
            << c.pixel.r << "," << c.pixel.g << " vs " << c.mapping.r << "," << c.mapping.g;
    }
}

// A level builder in a bare scene, with templates made in code.
class LevelBuildTest : public ::testing::Test {
protected:
    // GoogleTest runs this before each test body, so the types are registered before a template or
    // component is made.
    void SetUp() override { RegisterAllTypes(bb::TypeRegistry::Global()); }

    // Builds an inactive prototype inside the template's own store of prototypes, using the tag as
    // its name too. The height y is what a test later looks for on the placed copy. The fixture
    // keeps ownership: the returned pointer stays valid when templates_ grows, because only the
    // unique_ptr moves, not the Template.
    bb::Template* MakeTemplate(const std::string& tag, float y = 0.f) {
        templates_.push_back(std::make_unique<bb::Template>());
        bb::Template* t = templates_.back().get();
        bb::GameObject* root = t->prototypes().CreateGameObject(tag, nullptr, false);
        root->SetTag(tag);
        root->transform()->SetPosition({0, y, 0});
        t->SetRoot(root);
        return t;
    }

    // Declaration order matters: members are destroyed in reverse, so the level and the templates
    // go before the runtime, and the store goes last.
    bb::ScopedStore store_;
    bb::Runtime rt_;
    std::vector<std::unique_ptr<bb::Template>> templates_;
    LevelSO level_;
};

TEST_F(LevelBuildTest, CellsCountsAndSpecialTags) {
    bb::Color egg{1, 1, 0, 1}, chick{1, 0.5f, 0, 1}, portal{0, 0, 1, 1}, start{1, 0, 0, 1};
    // 3 × 2 map; a top layer adds one more egg and a later player start.
    bb::Texture map(3, 2);
    map.SetPixel(0, 0, start);
    map.SetPixel(2, 1, egg);
    map.SetPixel(1, 1, egg);
    map.SetPixel(1, 0, portal);
    map.SetPixel(2, 0, portal);
    map.SetPixel(0, 1, chick);
    bb::Texture top(3, 2);
    // An egg over the base map's start and a start over its egg at (2, 1). Eggs total 2 + 1 = 3,
    // and the two starts lie on different cells, which shows which layer is walked last.
    top.SetPixel(0, 0, egg);
    top.SetPixel(2, 1, start);
    level_.map = &map;
    level_.topLayer = &top;
    // A stale count that the build has to replace; adding to it would give 102 instead of 3.
    level_.eggCount = 99;

    bb::Scene& scene = bb::ActiveScene();
    auto* gmObject = scene.CreateGameObject("GameManager", nullptr, false);
    auto* gm = gmObject->AddComponent<GameManager>();
    gm->gameLevel = {&level_};
    auto* player =
        scene.CreateGameObject("Player", nullptr, false)->AddComponent<PlayerController>();
    // Turned away from identity so that the last check can tell that placing the player resets its
    // rotation.
    player->transform()->SetRotation(bb::Euler(0, 90, 0));
    auto* builder =
        scene.CreateGameObject("Builder", nullptr, false)->AddComponent<LevelGenerator>();
    builder->width = 2.f;
    bb::Template* eggT = MakeTemplate("coin", 0.5f);
    // The egg colour appears first and last in the list, so stopping at the first match would
    // leave the Untagged copies out. Only the coin copies count as eggs: three pixels give
    // eggCount 3, not 6.
    builder->colorMappings = {{egg, eggT},
                              {chick, MakeTemplate("chick")},
                              {portal, MakeTemplate("Portal", 1.f)},
                              {start, MakeTemplate("Player")},
                              {egg, MakeTemplate("Untagged")}};
    bb::LogCapture log;
    bb::Scene::Activate(
        std::vector<bb::GameObject*>{gmObject, player->gameObject(), builder->gameObject()});
    builder->Start();

    // With a cell width of 2, the 3 × 2 map reaches from 0 to (3 - 1) * 2 = 4 in x and to (2 - 1)
    // * 2 = 2 in z.
    EXPECT_TRUE(log.Contains("Bottom Left = (0, 3, 0)"));
    EXPECT_TRUE(log.Contains("Top Right = (4, 3, 2)"));
    EXPECT_FLOAT_EQ(builder->b, 4.f);
    EXPECT_FLOAT_EQ(builder->l, 2.f);
    EXPECT_EQ(level_.eggCount, 3) << "both layers, whatever the record held";
    EXPECT_EQ(level_.chickCount, 1);
    // The egg at pixel (2, 1) sits at x 4, z 2, at the template's own height.
    bool found = false;
    for (const auto& go : scene.objects())
        if (go->CompareTag("coin") && go->transform()->position() == bb::Vector3(4, 0.5f, 2))
            found = true;
    EXPECT_TRUE(found);
    // Two mappings of the egg colour: two objects per egg pixel.
    EXPECT_EQ(scene.FindGameObjectsWithTag("Untagged").size(),
              3u + 3u);  // + manager, player, builder
    // The last portal placed is remembered; the player stands on the last start walked.
    ASSERT_TRUE(gm->portal);
    // Pixel (2, 0) gives x 4 and z 0, and the 1 is the portal template's own height.
    EXPECT_EQ(gm->portal->transform()->position(), bb::Vector3(4, 1, 0));
    // This is the top layer's start at pixel (2, 1), not the base map's at (0, 0), so the top
    // layer has to be walked after the base map.
    EXPECT_EQ(player->transform()->position(), bb::Vector3(4, 0, 2));
    EXPECT_EQ(player->transform()->rotation(), bb::Identity());
}

TEST_F(LevelBuildTest, TwoTaggedMappingsOfOneColourPlaceAndCountTwo) {
    const bb::Color egg{1, 1, 0, 1};
    bb::Texture map(2, 1);
    map.SetPixel(1, 0, egg);
    level_.map = &map;
    bb::Scene& scene = bb::ActiveScene();
    auto* gmObject = scene.CreateGameObject("GameManager", nullptr, false);
    gmObject->AddComponent<GameManager>()->gameLevel = {&level_};
    auto* builder =
        scene.CreateGameObject("Builder", nullptr, false)->AddComponent<LevelGenerator>();
    builder->width = 2.f;
    // Two separate templates share a tag, so the one egg pixel places two coins and eggCount
    // follows the objects placed, not the pixels.
    builder->colorMappings = {{egg, MakeTemplate("coin")}, {egg, MakeTemplate("coin")}};
    bb::Scene::Activate(std::vector<bb::GameObject*>{gmObject, builder->gameObject()});
    builder->Start();
    EXPECT_EQ(level_.eggCount, 2);
    EXPECT_EQ(scene.FindGameObjectsWithTag("coin").size(), 2u);
}

}  // namespace
