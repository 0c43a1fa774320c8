/*
 * Tests an object and its ancestors against the declared widgets.
 */
#include "platform/ui/intended_overlap.h"

#include "platform/core/transform.h"

namespace bb {

bool IntendedOverlap::Covers(const GameObject& other) const {
    if (with.empty())
        return true;
    // Climbing parents makes a listed widget cover its descendants; null references match nothing.
    for (const Transform* t = other.transform(); t; t = t->parent())
        for (const Ref<GameObject>& w : with)
            if (w && w.get() == t->gameObject())
                return true;
    return false;
}

}  // namespace bb
