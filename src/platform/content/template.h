// Template: an object hierarchy loaded from content/templates, copied into scenes whole.
#pragma once

#include <memory>

#include "platform/core/data_asset.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/reflect/result.h"

namespace bb {

class Scene;
class Transform;

// A data asset holding a prototype hierarchy that never runs; instances are full copies whose
// references to objects inside the template point at the instance's own objects. The template's
// own position, rotation and tag are every instance's defaults.
class Template final : public DataAsset {
public:
    Template();
    ~Template() override;

    // Copies into the active scene (or under parent) at a world pose; hooks run at once.
    GameObject* Instantiate(const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr) const;
    // At the template's own pose (its local pose under parent, when given).
    GameObject* Instantiate(Transform* parent = nullptr) const;

    // The prototype: nullptr until the loader has built it.
    const GameObject* root() const { return root_; }
    // Used by loaders: the scene that holds the prototype, and its root once built.
    Scene& prototypes() { return *prototypes_; }
    void SetRoot(GameObject* root) { root_ = root; }

private:
    std::unique_ptr<Scene> prototypes_;
    GameObject* root_ = nullptr;
};

// Copies a hierarchy into a scene without running hooks (live = false objects, for loaders that
// activate everything at the end). Every component type must have a cloner (registered types).
Result<GameObject*> CopyHierarchy(const GameObject& original, Scene& scene, Transform* parent);

}  // namespace bb
