// SeasonsSO: the game's seasons and their levels, in play order — the one level list every screen
// reads (the play scene, the level cards, the farm's totals, the main menu's season panels).
#pragma once

#include <string>
#include <vector>

#include "platform/core/data_asset.h"
#include "platform/core/math.h"

namespace bb {
class Template;
class TypeRegistry;
}  // namespace bb

class LevelSO;

// One season: its name, its scenery and its levels in order. A plain record inside SeasonsSO.
struct Season {
    std::string name;
    bb::Template* look = nullptr;  // scenery of its levels (a level's own levelTemplate wins)
    std::vector<LevelSO*> levels;
    bb::Color color{1.f, 1.f, 1.f, 1.f};  // its level cards' farm picture
    bb::Color light{1.f, 1.f, 1.f, 1.f};  // the band behind its cards
};

class SeasonsSO : public bb::DataAsset {
public:
    std::vector<Season> seasons;

    // Every level of every season, in order: level ids are indexes into this list.
    std::vector<LevelSO*> Levels() const;
    // The level id of the season's first level, and how many levels it has.
    int FirstLevelOf(int season) const;
    int LevelCountOf(int season) const;
    // "Levels 1-4" (numbers from 1, as the player counts them; "Level 5" for a season of one).
    std::string RangeText(int season) const;

    // Gives each level without a scenery of its own its season's look.
    void OnLoaded() override;
};

void RegisterSeasonsSO(bb::TypeRegistry& registry);
