// SeasonPanels: gives the main menu one season panel per season of the level list, with the
// season's name and its "Levels N-M".
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

class MainMenu;
class SeasonsSO;
namespace bb {
class TypeRegistry;
}

// On creation: panel i shows season i (its "Title" and "Levels" children's texts). A list with
// more seasons than the menu has panels gets copies of the last panel; panels without a season
// are hidden and leave the paging.
class SeasonPanels : public bb::Behaviour {
public:
    SeasonsSO* seasons = nullptr;
    bb::Ref<MainMenu> menu;
    std::string titleChild = "Title";
    std::string rangeChild = "Levels";

    void Awake() override;
};

void RegisterSeasonPanels(bb::TypeRegistry& registry);
