// The hen, its home spot and the fox as the level builder places them from content/templates:
// the hen walks the navigation surface to the player, its touch pecks, the pan knocks it out, and
// its animator shows each of these; after a win it walks home; the fox runs at the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "creatures/chase_player.h"
#include "frontend/game_types.h"
#include "hen_fixture.h"
#include "platform/content/asset_database.h"
#include "platform/content/template.h"
#include "platform/navigation/navigation_surface.h"
#include "platform/reflect/type_registry.h"

namespace {

class CreatureTemplates : public HenField {
protected:
    bb::TypeRegistry registry;
    std::unique_ptr<bb::AssetDatabase> db;

    CreatureTemplates() {
        RegisterAllTypes(registry);
        db = std::make_unique<bb::AssetDatabase>(std::filesystem::path(BB_SOURCE_DIR) / "content",
                                                 registry);
        rt.DestroyImmediate(hen->gameObject());  // the hen comes from the template here
        hen = nullptr;
        ground->AddComponent<bb::NavGround>()->size = {kFieldSize + 4.f, 1.f, kFieldSize + 4.f};
        surface =
            bb::ActiveScene().CreateGameObject("Surface")->AddComponent<bb::NavigationSurface>();
        surface->agentRadius = 0.4f;
        EXPECT_TRUE(surface->BuildNavMesh());
    }
    ~CreatureTemplates() override {
        // Instances point at the database's assets: let them go first.
        for (bb::GameObject* go : bb::ActiveScene().rootObjects()) rt.DestroyImmediate(go);
    }
    bb::GameObject* Place(const char* name, const bb::Vector3& at) {
        bb::Result<bb::Template*> t = db->LoadTemplate(name);
        EXPECT_TRUE(t) << t.error();
        if (!t)
            return nullptr;
        const bb::GameObject* proto = t.value()->root();
        return t.value()->Instantiate({at.x, proto->transform()->position().y, at.z},
                                      proto->transform()->rotation());
    }
    static bb::Animator* ModelAnimator(bb::GameObject* go) {
        return go->transform()->Find("Model")->gameObject()->GetComponent<bb::Animator>();
    }

    bb::NavigationSurface* surface = nullptr;
};

TEST_F(CreatureTemplates, TheHenRunsToThePlayerPecksOnTouchAndIsKnockedOutByThePan) {
    bb::GameObject* go = Place("hen", {4, 0, 10});
    ASSERT_TRUE(go);
    EXPECT_EQ(go->name(), "Enemy");
    EXPECT_EQ(go->tag(), "Enemy");
    auto* h = go->GetComponent<EnemyAiTutorial>();
    ASSERT_TRUE(h);
    bb::Animator* model = ModelAnimator(go);
    ASSERT_TRUE(model && model->controller);
    pc->transform()->SetPosition({10, 0, 10});  // 6 away: in sight, out of reach
    physics.SyncTransforms();
    Frame();
    EXPECT_EQ(bb::FindGameObject("Enemy"), go) << "the camera finds the hen by this name";
    EXPECT_TRUE(h->alertSytem && h->alertSytem->sprite) << "the calm mood";

    StartLevel();
    bool ran = false, pecked = false;
    const float touched = RunUntil(
        [&] {
            ran |= model->IsInState("Run");
            pecked |= model->IsInState("Peck");
            return pc->currentHealth < 3.f;
        },
        5.f);
    ASSERT_GT(touched, 0.f) << "the hen's touch pecks the player";
    EXPECT_FLOAT_EQ(pc->currentHealth, 2.f);
    EXPECT_TRUE(ran);
    Run(0.6f, [&] { pecked |= model->IsInState("Peck"); });
    EXPECT_TRUE(pecked);
    EXPECT_FALSE(model->IsInState("Peck")) << "the peck ends by itself";
    EXPECT_TRUE(h->isPatrolling) << "cooling down";

    // Back for more after the cooldown, and the pan is waiting.
    pc->HasPower = pc->hasFryingPan = true;
    const float knocked = RunUntil([&] { return h->isDisabled; }, 15.f);
    ASSERT_GT(knocked, 0.f);
    EXPECT_FLOAT_EQ(pc->currentHealth, 2.f);
    EXPECT_FALSE(pc->hasFryingPan);
    Frame();
    EXPECT_TRUE(model->IsInState("Dizzy"));
    auto* effect = go->GetComponentInChildren<bb::ParticleEffect>(true);
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->isPlaying());
    const float woke = RunUntil([&] { return !h->isDisabled; }, 12.f);
    EXPECT_NEAR(woke - knocked, playerData.fryingPanBoostTime, 2 * kFrame);
    Frame();
    EXPECT_FALSE(model->IsInState("Dizzy"));
}

TEST_F(CreatureTemplates, APatrollingHenNeverStandsAtTheEdgeOfARockForGood) {
    // A rock over a third of the field, cut out of the walkable surface (but not of the ground).
    bb::GameObject* rock = Make("Rock", {17, 0.75f, 10});
    rock->AddComponent<bb::NavObstacle>()->size = {6, 1.5f, 24};
    ASSERT_TRUE(surface->BuildNavMesh());
    bb::GameObject* go = Place("hen", {4, 0, 10});
    auto* h = go->GetComponent<EnemyAiTutorial>();
    pc->transform()->SetPosition({100, 0, 100});  // far out of sight
    StartLevel();
    int points = 0;
    float held = 0.f, longest = 0.f;
    bb::Vector3 last = h->walkPoint;
    Run(90.f, [&] {
        if (h->walkPoint != last) {
            ++points;
            held = 0.f;
            last = h->walkPoint;
        }
        held += kFrame;
        longest = std::max(longest, held);
    });
    EXPECT_TRUE(h->isPatrolling);
    EXPECT_GE(points, 8);
    EXPECT_LT(longest, 12.f) << "a point it cannot reach would hold it for the rest of the level";
}

TEST_F(CreatureTemplates, AnAttackPointInsideARockGivesWayToThePlayer) {
    // The player stands beside a rock; its right-hand attack point lies inside it.
    bb::GameObject* rock = Make("Rock", {14, 0.75f, 10});
    rock->AddComponent<bb::NavObstacle>()->size = {2, 1.5f, 2};
    ASSERT_TRUE(surface->BuildNavMesh());
    pc->transform()->SetPosition({12, 0, 10});
    physics.SyncTransforms();
    bb::GameObject* go = Place("hen", {12, 0, 4});
    auto* h = go->GetComponent<EnemyAiTutorial>();
    Frame();
    struct Case {
        int point;  // front, back, left, right
        bool kept;
    };
    for (Case c : {Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.point);
        h->isChasing = true;
        h->currentTransform = attackPoints[static_cast<std::size_t>(c.point)];
        h->ChasePlayer();
        EXPECT_EQ(h->currentTransform == attackPoints[static_cast<std::size_t>(c.point)], c.kept);
    }
    StartLevel();
    ASSERT_GT(RunUntil([&] { return pc->currentHealth < 3.f; }, 6.f), 0.f)
        << "the hen reaches the player and pecks";
}

TEST_F(CreatureTemplates, AfterTheWinTheHenWalksToItsHomeSpotAndIsGone) {
    bb::GameObject* go = Place("hen", {4, 0, 10});
    bb::GameObject* spot = Place("hen_home", {16, 0, 10});
    ASSERT_TRUE(go && spot);
    EXPECT_EQ(spot->name(), "HenLocation");
    bb::Ref<bb::GameObject> henObject(go);
    pc->transform()->SetPosition({4, 0, 20});
    StartLevel();
    Run(0.5f);
    gm->hasGamestarted = false;
    gm->gameWon = true;
    const float start = bb::Time::time();
    const float x0 = go->transform()->position().x;
    const float gone = RunUntil([&] { return !henObject; }, 10.f);
    ASSERT_GT(gone, 0.f);
    // 0.08 a frame until within 2.0 of the spot.
    EXPECT_NEAR((gone - start) / kFrame, (16.f - 2.f - x0) / 0.08f, 2.f);
}

TEST_F(CreatureTemplates, TheFoxTurnsOnThePlayerAndRuns) {
    bb::GameObject* go = Place("fox", {4, 0, 4});
    ASSERT_TRUE(go);
    auto* fox = go->GetComponent<ChasePlayer>();
    ASSERT_TRUE(fox);
    pc->transform()->SetPosition({4, 0, 30});
    Run(0.2f);
    EXPECT_EQ(fox->state, ChasePlayer::State::idle);
    pc->transform()->SetPosition({4, 0, 24});
    Run(0.2f);
    EXPECT_EQ(fox->state, ChasePlayer::State::chase);
    EXPECT_TRUE(ModelAnimator(go)->IsInState("Run"));
}

}  // namespace
