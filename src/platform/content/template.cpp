#include "platform/content/template.h"

#include <functional>
#include <vector>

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
    if (go && parent) {
        go->transform()->SetLocalPosition(t->localPosition());
        go->transform()->SetLocalRotation(t->localRotation());
    }
    return go;
}

Result<GameObject*> CopyHierarchy(const GameObject& original, Scene& scene, Transform* parent) {
    CloneContext ctx;
    struct Pair {
        const GameObject* from;
        GameObject* to;
    };
    std::vector<Pair> pairs;
    std::string failure;
    std::function<GameObject*(const GameObject&, Transform*)> copy =
        [&](const GameObject& src, Transform* under) -> GameObject* {
        GameObject* dst = scene.CreateGameObject(src.name(), under, false);
        dst->SetTag(src.tag());
        dst->SetLayer(src.layer());
        dst->SetActive(src.activeSelf());
        const Transform* st = src.transform();
        Transform* dt = dst->transform();
        dt->SetLocalPosition(st->localPosition());
        dt->SetLocalRotation(st->localRotation());
        dt->SetLocalScale(st->localScale());
        ctx.map[&src] = dst;
        ctx.map[st] = dt;
        pairs.push_back({&src, dst});
        for (const auto& c : src.components()) {
            if (c->isDestroyed() || c.get() == st)
                continue;
            const ComponentCloner* cloner = Runtime::ClonerOf(c->type());
            if (!cloner) {
                if (failure.empty())
                    failure = "'" + src.Path() +
                              "' has a component of a type that cannot be copied (" +
                              c->type().name() + ")";
                continue;
            }
            Component* made = dst->AddComponent(cloner->create(), c->type(), cloner->phases);
            if (auto* sb = dynamic_cast<const Behaviour*>(c.get()))
                if (auto* db = dynamic_cast<Behaviour*>(made))
                    db->SetEnabled(sb->enabled());
            ctx.map[c.get()] = made;
        }
        for (Transform* child : st->children())
            if (!child->gameObject()->isDestroyed())
                copy(*child->gameObject(), dt);
        return dst;
    };
    GameObject* root = copy(original, parent);
    if (!failure.empty()) {
        Runtime::Current().DestroyImmediate(root);
        return Fail(failure);
    }
    for (const Pair& p : pairs) {
        for (const auto& c : p.from->components()) {
            auto it = ctx.map.find(c.get());
            if (it == ctx.map.end() || c.get() == p.from->transform())
                continue;
            if (const ComponentCloner* cloner = Runtime::ClonerOf(c->type()))
                if (cloner->copy)
                    cloner->copy(*c, *static_cast<Component*>(it->second), ctx);
        }
    }
    return root;
}

}  // namespace bb
