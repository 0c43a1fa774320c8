// IntendedOverlap: marks a widget that is meant to lie over (or under) others, so a layout check
// does not count it as one widget covering another (a badge on a button, a bar behind a row).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace bb {

class IntendedOverlap : public Component {
public:
    // The widgets (with everything inside them) this one may overlap; empty: any widget.
    std::vector<Ref<GameObject>> with;

    // Whether this declaration covers overlapping `other`.
    bool Covers(const GameObject& other) const;
};

}  // namespace bb
