/*
 * Reads levels from colour maps in which each pixel is one cell and its colour selects templates
 * through colorMappings. LevelGenerator builds the GameManager's current level: Start resets the
 * level's counters, checks the limits, and then GenerateLevel passes each pixel of both layers to
 * GenerateObject, which places objects and counts them. UIManager walks the same kind of maps for
 * its whole level list but places nothing, only recounting chicks. Both write chickCount into the
 * level records themselves, so the counters must be zeroed before a walk. ColorsMatch is the
 * single matching rule behind building, counting and limit checks, which keeps their results
 * comparable.
 */
#include "level/level_generator.h"

#include <string>

#include "data/currency_so.h"
#include "data/level_so.h"
#include "data/persistent_keys.h"
#include "data/seasons_so.h"
#include "level/game_manager.h"
#include "platform/content/template.h"
#include "platform/content/texture.h"
#include "platform/core/log.h"
#include "platform/core/number_format.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/sprite.h"
#include "player/player_controller.h"

bb::Ref<LevelGenerator> LevelGenerator::instance;
bb::Ref<UIManager> UIManager::instance;

namespace {

// A channel value on the 0–100 grid: c × 100 in single precision, halves to the even integer.
int Grid(float c) {
    // The grid absorbs small differences between stored colours: 127/255 and 128/255 scale to
    // about 49.8 and 50.2, and both become 50. On exact halves, 0.125 gives 12.5 and so 12, while
    // 0.375 gives 37.5 and so 38.
    const float scaled = c * 100.f;
    return bb::numfmt::RoundHalfEvenToInt(static_cast<double>(scaled));
}

std::string VectorText(const bb::Vector3& v) {
    return "(" + bb::numfmt::General(v.x) + ", " + bb::numfmt::General(v.y) + ", " +
           bb::numfmt::General(v.z) + ")";
}

std::string ColorText(const bb::Color& c) {
    return "RGBA(" + bb::numfmt::General(c.r) + ", " + bb::numfmt::General(c.g) + ", " +
           bb::numfmt::General(c.b) + ", " + bb::numfmt::General(c.a) + ")";
}

bool HasTag(const bb::Template* t, std::string_view tag) {
    return t && t->root() && t->root()->CompareTag(tag);
}

}  // namespace

// Alpha gets no tolerance: a fully transparent pixel matches only a mapping whose alpha is also 0,
// whatever its other channels hold.
bool ColorsMatch(const bb::Color& pixel, const bb::Color& mapping) {
    return Grid(pixel.r) == Grid(mapping.r) && Grid(pixel.g) == Grid(mapping.g) &&
           Grid(pixel.b) == Grid(mapping.b) && pixel.a == mapping.a;
}

bb::Result<> CheckLevelLimits(const LevelSO& level, const std::vector<ColorToTemplate>& mappings) {
    // One total for both layers, so 6000 objects on the map and 5000 on the top layer are refused
    // together although each would pass alone.
    long long placed = 0;
    for (const auto& [texture, name] :
         {std::pair<const bb::Texture*, const char*>{level.map, "map"},
          {level.topLayer, "top layer"}}) {
        if (!texture)
            continue;
        // Widened before multiplying, because 65536 × 65536 would overflow a 32-bit int. The size
        // test comes before the pixel loops, so an oversized layer is turned down without being
        // scanned.
        const long long cells = static_cast<long long>(texture->width()) * texture->height();
        if (cells > kMaxMapCells)
            return bb::Error{"the " + std::string(name) + " is " +
                             std::to_string(texture->width()) + " × " +
                             std::to_string(texture->height()) + " = " + std::to_string(cells) +
                             " cells; a level layer may have at most " +
                             std::to_string(kMaxMapCells) + " (256 × 256)"};
        for (int x = 0; x < texture->width(); ++x)
            for (int z = 0; z < texture->height(); ++z) {
                // Each matching mapping counts, not just the first, because GenerateObject acts on
                // all of them. A pixel matched by two usable mappings adds 2. A player cell counts
                // too, though it only moves the existing player.
                const bb::Color p = texture->GetPixel(x, z);
                for (const ColorToTemplate& m : mappings)
                    if (m.template_ && m.template_->root() && ColorsMatch(p, m.color))
                        ++placed;
            }
    }
    // Exactly kMaxPlacedObjects still passes.
    if (placed > kMaxPlacedObjects)
        return bb::Error{"the maps would place " + std::to_string(placed) +
                         " objects; a level may place at most " +
                         std::to_string(kMaxPlacedObjects)};
    return {};
}

// ---- LevelGenerator -------------------------------------------------------------------------

void LevelGenerator::Awake() {
    instance = this;
}

void LevelGenerator::Start() {
    GameManager* gm = GameManager::instance.get();
    LevelSO* level = gm ? gm->CurrentLevel() : nullptr;
    if (!level) {
        bb::Log::Error("LevelGenerator: no current level to build");
        return;
    }
    map = level->map;
    topLayer = level->topLayer;
    // GenerateObject adds to these counters in the level record, which would otherwise carry over
    // the numbers of an earlier build. They are cleared before the limit check, so a refused level
    // is left with zeros.
    level->eggCount = 0;
    level->chickCount = 0;
    if (bb::Result<> fits = CheckLevelLimits(*level, colorMappings); !fits) {
        bb::Log::Error("LevelGenerator: the level is not built: " + fits.error());
        return;
    }
    GenerateLevel();
}

// Also registered as an operation. The counter reset and the limit check live in Start, so a
// direct call runs without them, on whatever map and topLayer hold.
void LevelGenerator::GenerateLevel() {
    if (!map) {
        bb::Log::Error("LevelGenerator: the current level has no map");
        return;
    }
    // The last cell's index is one less than the pixel count: 10 columns with a width of 1.5 put
    // the far edge at 9 × 1.5 = 13.5.
    const float w = static_cast<float>(map->width() - 1);
    const float h = static_cast<float>(map->height() - 1);
    bb::Log::Debug("Bottom Left = " + VectorText({0.f, width * 1.5f, 0.f}));
    bb::Log::Debug("Top Right = " + VectorText({width * w, width * 1.5f, width * h}));
    b = width * w;
    l = width * h;
    for (const ColorToTemplate& m : colorMappings) bb::Log::Debug(ColorText(m.color));
    // The main map goes first, so where both layers hold a player or portal cell, the top layer's
    // has the last word on the player's position and on gm->portal.
    for (int x = 0; x < map->width(); ++x)
        for (int z = 0; z < map->height(); ++z) GenerateObject(x, z, map);
    if (topLayer)
        for (int x = 0; x < topLayer->width(); ++x)
            for (int z = 0; z < topLayer->height(); ++z) GenerateObject(x, z, topLayer);
}

void LevelGenerator::GenerateObject(int x, int z, bb::Texture* texture) {
    const bb::Color p = texture->GetPixel(x, z);
    // Affects logging only; a black or transparent pixel still goes through the mappings below.
    if (p.a != 0.f && !(p.r == 0.f && p.g == 0.f && p.b == 0.f))
        bb::Log::Debug(ColorText(p));
    GameManager* gm = GameManager::instance.get();
    LevelSO* level = gm ? gm->CurrentLevel() : nullptr;
    // There is no break after a match, so several mappings of one colour all place their object in
    // the same cell. CheckLevelLimits relies on the same rule and must change along with it.
    for (const ColorToTemplate& m : colorMappings) {
        if (!ColorsMatch(p, m.color) || !m.template_ || !m.template_->root())
            continue;
        const bb::GameObject* proto = m.template_->root();
        // Objects tagged "coin" are what eggCount counts.
        if (level && proto->CompareTag("coin"))
            level->eggCount += 1;
        if (level && proto->CompareTag("chick"))
            level->chickCount += 1;
        // The pixel supplies x and z, the template its own height: pixel (3, 2) with a width of
        // 1.5 lands at (4.5, template height, 3).
        const bb::Vector3 cell{width * static_cast<float>(x), proto->transform()->position().y,
                               width * static_cast<float>(z)};
        // The player is not instantiated: the existing one is moved to the cell and its rotation
        // reset. Without a player the cell stays empty.
        if (proto->CompareTag("Player")) {
            if (PlayerController* player = PlayerController::userPlayer.get())
                player->transform()->SetPositionAndRotation(cell, bb::Identity());
        } else if (proto->CompareTag("Portal")) {
            // The GameManager is handed the placed object, not the template; a further portal cell
            // would replace the reference.
            bb::GameObject* placed = m.template_->Instantiate(cell, proto->transform()->rotation());
            if (gm)
                gm->portal = placed;
        } else {
            m.template_->Instantiate(cell, proto->transform()->rotation());
        }
    }
}

// ---- UIManager ------------------------------------------------------------------------------

void UIManager::Awake() {
    // A list given directly wins; the seasons list only fills an empty one.
    if (seasons && Levels.empty())
        Levels = seasons->Levels();
    instance = this;
}

void UIManager::Start() {
    for (size_t i = 0; i < Levels.size(); ++i) {
        // Empty entries are skipped but keep their place, so the id passed on stays the index in
        // Levels.
        if (!Levels[i])
            continue;
        map = Levels[i]->map;
        topLayer = Levels[i]->topLayer;
        // The recount adds to this field; without the reset, a level with 5 chicks would show 10
        // after a second pass.
        Levels[i]->chickCount = 0;
        GenerateLevel(static_cast<int>(i));
    }
}

// Walks the map and topLayer members, not those of Levels[id], so the caller must set them to that
// level's layers first. Either layer may be null; unlike LevelGenerator, a level without a main
// map still has its top layer counted.
void UIManager::GenerateLevel(int id) {
    if (map)
        for (int x = 0; x < map->width(); ++x)
            for (int z = 0; z < map->height(); ++z) GenerateObject(x, z, map, id);
    if (topLayer)
        for (int x = 0; x < topLayer->width(); ++x)
            for (int z = 0; z < topLayer->height(); ++z) GenerateObject(x, z, topLayer, id);
}

void UIManager::GenerateObject(int x, int z, bb::Texture* texture, int id) {
    if (id < 0 || id >= static_cast<int>(Levels.size()) || !Levels[static_cast<size_t>(id)])
        return;
    const bb::Color p = texture->GetPixel(x, z);
    // Counts once per matching mapping, as LevelGenerator does when it places chicks, so the two
    // totals agree for the same mappings.
    for (const ColorToTemplate& m : colorMappings)
        if (ColorsMatch(p, m.color) && HasTag(m.template_, "chick"))
            Levels[static_cast<size_t>(id)]->chickCount += 1;
}

// Repeats the counting rule of GenerateObject on a local total, reading the level's own layers and
// leaving the members and chickCount alone. An id out of range or an empty entry gives 0. A change
// to either count belongs in both.
int UIManager::ChicksOnMaps(int id) const {
    if (id < 0 || id >= static_cast<int>(Levels.size()) || !Levels[static_cast<size_t>(id)])
        return 0;
    int count = 0;
    for (const bb::Texture* texture :
         {Levels[static_cast<size_t>(id)]->map, Levels[static_cast<size_t>(id)]->topLayer}) {
        if (!texture)
            continue;
        for (int x = 0; x < texture->width(); ++x)
            for (int z = 0; z < texture->height(); ++z) {
                const bb::Color p = texture->GetPixel(x, z);
                for (const ColorToTemplate& m : colorMappings)
                    if (ColorsMatch(p, m.color) && HasTag(m.template_, "chick"))
                        ++count;
            }
    }
    return count;
}

// Only stores the choice; the id is not checked against Levels here.
void UIManager::SelectLevel(int levelId) {
    keys::Write(keys::CurrentLevelID, levelId);
}

void RegisterLevelGenerator(bb::TypeRegistry& r) {
    // The member carries a trailing underscore because template is a C++ keyword; the registered
    // name does not need it.
    r.Record<ColorToTemplate>("ColorToTemplate")
        .Field("color", &ColorToTemplate::color)
        .Field("template", &ColorToTemplate::template_);
    r.Class<LevelGenerator, bb::Behaviour>("LevelGenerator")
        .Field("map", &LevelGenerator::map)
        .Field("topLayer", &LevelGenerator::topLayer)
        .Field("width", &LevelGenerator::width)
        .Field("l", &LevelGenerator::l)
        .Field("b", &LevelGenerator::b)
        .Field("Xpositive", &LevelGenerator::Xpositive)
        .Field("Xnegative", &LevelGenerator::Xnegative)
        .Field("Zpositive", &LevelGenerator::Zpositive)
        .Field("Znegative", &LevelGenerator::Znegative)
        .Field("colorMappings", &LevelGenerator::colorMappings)
        .Operation("GenerateLevel", &LevelGenerator::GenerateLevel);
    r.Class<UIManager, bb::Behaviour>("UIManager")
        .Field("Levels", &UIManager::Levels)
        .Field("seasons", &UIManager::seasons)
        .Field("yellowStar", &UIManager::yellowStar)
        .Field("chick", &UIManager::chick)
        .Field("currency", &UIManager::currency)
        .Field("map", &UIManager::map)
        .Field("topLayer", &UIManager::topLayer)
        .Field("colorMappings", &UIManager::colorMappings)
        .Operation("GenerateLevel", &UIManager::GenerateLevel)
        .Operation("SelectLevel", &UIManager::SelectLevel);
}
