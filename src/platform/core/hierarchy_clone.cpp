/*
 * Copies a hierarchy in two passes that share one map from originals to their copies. The first
 * pass walks the tree, creates each object with its components and fills the map; the second
 * copies component fields. The order matters: a field may refer to an object that comes later in
 * the tree, and it can be remapped only once that object's copy is in the map.
 */
#include "platform/core/hierarchy_clone.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace bb {

namespace {

struct Cloning {
    Scene& scene;
    const UncopyableComponent& uncopyable;
    CloneContext ctx;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;  // original, copy

    // The objects and their components, fields left at their defaults.
    GameObject* CopyObjects(const GameObject& src, Transform* under) {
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
        // Transforms are mapped too, so that fields referring to one can be pointed at its copy.
        ctx.map[st] = dt;
        pairs.emplace_back(&src, dst);
        for (const auto& c : src.components()) {
            // The new object already has its own transform, whose pose was set above, so adding
            // another would duplicate it.
            if (c->isDestroyed() || c.get() == st)
                continue;
            const ComponentCloner* cloner = Runtime::ClonerOf(c->type());
            if (!cloner) {
                if (uncopyable)
                    uncopyable(src, *c);
                // No map entry is made, which is also what makes CopyFields pass over this
                // component.
                continue;
            }
            Component* made = dst->AddComponent(cloner->create(), c->type(), cloner->phases);
            // The enabled flag belongs to Behaviour, so components of other kinds have nothing to
            // carry over here.
            if (auto* sb = dynamic_cast<const Behaviour*>(c.get()))
                if (auto* db = dynamic_cast<Behaviour*>(made))
                    db->SetEnabled(sb->enabled());
            ctx.map[c.get()] = made;
        }
        // A destroyed child is left out together with everything below it.
        for (Transform* child : st->children())
            if (!child->gameObject()->isDestroyed())
                CopyObjects(*child->gameObject(), dt);
        return dst;
    }

    // The fields, once every object of the copy exists (so references can be remapped).
    void CopyFields() {
        for (const auto& [from, to] : pairs) {
            for (const auto& c : from->components()) {
                // Destroyed and uncopyable components were never mapped, so a failed lookup
                // filters out both.
                auto it = ctx.map.find(c.get());
                if (it == ctx.map.end() || c.get() == from->transform())
                    continue;
                if (const ComponentCloner* cloner = Runtime::ClonerOf(c->type()))
                    if (cloner->copy)
                        cloner->copy(*c, *static_cast<Component*>(it->second), ctx);
            }
        }
    }
};

}  // namespace

GameObject* CloneHierarchy(const GameObject& original, Scene& scene, Transform* parent,
                           const UncopyableComponent& uncopyable) {
    Cloning cloning{scene, uncopyable, {}, {}};
    GameObject* root = cloning.CopyObjects(original, parent);
    cloning.CopyFields();
    return root;
}

}  // namespace bb
