// A small field for navigation tests: a runtime with the navigation system, ground, obstacles and
// agents built in code, ticked at a fixed 60 frames per second.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation_surface.h"
#include "platform/navigation/navigation_system.h"

namespace bb {

class NavFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    NavigationSystem nav;  // declared first: it outlives the runtime's teardown
    Runtime rt;

    NavFixture() { rt.AddSystem(&nav); }

    // A slab of ground whose top face lies at y = 0.
    GameObject* Ground(const Vector3& center, const Vector3& size) {
        GameObject* go = ActiveScene().CreateGameObject("Ground");
        go->transform()->SetPosition({center.x, -0.5f, center.z});
        auto* g = go->AddComponent<NavGround>();
        g->size = {size.x, 1.f, size.z};
        return go;
    }
    // A box standing on the ground.
    GameObject* Obstacle(const Vector3& center, const Vector3& size) {
        GameObject* go = ActiveScene().CreateGameObject("Obstacle");
        go->transform()->SetPosition({center.x, size.y * 0.5f, center.z});
        go->AddComponent<NavObstacle>()->size = size;
        return go;
    }
    NavigationSurface* Surface() {
        if (!surface_)
            surface_ = ActiveScene().CreateGameObject("Surface")->AddComponent<NavigationSurface>();
        return surface_;
    }
    NavAgent* Agent(const Vector3& at, float radius = 0.5f) {
        GameObject* go = ActiveScene().CreateGameObject("Agent");
        go->transform()->SetPosition(at);
        go->SetActive(false);  // set the fields before the agent joins
        auto* a = go->AddComponent<NavAgent>();
        a->radius = radius;
        go->SetActive(true);
        return a;
    }
    // Ticks for `seconds`, calling `each` after every frame.
    void Run(float seconds, const std::function<void()>& each = nullptr) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            rt.Tick(kFrame);
            if (each)
                each();
        }
    }
    static float FlatDistance(const Vector3& a, const Vector3& b) {
        return glm::length(Vector2(a.x - b.x, a.z - b.z));
    }

private:
    NavigationSurface* surface_ = nullptr;
};

}  // namespace bb
