/*
 * Makes instances by copying a prototype hierarchy kept in a private scene that the template owns.
 * Both Instantiate overloads pass the prototype's root to the current Runtime, and give nullptr
 * until SetRoot has supplied one. CopyHierarchy clones into a scene the caller names and hands
 * back either the root or an error value.
 */
#include "platform/content/template.h"

#include <string>

#include "platform/core/hierarchy_clone.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"

namespace bb {

Template::Template() : prototypes_(std::make_unique<Scene>("Template", -1)) {}

Template::~Template() = default;

GameObject* Template::Instantiate(const Vector3& position, const Quaternion& rotation,
                                  Transform* parent) const {
    if (!root_)
        return nullptr;
    return Runtime::Current().Instantiate(*root_, position, rotation, parent);
}

GameObject* Template::Instantiate(Transform* parent) const {
    if (!root_)
        return nullptr;
    const Transform* t = root_->transform();
    GameObject* go = Runtime::Current().Instantiate(*root_, t->position(), t->rotation(), parent);
    // The copy was placed by world pose, so under a parent the local pose is written again: a
    // prototype at local (0, 1, 0) ends at local (0, 1, 0).
    if (go && parent) {
        go->transform()->SetLocalPosition(t->localPosition());
        go->transform()->SetLocalRotation(t->localRotation());
    }
    return go;
}

Result<GameObject*> CopyHierarchy(const GameObject& original, Scene& scene, Transform* parent) {
    // A template that cannot be copied whole is a broken content file: nothing of it is kept.
    std::string failure;
    GameObject* root = CloneHierarchy(original, scene, parent,
                                      [&failure](const GameObject& owner, const Component& c) {
                                          // The first component reported names the error.
                                          if (failure.empty())
                                              failure = "'" + owner.Path() +
                                                        "' has a component of a type that cannot "
                                                        "be copied (" +
                                                        c.type().name() + ")";
                                      });
    if (!failure.empty()) {
        // The copy goes before the error returns, since the caller gets no pointer to it.
        Runtime::Current().DestroyImmediate(root);
        return Fail(failure);
    }
    return root;
}

}  // namespace bb
