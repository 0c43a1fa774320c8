// Field: a small play field built in code — physics, the game's types, an in-memory store, a
// level controller on one level, a player character and helpers to place tagged volumes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/level_so.h"
#include "data/player_so.h"
#include "frontend/game_types.h"
#include "level/game_manager.h"
#include "platform/content/asset_database.h"
#include "platform/content/template.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/type_registry.h"
#include "platform/store/store.h"
#include "player/player_controller.h"

class Field : public ::testing::Test {
protected:
    Field() {
        RegisterAllTypes(registry);
        runtime.AddSystem(&physics);
        bb::Random::InitState(7);
        stats.maxHealth = 3.f;
        stats.playerSpeed = 6.f;
        stats.playerRotationSpeed = 720.f;
        stats.speedBoostTime = 3.f;
        stats.shieldBoostTime = 2.f;
        level.numberofCoins = 8;
    }
    ~Field() override { bb::Time::SetTimeScale(1.f); }

    // A level controller playing `level` (not started: no walking, no losing).
    GameManager* MakeLevel() {
        bb::GameObject* go = bb::ActiveScene().CreateGameObject("GameManager", nullptr, false);
        auto* gm = go->AddComponent<GameManager>();
        gm->gameLevel = {&level};
        bb::Scene::Activate(*go);
        return gm;
    }
    // The player character: a capsule on a kinematic body, as in the player template.
    PlayerController* MakePlayer(const bb::Vector3& at) {
        bb::GameObject* go = bb::ActiveScene().CreateGameObject("Player", nullptr, false);
        go->SetTag("Player");
        go->transform()->SetPosition(at);
        auto* capsule = go->AddComponent<bb::CapsuleCollider>();
        capsule->SetCenter({0.f, 1.f, 0.f});
        auto* body = go->AddComponent<bb::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        auto* pc = go->AddComponent<PlayerController>();
        pc->player = &stats;
        bb::Scene::Activate(*go);
        return pc;
    }
    // A trigger box of size 1 standing on the ground at `at`.
    bb::GameObject* MakeVolume(const std::string& name, const std::string& tag,
                               const bb::Vector3& at) {
        bb::GameObject* go = bb::ActiveScene().CreateGameObject(name);
        go->SetTag(tag);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<bb::BoxCollider>();
        box->SetCenter({0.f, 0.5f, 0.f});
        box->SetIsTrigger(true);
        return go;
    }
    // An empty template whose instances carry `tag`.
    bb::Template* MakeTemplate(const std::string& name, const std::string& tag = "Untagged") {
        auto t = std::make_unique<bb::Template>();
        bb::GameObject* root = t->prototypes().CreateGameObject(name, nullptr, false);
        root->SetTag(tag);
        t->SetRoot(root);
        templates.push_back(std::move(t));
        return templates.back().get();
    }
    static std::vector<bb::GameObject*> Tagged(const std::string& tag) {
        return bb::ActiveScene().FindGameObjectsWithTag(tag);
    }
    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) runtime.Tick(dt);
    }
    void Run(float seconds, float dt = 0.02f) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        Step(frames, dt);
    }
    // Moves the player's body and lets one physics step see it.
    void WalkTo(PlayerController* p, const bb::Vector3& at) {
        p->transform()->SetPosition(at);
        Step();
    }

    // Declared before the runtime, so they outlive the objects that point at them.
    bb::ScopedStore store;
    bb::TypeRegistry registry;
    bb::PhysicsWorld physics;
    PlayerSO stats;
    LevelSO level;
    std::vector<std::unique_ptr<bb::Template>> templates;
    bb::Runtime runtime;
};
