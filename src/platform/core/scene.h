// Scene and SceneManager: the objects of one loaded scene, and loading scenes by name or index.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"

namespace bb {

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    // Creates a game object under parent (or at the root). A live object runs its lifecycle hooks
    // as components are added; loaders build with live = false and call Activate when done.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr, bool live = true);
    // Makes a hierarchy assembled with live = false live: Awake and OnEnable, by execution order.
    static void Activate(GameObject& root);
    // The same for several hierarchies at once (a loaded scene): one execution order across all.
    static void Activate(const std::vector<GameObject*>& roots);

    // Look-ups among active objects (include inactive ones where asked).
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindIncludingInactive(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& go : objects_) {
            if (go->isDestroyed() || (!includeInactive && !go->activeInHierarchy()))
                continue;
            if (T* t = go->GetComponent<T>())
                return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& go : objects_) {
            if (go->isDestroyed() || (!includeInactive && !go->activeInHierarchy()))
                continue;
            for (T* t : go->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> rootObjects() const;
    int objectCount() const { return static_cast<int>(objects_.size()); }

private:
    friend class Runtime;
    friend class SceneManager;
    // Moves a root and its descendants into another scene.
    void MoveHierarchyTo(GameObject& root, Scene& other);
    void RemoveDestroyed();

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

class SceneManager {
public:
    // Fills a fresh scene; returns false (after logging why) when the scene cannot be built.
    using Builder = std::function<bool(Scene&)>;

    // Registers a scene; its build index is the order of registration. Re-registering a name
    // replaces its builder and keeps its index.
    int Register(std::string name, Builder builder);
    int sceneCountInBuildSettings() const { return static_cast<int>(entries_.size()); }
    int BuildIndexOf(std::string_view name) const;  // −1 when unknown
    std::string NameOf(int buildIndex) const;

    // Replaces the active scene at the start of the next frame. Unknown scenes are logged and
    // ignored. Returns whether the request was accepted.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    bool hasPendingLoad() const { return pending_ >= 0; }

    Scene& activeScene() { return *active_; }
    const Scene& activeScene() const { return *active_; }
    // Objects kept across loads live here.
    Scene& persistentScene() { return *persistent_; }
    void DontDestroyOnLoad(GameObject& go);

    // Look-ups across the active and the persistent scene.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if (T* t = active_->FindObjectOfType<T>(includeInactive))
            return t;
        return persistent_->FindObjectOfType<T>(includeInactive);
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out = active_->FindObjectsOfType<T>(includeInactive);
        for (T* t : persistent_->FindObjectsOfType<T>(includeInactive)) out.push_back(t);
        return out;
    }

    SceneManager();
    ~SceneManager();

private:
    friend class Runtime;
    struct Entry {
        std::string name;
        Builder builder;
    };
    std::vector<Entry> entries_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    int pending_ = -1;
};

}  // namespace bb
