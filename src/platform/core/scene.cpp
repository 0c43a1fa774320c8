/*
 * Keeps each scene's game objects in a flat owning list, while parent and child links live in the
 * transforms as plain pointers. Objects can be built non-live; Activate then walks their
 * hierarchies, settles activity and wakes components in one ordered pass. Look-ups scan the flat
 * list and skip objects flagged destroyed, which stay there until RemoveDestroyed frees them. The
 * manager searches its active scene before its persistent one, records load requests in pending_,
 * and moves hierarchies between scenes by handing over ownership, so object addresses stay valid.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace bb {

Scene::~Scene() = default;

GameObject* Scene::CreateGameObject(std::string name, Transform* parent, bool live) {
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject* go = owned.get();
    go->scene_ = this;
    objects_.push_back(std::move(owned));
    if (parent) {
        // Passing false keeps the default local pose, so the new object starts exactly at its
        // parent's pose.
        go->transform()->SetParent(parent, false);
        // A child of a non-live parent is non-live whatever the caller asked for. Activate stops
        // at live objects, so a live one inside an unfinished hierarchy would be left out together
        // with everything below it.
        if (!parent->gameObject()->live_)
            live = false;
    }
    Transform* p = go->transform()->parent();
    go->activeInHierarchy_ = go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    go->live_ = live;
    return go;
}

void Scene::Activate(GameObject& root) {
    Activate(std::vector<GameObject*>{&root});
}

void Scene::Activate(const std::vector<GameObject*>& roots) {
    // Gather the hierarchies, mark them live, then wake their components by execution order.
    std::vector<GameObject*> all;
    // Filling the stack in reverse gives a parent-first, left-to-right walk: root R with children
    // A and B, where A has child A1, is gathered as R, A, A1, B.
    std::vector<Transform*> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back((*it)->transform());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* go = t->gameObject();
        // Skipping an object here skips its whole subtree, because its children are not pushed.
        if (go->live_ || go->destroyed_)
            continue;
        all.push_back(go);
        const auto& kids = t->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    struct Item {
        Component* c;
        size_t index;
    };
    // Activity is settled top-down before any hook runs (parents come before children here).
    for (GameObject* go : all) {
        Transform* p = go->transform()->parent();
        go->activeInHierarchy_ =
            go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_) && !go->destroyed_;
    }
    std::vector<Item> items;
    for (GameObject* go : all) {
        // Set for the whole batch before any hook runs, so a hook that creates a live child under
        // one of these objects does not have it turned non-live by CreateGameObject.
        go->live_ = true;
        for (const auto& c : go->components_)
            if (!c->awoken_)
                items.push_back({c.get(), items.size()});
    }
    // Stability keeps hierarchy order among equal values: components gathered with orders 0, -5, 0
    // wake as second, first, third.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.c->executionOrder_ < b.c->executionOrder_;
    });
    // Components are kept alive by their objects; a hook may destroy or deactivate others, so
    // check each one's state right before waking it.
    std::vector<std::shared_ptr<Lifeline>> lives;
    lives.reserve(items.size());
    for (const Item& it : items) lives.push_back(it.c->lifeline());
    for (size_t i = 0; i < items.size(); ++i) {
        // The shared lifeline outlasts its component, so it has to be read before the raw pointer
        // in items is touched.
        if (!lives[i]->target)
            continue;
        Component* c = items[i].c;
        GameObject* go = c->gameObject();
        // A component on an inactive object stays un-awoken here, and a repeated Activate passes
        // over it because its object is already live.
        if (c->destroyed_ || c->awoken_ || !go->activeInHierarchy_)
            continue;
        // Set ahead of the hook, so code reached from Awake already sees the component as awoken.
        // The flag also lets a root listed twice wake its components once.
        c->awoken_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(c))
            Runtime::Current().Register(*b);
        c->Awake();
        // Awake may have destroyed this component or switched its object off, so the state is
        // tested again before the component is told it is active.
        if (lives[i]->target && !c->destroyed_ && go->activeInHierarchy_)
            c->OnActiveChanged(true);
    }
}

namespace {
bool IsPath(std::string_view s) {
    return s.find('/') != std::string_view::npos;
}

// Scans in list order and returns the first match. "UI/Panel" may start at an object named UI at
// any depth, while "/UI/Panel" accepts only a UI without a parent.
GameObject* FindIn(const std::vector<std::unique_ptr<GameObject>>& objects,
                   std::string_view nameOrPath, bool includeInactive) {
    if (nameOrPath.empty())
        return nullptr;
    bool rooted = nameOrPath.front() == '/';
    if (rooted)
        nameOrPath.remove_prefix(1);
    if (IsPath(nameOrPath)) {
        size_t slash = nameOrPath.find('/');
        std::string_view first = nameOrPath.substr(0, slash);
        std::string_view rest = nameOrPath.substr(slash + 1);
        for (const auto& go : objects) {
            if (go->isDestroyed() || go->name() != first)
                continue;
            if (rooted && go->transform()->parent())
                continue;
            // A candidate without a usable descendant does not end the search, since a later
            // object with the same first name may still supply the path. For "UI/" the rest is
            // empty and Transform::Find returns the UI object itself.
            if (Transform* t = go->transform()->Find(rest)) {
                if (includeInactive || t->gameObject()->activeInHierarchy())
                    return t->gameObject();
            }
        }
        return nullptr;
    }
    for (const auto& go : objects) {
        if (go->isDestroyed() || go->name() != nameOrPath)
            continue;
        // An inactive namesake is passed over, so an active object later in the list can still be
        // found.
        if (includeInactive || go->activeInHierarchy())
            return go.get();
    }
    return nullptr;
}
}  // namespace

GameObject* Scene::Find(std::string_view nameOrPath) const {
    return FindIn(objects_, nameOrPath, false);
}

GameObject* Scene::FindIncludingInactive(std::string_view nameOrPath) const {
    return FindIn(objects_, nameOrPath, true);
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& go : objects_)
        if (!go->isDestroyed() && go->activeInHierarchy() && go->tag() == tag)
            return go.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (!go->isDestroyed() && go->activeInHierarchy() && go->tag() == tag)
            out.push_back(go.get());
    return out;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    // Inactive roots are included, unlike in the tag look-ups.
    for (const auto& go : objects_)
        if (!go->isDestroyed() && !go->transform()->parent())
            out.push_back(go.get());
    return out;
}

// The hierarchy is collected before anything moves. The other scene must be a different one,
// because appending to the list being searched could invalidate the iterator. A root R with
// children A and B arrives as R, B, A, which then decides look-up order there.
void Scene::MoveHierarchyTo(GameObject& root, Scene& other) {
    std::vector<GameObject*> members;
    std::vector<Transform*> stack{root.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        members.push_back(t->gameObject());
        for (Transform* c : t->children()) stack.push_back(c);
    }
    for (GameObject* go : members) {
        auto it = std::find_if(objects_.begin(), objects_.end(),
                               [go](const auto& p) { return p.get() == go; });
        if (it == objects_.end())
            continue;
        go->scene_ = &other;
        // Moving the pointer leaves a null slot behind. It is erased at once, as the look-ups
        // dereference every element without a check.
        other.objects_.push_back(std::move(*it));
        objects_.erase(it);
    }
}

void Scene::RemoveDestroyed() {
    // Erasing the owning pointers deletes the objects, so raw pointers to them must no longer be
    // used afterwards.
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const auto& go) { return go->isDestroyed(); }),
                   objects_.end());
}

// ---- SceneManager ---------------------------------------------------------------------------

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("Untitled", -1)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

SceneManager::~SceneManager() = default;

int SceneManager::Register(std::string name, Builder builder) {
    // Entries are overwritten in place or appended, never reordered here, so indexes already
    // handed out or stored in pending_ keep naming the same scene.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) {
            entries_[i].builder = std::move(builder);
            return static_cast<int>(i);
        }
    }
    entries_.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(entries_.size() - 1);
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::string SceneManager::NameOf(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings())
        return {};
    return entries_[static_cast<size_t>(buildIndex)].name;
}

bool SceneManager::LoadScene(std::string_view name) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + std::string(name) + "' is not registered; nothing loaded");
        return false;
    }
    // A later accepted request overwrites this one; a rejected request returns earlier and leaves
    // it standing.
    pending_ = index;
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("No scene has build index " + std::to_string(buildIndex) + "; nothing loaded");
        return false;
    }
    pending_ = buildIndex;
    return true;
}

void SceneManager::DontDestroyOnLoad(GameObject& go) {
    // The whole hierarchy moves even when a child is passed, so parent and child do not end up in
    // different scenes.
    GameObject* root = go.transform()->root()->gameObject();
    if (root->scene() == persistent_.get())
        return;
    if (Scene* from = root->scene())
        from->MoveHierarchyTo(*root, *persistent_);
}

GameObject* SceneManager::Find(std::string_view nameOrPath) const {
    // With the same name in both scenes, the active scene's object wins.
    if (GameObject* go = active_->Find(nameOrPath))
        return go;
    return persistent_->Find(nameOrPath);
}

GameObject* SceneManager::FindWithTag(std::string_view tag) const {
    if (GameObject* go = active_->FindWithTag(tag))
        return go;
    return persistent_->FindWithTag(tag);
}

std::vector<GameObject*> SceneManager::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out = active_->FindGameObjectsWithTag(tag);
    for (GameObject* go : persistent_->FindGameObjectsWithTag(tag)) out.push_back(go);
    return out;
}

}  // namespace bb
