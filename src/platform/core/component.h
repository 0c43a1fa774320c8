// Component and Behaviour: what game objects are made of, and the lifecycle hooks of game code.
#pragma once

#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/object.h"

namespace bb {

class GameObject;
class Transform;
class Routine;
class RoutineHandle;

// Phases a behaviour type takes part in; worked out from what the type overrides.
enum PhaseBits : unsigned {
    kPhaseUpdate = 1u << 0,
    kPhaseFixedUpdate = 1u << 1,
    kPhaseLateUpdate = 1u << 2,
};

class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    std::type_index type() const { return type_; }
    int executionOrder() const { return executionOrder_; }
    bool isDestroyed() const { return destroyed_; }

    // Lifecycle hooks every component receives (Behaviour adds the enable state and the rest).
    virtual void Awake() {}
    virtual void OnDestroy() {}

protected:
    Component() = default;
    // Called when the component's effective state (active in hierarchy and enabled) may change.
    virtual void OnActiveChanged(bool /*nowActive*/) {}

private:
    friend class GameObject;
    friend class Runtime;
    friend class Behaviour;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    std::type_index type_ = typeid(Component);
    int executionOrder_ = 0;
    std::uint64_t seq_ = 0;  // creation order
    bool awoken_ = false;
    bool destroyed_ = false;
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    // Timed routines owned by this behaviour (ended when its object is destroyed or deactivated).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Lifecycle hooks.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    // Contact hooks live with physics (platform/physics/contact_listener.h).
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Runtime;
    friend class GameObject;
    void OnActiveChanged(bool nowActive) final;
    bool enabled_ = true;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    unsigned phases_ = 0;
};

// Which phases T overrides (used when a component of type T is attached).
template <typename T>
unsigned PhasesOf() {
    unsigned bits = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        if (!std::is_same_v<decltype(&T::Update), decltype(&Behaviour::Update)>)
            bits |= kPhaseUpdate;
        if (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Behaviour::FixedUpdate)>)
            bits |= kPhaseFixedUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Behaviour::LateUpdate)>)
            bits |= kPhaseLateUpdate;
    }
    return bits;
}

}  // namespace bb
