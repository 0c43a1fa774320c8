// GameObject: a named, tagged thing in a scene with a transform and a list of components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace bb {

class Scene;

// Components live in components_ and belong to this object; the getters hand out borrowed raw
// pointers. A destroyed component can remain in the list for a while, so both lookup loops test
// isDestroyed() before they match anything.
class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    // The match is exact and case-sensitive, and taking a view lets a literal be compared without
    // building a string.
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs enable or disable hooks at once on every component whose state changes.
    void SetActive(bool value);

    template <typename T>
    T* AddComponent() {
        // Built as exactly T, so typeid(T) below names the real type of the component and not
        // merely a base of it.
        auto owned = std::make_unique<T>();
        // Taken before the move, because `owned` is null once it has been passed on.
        T* raw = owned.get();
        Attach(std::move(owned), typeid(T), PhasesOf<T>());
        return raw;
    }
    // Attaches a component made elsewhere (factories of the type registry).
    Component* AddComponent(std::unique_ptr<Component> component, std::type_index type,
                            unsigned phases);

    // The first match in list order wins. The dynamic_cast also accepts classes derived from T, so
    // asking for a base class finds any of its subclasses. Neither the enabled state nor the
    // active state is looked at.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->isDestroyed())
                continue;
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->isDestroyed())
                continue;
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // The raw list, destroyed entries included; callers must skip those themselves, as
    // CloneHierarchy does.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    bool isDestroyed() const { return destroyed_; }
    // Path from the root, "Canvas/HUD/CoinText".
    std::string Path() const;

private:
    friend class Scene;
    friend class Runtime;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component, std::type_index type, unsigned phases);
    void RefreshActiveInHierarchy();
    // Awakens and enables components that have not woken yet (when active in hierarchy).
    void WakeComponents();

    // Growth of the vector moves only the unique_ptrs, so component pointers stay valid, but
    // iterators into the list do not.
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Starts false although activeSelf_ starts true, so until it is refreshed the child searches
    // find nothing here unless includeInactive is set.
    bool activeInHierarchy_ = false;
    bool live_ = false;  // lifecycle hooks run (false while a loader is still assembling it)
    bool destroyed_ = false;
    bool destroyQueued_ = false;
};

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // Tested again at every level of the recursion, so one inactive object hides its whole
    // subtree, not just its own components.
    if (!includeInactive && !activeInHierarchy_)
        return nullptr;
    if (T* t = GetComponent<T>())
        return t;
    // Depth first: everything under one child is searched before its next sibling. With children A
    // and B, a match on a grandchild under A beats one on B itself.
    for (Transform* child : transform_->children()) {
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive))
            return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_)
        return out;
    // Own components come first, then each child's results in the same order, so the first element
    // is what GetComponentInChildren would return.
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children()) {
        for (T* t : child->gameObject()->GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    }
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    // Starts at this object and ends after the root, whose parent is null. Unlike the downward
    // searches it ignores the active state, so a component on an inactive ancestor is found.
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (T* c = t->gameObject()->GetComponent<T>())
            return c;
    }
    return nullptr;
}

// These forwarders are defined here because their bodies need the complete GameObject type. They
// dereference gameObject_ unchecked, so the component must already belong to an object.
template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace bb
