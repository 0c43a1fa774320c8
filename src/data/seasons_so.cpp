/*
 * Treats the seasons' level lists as one run of levels numbered across season borders, and lends
 * each season's look to its levels on load. Levels and FirstLevelOf both count null entries, so
 * their indices agree.
 */
#include "data/seasons_so.h"

#include "data/level_so.h"
#include "platform/content/template.h"
#include "platform/reflect/type_registry.h"

std::vector<LevelSO*> SeasonsSO::Levels() const {
    std::vector<LevelSO*> out;
    for (const Season& s : seasons) out.insert(out.end(), s.levels.begin(), s.levels.end());
    return out;
}

// Zero-based index of the season's first level: with seasons of 3 and 4 levels, season 1 starts at
// 3. A negative season gives 0, one past the end the total count.
int SeasonsSO::FirstLevelOf(int season) const {
    int first = 0;
    for (int i = 0; i < season && i < static_cast<int>(seasons.size()); ++i)
        first += static_cast<int>(seasons[static_cast<size_t>(i)].levels.size());
    return first;
}

int SeasonsSO::LevelCountOf(int season) const {
    if (season < 0 || season >= static_cast<int>(seasons.size()))
        return 0;
    return static_cast<int>(seasons[static_cast<size_t>(season)].levels.size());
}

std::string SeasonsSO::RangeText(int season) const {
    const int first = FirstLevelOf(season) + 1;
    const int count = LevelCountOf(season);
    if (count <= 0)
        return "No levels yet";
    if (count == 1)
        return "Level " + std::to_string(first);
    // In that example season 1 has first 4 and count 4, giving "Levels 4-7".
    return "Levels " + std::to_string(first) + "-" + std::to_string(first + count - 1);
}

// A level's own template wins; only an unset one takes the season's look.
void SeasonsSO::OnLoaded() {
    for (Season& s : seasons)
        for (LevelSO* level : s.levels)
            if (level && !level->levelTemplate)
                level->levelTemplate = s.look;
}

void RegisterSeasonsSO(bb::TypeRegistry& registry) {
    registry.Record<Season>("Season")
        .Field("name", &Season::name)
        .Field("look", &Season::look)
        .Field("levels", &Season::levels)
        .Field("color", &Season::color)
        .Field("light", &Season::light);
    registry.Class<SeasonsSO, bb::DataAsset>("SeasonsSO").Field("seasons", &SeasonsSO::seasons);
}
