// Runtime: owns the scenes, the systems and the frame loop; Tick(realDelta) runs one frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace bb {

class RoutineScheduler;
class TimerService;
class TweenRunner;

// An engine service plugged into the frame loop (physics, navigation, input, audio, rendering).
class System {
public:
    virtual ~System() = default;
    virtual void BeginFrame() {}                     // 1. input edges
    virtual void FixedStep(float /*fixedDelta*/) {}  // 4. after FixedUpdate of behaviours
    virtual void Frame(float /*deltaTime*/) {}       // 5. after Update of behaviours
    virtual void LateFrame() {}                      // 7. after LateUpdate (rendering)
    virtual void EndOfFrame() {}                     // 7. after end-of-frame waits
    virtual void SceneUnloading(Scene& /*scene*/) {}
    virtual void SceneLoaded(Scene& /*scene*/) {}
};

// Copies components when a game object is instantiated from another one.
struct CloneContext {
    std::unordered_map<const Object*, Object*> map;  // original → copy, for the whole hierarchy
    template <typename T>
    T* Remap(T* original) const {
        if (!original)
            return nullptr;
        auto it = map.find(original);
        return it == map.end() ? original : static_cast<T*>(it->second);
    }
};
struct ComponentCloner {
    std::function<std::unique_ptr<Component>()> create;
    std::function<void(const Component& from, Component& to, const CloneContext&)> copy;
    unsigned phases = 0;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of this process (the last one constructed and not yet destroyed).
    static Runtime& Current();
    static bool HasCurrent();

    void Tick(float realDelta);
    void AddSystem(System* system);  // not owned; must outlive the runtime or be removed
    void RemoveSystem(System* system);
    template <typename T>
    T* GetSystem() const {
        for (System* s : systems_)
            if (auto* t = dynamic_cast<T*>(s))
                return t;
        return nullptr;
    }

    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return *routines_; }
    TimerService& timers() { return *timers_; }
    TweenRunner& tweens() { return *tweens_; }

    // Application focus and quit, forwarded to every live behaviour.
    void ApplicationPause(bool paused);
    void ApplicationQuit();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Destroys at the end of this frame, or once `delay` seconds of scaled time have passed.
    void Destroy(GameObject* go, float delay = 0.f);
    void Destroy(Component* component, float delay = 0.f);
    // Destroys at once (hooks run now). Avoid inside iteration of the same objects.
    void DestroyImmediate(GameObject* go);
    void DestroyImmediate(Component* component);

    // Copies a game object and its whole hierarchy into the active scene (or under parent).
    GameObject* Instantiate(const GameObject& original, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

    // Per-type execution order (lower first; default 0) for Awake at load, Start and the ticks.
    static void SetExecutionOrder(std::type_index type, int order);
    template <typename T>
    static void SetExecutionOrder(int order) {
        SetExecutionOrder(typeid(T), order);
    }
    static int ExecutionOrderOf(std::type_index type);
    // How components of a type are copied by Instantiate (the type registry fills this in).
    static void SetCloner(std::type_index type, ComponentCloner cloner);
    static const ComponentCloner* ClonerOf(std::type_index type);

    std::int64_t frame() const { return Time::frameCount(); }
    int liveBehaviourCount() const;

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Scene;
    friend class SceneManager;
    struct Entry {
        int order;
        std::uint64_t seq;
        Behaviour* behaviour;
    };
    struct PhaseList {
        std::vector<Entry> entries;
        std::vector<Entry> pending;  // added while iterating
        bool iterating = false;
        bool hasHoles = false;
        void Add(const Entry& e);
        void Remove(const Behaviour* b, int order, std::uint64_t seq);
        void Settle();
    };
    struct PendingDestroy {
        Object* target;
        std::shared_ptr<Lifeline> life;
        double due;  // scaled time
    };

    // Called by game objects as components wake up, change state and go away.
    void Register(Behaviour& b);
    void Unregister(Behaviour& b);
    void ComponentWillDestroy(Component& c);

    void ProcessSceneLoad();
    void RunStartPass();
    void RunPhase(PhaseList& list, void (Behaviour::*hook)());
    void RunFixedSteps();
    void ProcessDestroys();
    void DestroyGameObjectNow(GameObject& go);
    void DestroyComponentNow(Component& c);

    SceneManager scenes_;
    std::vector<System*> systems_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TimerService> timers_;
    std::unique_ptr<TweenRunner> tweens_;
    PhaseList update_, fixedUpdate_, lateUpdate_;
    std::vector<Entry> startQueue_;
    std::vector<Entry> starting_;  // the start pass in progress
    std::vector<Behaviour*> all_;  // every registered behaviour (pause and quit hooks)
    std::vector<PendingDestroy> destroyQueue_;
    std::uint64_t nextSeq_ = 1;
    bool quitRequested_ = false;
    Runtime* previous_ = nullptr;
};

// Shorthands for game code: they act on the current runtime.
inline void Destroy(GameObject* go, float delay = 0.f) {
    Runtime::Current().Destroy(go, delay);
}
inline void Destroy(Component* c, float delay = 0.f) {
    Runtime::Current().Destroy(c, delay);
}
inline void DontDestroyOnLoad(GameObject& go) {
    Runtime::Current().scenes().DontDestroyOnLoad(go);
}
inline GameObject* Instantiate(const GameObject& original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent = nullptr) {
    return Runtime::Current().Instantiate(original, position, rotation, parent);
}
inline GameObject* FindGameObject(std::string_view nameOrPath) {
    return Runtime::Current().scenes().Find(nameOrPath);
}
inline GameObject* FindWithTag(std::string_view tag) {
    return Runtime::Current().scenes().FindWithTag(tag);
}
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    return Runtime::Current().scenes().FindObjectOfType<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Runtime::Current().scenes().FindObjectsOfType<T>(includeInactive);
}
// The active scene of the current runtime.
inline Scene& ActiveScene() {
    return Runtime::Current().scenes().activeScene();
}

}  // namespace bb
