// CloneHierarchy: copies a game object and everything under it into a scene, no hooks run.
#pragma once

#include <functional>

namespace bb {

class Component;
class GameObject;
class Scene;
class Transform;

// Told of each component left out of a copy because no cloner knows its type.
using UncopyableComponent =
    std::function<void(const GameObject& owner, const Component& component)>;

// Copies `original` and its hierarchy into `scene` under `parent`: names, tags, layers, active
// flags, local poses and every component whose type has a cloner (Runtime::SetCloner), with
// references into the hierarchy pointing at the copies. The copies are not live: no hook runs
// until the caller activates them (Scene::Activate). Destroyed objects and components are
// skipped; components nobody can copy are left out and reported to `uncopyable`.
GameObject* CloneHierarchy(const GameObject& original, Scene& scene, Transform* parent,
                           const UncopyableComponent& uncopyable);

}  // namespace bb
