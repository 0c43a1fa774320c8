/*
 * Makes the menu's own panel vector as long as the season list, so that panel and season share one
 * index. Awake edits that vector in place: it grows it, hides and cuts the surplus, and only then
 * writes the texts. The page index and the menu's display come last, because they depend on the
 * final length.
 */
#include "frontend/season_panels.h"
#include <algorithm>

#include "data/seasons_so.h"
#include "frontend/main_menu.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/text.h"

namespace {
void SetChildText(bb::GameObject& panel, const std::string& child, const std::string& value) {
    if (bb::Transform* t = panel.transform()->Find(child))
        if (auto* text = t->gameObject()->GetComponent<bb::Text>())
            text->SetText(value);
}
}  // namespace

void SeasonPanels::Awake() {
    if (!seasons || !menu)
        return;
    std::vector<bb::Ref<bb::GameObject>>& panels = menu->seasonPanels;
    const size_t wanted = seasons->seasons.size();
    // The last panel is the pattern for every copy, so without it the menu is left as it was.
    if (panels.empty() || !panels.back()) {
        bb::Log::Error("SeasonPanels: the main menu has no season panel to show " +
                       std::to_string(wanted) + " seasons with");
        return;
    }
    while (panels.size() < wanted) {
        // `last` refers to the object, not to the vector's slot, so it stays valid when push_back
        // moves the storage.
        bb::GameObject& last = *panels.back();
        panels.push_back(bb::Runtime::Current().Instantiate(last, last.transform()->parent()));
    }
    // Hiding has to come before the resize, which drops the references to the surplus panels.
    for (size_t i = wanted; i < panels.size(); ++i)
        if (panels[i])
            panels[i]->SetActive(false);
    panels.resize(wanted);
    for (size_t i = 0; i < wanted; ++i) {
        if (!panels[i])
            continue;
        SetChildText(*panels[i], titleChild, seasons->seasons[i].name);
        SetChildText(*panels[i], rangeChild, seasons->RangeText(static_cast<int>(i)));
    }
    // Keeps the page within the new length: with 3 seasons, an index of 5 becomes 2.
    menu->index = std::min(menu->index, static_cast<int>(wanted) - 1);
    menu->UpdateUI();
}

void RegisterSeasonPanels(bb::TypeRegistry& r) {
    r.Class<SeasonPanels, bb::Behaviour>("SeasonPanels")
        .Field("seasons", &SeasonPanels::seasons)
        .Field("menu", &SeasonPanels::menu)
        .Field("titleChild", &SeasonPanels::titleChild)
        .Field("rangeChild", &SeasonPanels::rangeChild);
}
