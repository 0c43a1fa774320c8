// Contact volumes: tagged trigger boxes placed beside the play field, for driving the player's
// contact rules one at a time in the real play scene.
#pragma once

#include <string>

#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "support/play_scene.h"

// Volumes stand east of the field, clear of everything the level places.
inline constexpr bb::Vector3 kAway{40.f, 0.f, -10.f};

// A trigger box one unit high tagged `tag`, standing at `at`.
inline bb::GameObject* Volume(const std::string& tag, const bb::Vector3& at) {
    bb::GameObject* go = bb::ActiveScene().CreateGameObject(tag);
    go->SetTag(tag);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<bb::BoxCollider>();
    box->SetCenter({0.f, 0.5f, 0.f});
    box->SetIsTrigger(true);
    return go;
}

// Puts the player on the volume (or away) and lets a few physics steps run.
inline void MoveTo(PlayScene& s, const bb::Vector3& at) {
    s.player().transform()->SetPosition(at);
    s.Run(0.05f);
}
