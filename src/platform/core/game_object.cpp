/*
 * Keeps each object's components and turns changes of active state into lifecycle hooks. SetActive
 * and a component's SetEnabled feed two separate flags; RefreshActiveInHierarchy combines the
 * object's flag with its parent's and carries the result down the tree. Components on a live,
 * active object wake in Attach, others later in WakeComponents. Behaviour then pairs OnEnable with
 * OnDisable through enableCalled_, whichever flag changed.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <cassert>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"

namespace bb {

// The transform is attached by hand and marked awoken, so WakeComponents never calls Awake on it.
GameObject::GameObject(std::string name) {
    SetName(std::move(name));
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    transform_->gameObject_ = this;
    transform_->type_ = typeid(Transform);
    transform_->awoken_ = true;
    components_.push_back(std::move(t));
}

// Components are destroyed last added first, while the emptied slots stay in the vector until the
// end.
GameObject::~GameObject() {
    // Components go before the object; their lifelines are cut by their own destructors.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) it->reset();
    components_.clear();
}

void GameObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers run from 0 to 31");
    // With asserts compiled out, a layer of 40 becomes 31.
    layer_ = std::clamp(layer, 0, 31);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, std::type_index type,
                                    unsigned phases) {
    Component* raw = component.get();
    Attach(std::move(component), type, phases);
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component, std::type_index type,
                        unsigned phases) {
    Component* c = component.get();
    c->gameObject_ = this;
    c->type_ = type;
    c->executionOrder_ = Runtime::ExecutionOrderOf(type);
    if (auto* b = dynamic_cast<Behaviour*>(c))
        b->phases_ = phases;
    components_.push_back(std::move(component));
    // Otherwise the component stays unawoken until WakeComponents reaches it.
    if (live_ && activeInHierarchy_ && !destroyed_) {
        // Set before Awake runs, so a hook that toggles the object cannot cause a second Awake.
        c->awoken_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(c))
            Runtime::Current().Register(*b);
        c->Awake();
        // Awake may have destroyed the component or deactivated the object, so both are tested
        // again.
        if (!c->isDestroyed() && activeInHierarchy_)
            c->OnActiveChanged(true);
    }
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value)
        return;
    activeSelf_ = value;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* parent = transform_->parent();
    bool now = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    if (destroyed_)
        now = false;
    // An unchanged result ends the descent: a child that is inactive by its own flag shields its
    // subtree from changes above.
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    if (live_) {
        if (now) {
            WakeComponents();
        } else {
            // Indexed because a hook may add components, and a growing vector would invalidate
            // iterators; the components themselves do not move.
            for (size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i].get();
                if (c->awoken_ && !c->destroyed_)
                    c->OnActiveChanged(false);
            }
        }
    }
    // Children follow; copy the list since hooks may re-parent.
    std::vector<Transform*> kids = transform_->children();
    for (Transform* k : kids) k->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::WakeComponents() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Tested on every pass, since an earlier component's hook may have deactivated the object.
        if (c->destroyed_ || !activeInHierarchy_)
            continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            if (auto* b = dynamic_cast<Behaviour*>(c))
                Runtime::Current().Register(*b);
            c->Awake();
        }
        if (!c->destroyed_ && activeInHierarchy_)
            c->OnActiveChanged(true);
    }
}

// Walks up to the root, putting each parent's name in front: C under B under A gives "A/B/C".
std::string GameObject::Path() const {
    std::string path = name();
    for (Transform* p = transform_->parent(); p; p = p->parent())
        path = p->gameObject()->name() + "/" + path;
    return path;
}

// ---- Component and Behaviour --------------------------------------------------------------

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::tag() const {
    return gameObject_->tag();
}

bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !isDestroyed() && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value)
        return;
    enabled_ = value;
    // Before Awake only the flag is stored; OnActiveChanged reads it when the component wakes.
    if (!awoken_)
        return;
    GameObject* go = gameObject();
    bool live = go && go->activeInHierarchy() && !isDestroyed();
    if (value && live && !enableCalled_) {
        // Set before the hook, so an OnEnable that disables its own behaviour still gets the
        // matching OnDisable.
        enableCalled_ = true;
        OnEnable();
    } else if (!value && enableCalled_) {
        // No test of live here: an OnEnable that ran is owed its OnDisable even if the object has
        // gone inactive.
        enableCalled_ = false;
        OnDisable();
    }
}

// Repeated notices are harmless, because enableCalled_ lets each hook through only when the other
// ran last.
void Behaviour::OnActiveChanged(bool nowActive) {
    if (nowActive) {
        if (enabled_ && !enableCalled_) {
            enableCalled_ = true;
            OnEnable();
        }
    } else {
        // Deactivating the object ends its routines, whether or not the behaviour is enabled.
        StopAllRoutines();
        if (enableCalled_) {
            enableCalled_ = false;
            OnDisable();
        }
    }
}

}  // namespace bb
