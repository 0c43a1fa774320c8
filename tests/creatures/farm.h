// Farm: a small play field for creature tests — a runtime with physics and navigation, a level
// controller on one level record, ground and the player on their own layers, and a hen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "creatures/chick_ai.h"
#include "data/level_so.h"
#include "level/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation_surface.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/store/store.h"

class Farm {
public:
    static constexpr float kFrame = 1.f / 60.f;
    // The layers the shipped templates use (the hen has 7).
    static constexpr int kPlayerLayer = 6;
    static constexpr int kGroundLayer = 8;

    bb::ScopedStore store;
    bb::PhysicsWorld physics;  // systems first: they outlive the runtime's teardown
    bb::NavigationSystem nav;
    bb::Runtime rt;
    LevelSO level;
    GameManager* gm = nullptr;
    bb::GameObject* player = nullptr;
    bb::GameObject* hen = nullptr;

    // The level record the chicks read on their first frame.
    Farm() {
        rt.AddSystem(&physics);
        rt.AddSystem(&nav);
        level.henCount = 1;
        level.chickSpeed = 3.f;
        level.chickSightRange = 6.f;
        level.chickWalkpointRange = 5.f;

        bb::GameObject* g = Scene().CreateGameObject("GameManager");
        g->SetActive(false);
        gm = g->AddComponent<GameManager>();
        gm->gameLevel = {&level};
        g->SetActive(true);

        player = Scene().CreateGameObject("Player");
        player->SetLayer(kPlayerLayer);
        player->AddComponent<bb::SphereCollider>()->SetRadius(0.5f);
        MovePlayer({100.f, 0.f, 100.f});

        hen = Scene().CreateGameObject("Hen");
        hen->SetTag("Enemy");
        hen->transform()->SetPosition({100.f, 0.f, -100.f});
    }
    ~Farm() { bb::Time::SetTimeScale(1.f); }

    static bb::Scene& Scene() { return bb::ActiveScene(); }

    // A slab of ground on the ground layer whose top face lies at y = 0, walkable and solid.
    bb::GameObject* Ground(const bb::Vector3& center, const bb::Vector3& size,
                           int layer = kGroundLayer, float top = 0.f) {
        bb::GameObject* go = Scene().CreateGameObject("Ground");
        go->SetLayer(layer);
        go->transform()->SetPosition({center.x, top - 0.5f, center.z});
        auto* box = go->AddComponent<bb::BoxCollider>();
        box->SetSize({size.x, 1.f, size.z});
        go->AddComponent<bb::NavGround>()->size = {size.x, 1.f, size.z};
        return go;
    }
    // A wall standing on the ground, carved out of the walkable surface.
    bb::GameObject* Wall(const bb::Vector3& center, const bb::Vector3& size) {
        bb::GameObject* go = Scene().CreateGameObject("Wall");
        go->transform()->SetPosition({center.x, size.y * 0.5f, center.z});
        go->AddComponent<bb::NavObstacle>()->size = size;
        return go;
    }
    void BuildSurface() {
        auto* surface = Scene().CreateGameObject("Surface")->AddComponent<bb::NavigationSurface>();
        surface->agentRadius = 0.3f;
        ASSERT_TRUE(surface->BuildNavMesh());
    }

    // A chick as the designers set one up; its first frame comes with the next tick.
    ChickAI* Chick(const bb::Vector3& at, bool withAgent = true) {
        bb::GameObject* go = Scene().CreateGameObject("Chick");
        go->SetActive(false);
        go->transform()->SetPosition(at);
        if (withAgent) {
            auto* agent = go->AddComponent<bb::NavAgent>();
            agent->radius = 0.3f;
            agent->baseOffset = 0.3f;
        }
        auto* chick = go->AddComponent<ChickAI>();
        chick->whatIsGround = bb::LayerMask::Only(kGroundLayer);
        chick->whatIsPlayer = bb::LayerMask::Only(kPlayerLayer);
        chick->attackRange = 2.f;
        chick->timeBetweenAttacks = 2.f;
        chick->health = 2.f;
        chick->chickAnimation = go->AddComponent<bb::Animator>();
        go->SetActive(true);
        return chick;
    }

    void MovePlayer(const bb::Vector3& p) { player->transform()->SetPosition(p); }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt.Tick(kFrame);
    }
    void Run(float seconds) { Tick(static_cast<int>(seconds / kFrame + 0.5f)); }

    static float Flat(const bb::Vector3& a, const bb::Vector3& b) {
        return bb::Distance(bb::Vector3(a.x, 0.f, a.z), bb::Vector3(b.x, 0.f, b.z));
    }
};
