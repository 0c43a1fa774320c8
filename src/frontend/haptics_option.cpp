/*
 * Keeps one on/off setting in step in three places: the stored key, the `haptics` field and the
 * pair of buttons. Start and Toggle both end in UpdateButtons, which shows one button and hides
 * the other.
 */
#include "frontend/haptics_option.h"

#include "data/persistent_keys.h"
#include "platform/reflect/type_registry.h"

void HapticsOption::Start() {
    // The default goes in before the read, so a first launch reads 1; a stored value other than 1
    // counts as off.
    if (!keys::Has(keys::haptics))
        keys::Write(keys::haptics, 1);
    haptics = keys::Read(keys::haptics) == 1;
    UpdateButtons();
}

void HapticsOption::Toggle() {
    haptics = !haptics;
    keys::Write(keys::haptics, haptics ? 1 : 0);
    UpdateButtons();
}

void HapticsOption::UpdateButtons() {
    if (onButton)
        onButton->SetActive(haptics);
    if (offButton)
        offButton->SetActive(!haptics);
}

void RegisterHapticsOption(bb::TypeRegistry& r) {
    r.Class<HapticsOption, bb::Behaviour>("HapticsOption")
        .Field("onButton", &HapticsOption::onButton)
        .Field("offButton", &HapticsOption::offButton)
        .Field("haptics", &HapticsOption::haptics)
        .Operation("Toggle", &HapticsOption::Toggle)
        .Operation("UpdateButtons", &HapticsOption::UpdateButtons);
}
