// LevelGenerator and UIManager: lay a level out from its colour maps, or count its chicks.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/reflect/result.h"

class LevelSO;
class CurrencySO;
class SeasonsSO;
namespace bb {
class Texture;
class Template;
class Sprite;
class TypeRegistry;
}  // namespace bb

// A map colour and the template it stands for.
struct ColorToTemplate {
    bb::Color color;
    bb::Template* template_ = nullptr;  // "template" in content files
};

// Whether a pixel colour matches a mapping colour: red, green and blue equal on the 0–100 grid
// (c × 100 in single precision, halves to even), alpha exactly equal.
bool ColorsMatch(const bb::Color& pixel, const bb::Color& mapping);

// What a level may ask of its builder. Shipped levels use about 200 cells and as many objects;
// beyond these a level is refused (a designer's slip, or a hostile file).
inline constexpr int kMaxMapCells = 256 * 256;  // per layer
inline constexpr int kMaxPlacedObjects = 10000;

// Checks a level's map layers and the objects they would place with `mappings` against the limits;
// the error names the limit that was passed.
bb::Result<> CheckLevelLimits(const LevelSO& level, const std::vector<ColorToTemplate>& mappings);

class LevelGenerator : public bb::Behaviour {
public:
    static bb::Ref<LevelGenerator> instance;
    bb::Texture* map = nullptr;
    bb::Texture* topLayer = nullptr;
    float width = 1.f;
    float l = 0.f;  // far edge of the field along z
    float b = 0.f;  // far edge of the field along x
    float Xpositive = 0.f, Xnegative = 0.f, Zpositive = 0.f, Znegative = 0.f;
    std::vector<ColorToTemplate> colorMappings;

    void Awake() override;
    void Start() override;
    void GenerateLevel();
    void GenerateObject(int x, int z, bb::Texture* texture);
};

class UIManager : public bb::Behaviour {
public:
    static bb::Ref<UIManager> instance;
    std::vector<LevelSO*> Levels;
    SeasonsSO* seasons = nullptr;  // the level list, when Levels is not given itself
    bb::Sprite* yellowStar = nullptr;
    bb::Template* chick = nullptr;
    CurrencySO* currency = nullptr;
    bb::Texture* map = nullptr;
    bb::Texture* topLayer = nullptr;
    std::vector<ColorToTemplate> colorMappings;

    void Awake() override;
    void Start() override;
    void GenerateLevel(int id);
    void GenerateObject(int x, int z, bb::Texture* texture, int id);
    void SelectLevel(int levelId);
    // The chicks level `id`'s maps place (what its chickCount is recounted to), without touching
    // the level: the most "Chicks " + id can rightly hold.
    int ChicksOnMaps(int id) const;
};

void RegisterLevelGenerator(bb::TypeRegistry& registry);
