// The Haptics switch of the settings panel: short buzzes on hits, losses and wins on or off,
// remembered under "haptics" (created on when absent) and shown by which of its two buttons is up.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace bb {
class TypeRegistry;
}

class HapticsOption : public bb::Behaviour {
public:
    bb::Ref<bb::GameObject> onButton;   // shown while haptics are on (a press turns them off)
    bb::Ref<bb::GameObject> offButton;  // shown while they are off
    bool haptics = true;

    void Start() override;
    // Flips the setting, stores it and shows the other button.
    void Toggle();
    void UpdateButtons();
};

void RegisterHapticsOption(bb::TypeRegistry& registry);
