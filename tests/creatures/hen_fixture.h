// A small field for the hen's tests: the level controller and builder, a player with four attack
// points, ground to patrol on and one hen, all built in code and ticked at 60 frames per second.
// Navigation runs without a surface, so agents keep the destinations they are given and stay put.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "creatures/enemy_ai_tutorial.h"
#include "data/level_so.h"
#include "data/player_so.h"
#include "level/game_manager.h"
#include "level/level_generator.h"
#include "platform/animation/animator.h"
#include "platform/animation/particle_effect.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/store/store.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "player/player_controller.h"

class HenField : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;
    static constexpr int kPlayerLayer = 6;
    static constexpr int kHenLayer = 7;
    static constexpr int kGroundLayer = 8;
    static constexpr int kCoopLayer = 9;
    static constexpr float kFieldSize = 20.f;  // the builder's b and l

    bb::ScopedStore store;
    bb::LogCapture logs;
    bb::PhysicsWorld physics;  // systems first: they outlive the runtime's teardown
    bb::NavigationSystem navigation;
    bb::Runtime rt;
    LevelSO level;
    PlayerSO playerData;
    bb::Sprite calm, alarmed, knockedOut;

    GameManager* gm = nullptr;
    LevelGenerator* field = nullptr;
    bb::GameObject* ground = nullptr;
    PlayerController* pc = nullptr;
    std::vector<bb::Transform*> attackPoints;
    EnemyAiTutorial* hen = nullptr;
    bb::NavAgent* agent = nullptr;
    bb::BoxCollider* henBox = nullptr;
    bb::Animator* anim = nullptr;  // bare: any parameter may be set and read back
    bb::Image* icon = nullptr;
    std::vector<bb::Image*> lights;
    bb::ParticleEffect* dizzy = nullptr;

    HenField() {
        rt.AddSystem(&physics);
        rt.AddSystem(&navigation);
        bb::Random::InitState(7);
        level.henSpeed = 3.f;
        level.henSightRange = 8.f;
        level.henWalkPointRange = 10.f;
        playerData.maxHealth = 3.f;
        playerData.fryingPanBoostTime = 6.f;

        bb::GameObject* manager = Inactive("GameManager", {0, 0, 0});
        gm = manager->AddComponent<GameManager>();
        gm->gameLevel = {&level};
        field = manager->AddComponent<LevelGenerator>();
        manager->SetActive(true);
        field->b = kFieldSize;  // the level has no map, so the builder's first frame keeps these
        field->l = kFieldSize;

        ground = Make("Ground", {kFieldSize * 0.5f, -0.55f, kFieldSize * 0.5f});
        ground->SetLayer(kGroundLayer);
        ground->AddComponent<bb::BoxCollider>()->SetSize({kFieldSize + 4.f, 1.f, kFieldSize + 4.f});

        bb::GameObject* p = Inactive("Player", {0, 0, 0});
        p->SetTag("Player");
        p->SetLayer(kPlayerLayer);
        p->AddComponent<bb::SphereCollider>()->SetRadius(0.5f);
        pc = p->AddComponent<PlayerController>();
        pc->player = &playerData;
        pc->peckPower = 1.f;
        const bb::Vector3 sides[] = {{0, 0, 2.2f}, {0, 0, -2.2f}, {-2.2f, 0, 0}, {2.2f, 0, 0}};
        for (const bb::Vector3& side : sides) {
            bb::GameObject* point =
                bb::ActiveScene().CreateGameObject("AttackPoint", p->transform());
            point->transform()->SetLocalPosition(side);
            attackPoints.push_back(point->transform());
            pc->attackPoints.push_back(point->transform());
        }
        p->SetActive(true);

        hen = MakeHen({10, 0, 10});
    }

    bb::GameObject* Make(const char* name, const bb::Vector3& at) {
        bb::GameObject* go = bb::ActiveScene().CreateGameObject(name);
        go->transform()->SetPosition(at);
        return go;
    }
    bb::GameObject* Inactive(const char* name, const bb::Vector3& at) {
        bb::GameObject* go = Make(name, at);
        go->SetActive(false);
        return go;
    }

    // A hen with everything the designers give it: mood icon, two state lights, a dizzy effect.
    EnemyAiTutorial* MakeHen(const bb::Vector3& at) {
        bb::GameObject* h = Inactive("Enemy", at);
        h->SetTag("Enemy");
        h->SetLayer(kHenLayer);
        agent = h->AddComponent<bb::NavAgent>();
        henBox = h->AddComponent<bb::BoxCollider>();
        henBox->SetSize({1.2f, 1.f, 1.2f});
        henBox->SetIsTrigger(true);
        anim = h->AddComponent<bb::Animator>();
        auto* e = h->AddComponent<EnemyAiTutorial>();
        icon = Child(h, "MoodIcon")->AddComponent<bb::Image>();
        lights.clear();
        for (const char* name : {"LightA", "LightB"}) {
            bb::GameObject* light = Child(h, name);
            light->SetActive(false);
            lights.push_back(light->AddComponent<bb::Image>());
        }
        dizzy = Child(h, "Dizzy")->AddComponent<bb::ParticleEffect>();
        dizzy->playOnAwake = false;
        e->alertSytem = icon;
        e->moodImages = {&calm, &alarmed, &knockedOut};
        e->whatIsGround = bb::LayerMask::Only(kGroundLayer);
        e->whatIsPlayer = bb::LayerMask::Only(kPlayerLayer);
        e->whatIsCoop = bb::LayerMask::Only(kCoopLayer);
        e->health = 3.f;
        e->timeBetweenAttacks = 1.f;
        e->attackRange = 1.5f;
        e->coopRange = 2.f;
        e->enemyAnimation = anim;
        for (bb::Image* light : lights) e->colorState.push_back(light);
        h->SetActive(true);
        return e;
    }
    static bb::GameObject* Child(bb::GameObject* parent, const char* name) {
        bb::GameObject* go = bb::ActiveScene().CreateGameObject(name, parent->transform());
        go->transform()->SetLocalPosition({0, 0, 0});
        return go;
    }

    void Frame() { rt.Tick(kFrame); }
    void Run(float seconds, const std::function<void()>& each = nullptr) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (each)
                each();
        }
    }
    // Ticks until `done` holds (checked after each frame); the game time then, or −1.
    float RunUntil(const std::function<bool()>& done, float maxSeconds) {
        const int frames = static_cast<int>(maxSeconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (done())
                return bb::Time::time();
        }
        return -1.f;
    }

    // The player stands `distance` from the hen along x.
    void PlayerAt(float distance) {
        const bb::Vector3 h = hen->transform()->position();
        pc->transform()->SetPosition({h.x + distance, h.y, h.z});
        physics.SyncTransforms();  // queries see the move before the next physics step
    }
    void StartLevel() { gm->hasGamestarted = true; }
    bool Destroyed(const bb::Ref<bb::GameObject>& go) const { return !go; }
};
