/*
 * Judges level assets in two ways: a static check of their layers, and repeated games played by
 * the bot. LevelChecker::Open loads the play scene once and keeps the builder's colour table, the
 * cell width and the player's size; Check then turns each pixel into a cell, collects the problems
 * and searches outwards from the start for what can be walked to. SimulateLevel needs no checker:
 * it runs one headless game per seed and gathers the outcomes into a SimulateResult, which
 * DifficultyOf condenses and the Format functions print. Both ways find a level through Locate,
 * but a simulation asks the seasons list first.
 */
#include "apps/brambleby-level/level_tool.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <tuple>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "apps/brambleby/game_session.h"
#include "apps/brambleby/headless_run.h"
#include "data/level_so.h"
#include "level/game_timer.h"
#include "level/level_generator.h"
#include "platform/content/asset_database.h"
#include "platform/content/template.h"
#include "platform/content/texture.h"
#include "platform/core/log.h"
#include "platform/core/number_format.h"
#include "platform/core/runtime.h"
#include "platform/physics/collider.h"
#include "player/player_controller.h"

namespace fs = std::filesystem;

namespace {

// Where a level named on the command line lives: a file on disk, or a content asset.
struct LevelSource {
    fs::path file;          // the JSON file
    std::string assetPath;  // the content path, when it is one
};

// A file on disk wins over a content asset of the same name. "levels/level3" is tried as that very
// path, then as assets/levels/level3.json, then as levels/level3/asset.json under contentDir. A
// name containing ".." is only ever taken as a file on disk.
std::optional<LevelSource> Locate(const std::string& level, const fs::path& contentDir,
                                  std::string& error) {
    // With an error code, is_regular_file does not throw; a path that is missing or cannot be
    // examined counts as no match and the search goes on.
    std::error_code ec;
    // The empty assetPath tells Check to load by file instead of by content path.
    if (fs::is_regular_file(level, ec))
        return LevelSource{level, ""};
    // assets/<path>.json, or the level's own folder, <path>/asset.json.
    for (const fs::path& inContent :
         {contentDir / "assets" / (level + ".json"), contentDir / level / "asset.json"})
        if (level.find("..") == std::string::npos && fs::is_regular_file(inContent, ec))
            return LevelSource{inContent, level};
    error = "'" + level + "' is neither a file nor a level asset of " + contentDir.string();
    return std::nullopt;
}

// Writes a colour as #RRGGBBAA. Channels are clamped to 0..1 before scaling, so each gives exactly
// two digits: (1, 0.5, 0, 1) becomes #FF8000FF, since 127.5 rounds to 128.
std::string Hex(const bb::Color& c) {
    auto byte = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// What one cell holds, over both layers.
struct Cell {
    // Set when any template matched at this cell, in either layer, blocks it, and never cleared
    // again, so a free tile cannot undo a rock.
    bool blocked = false;
    bool start = false;
    bool portal = false;
    bool coop = false;
    int eggs = 0;
};

// Whether a template stops the player from walking through its cell: a rock that ends the level
// on contact, or a solid volume at the player's height that leaves no gap the player fits through.
bool Blocks(const bb::GameObject& root, float cellWidth, float playerRadius, float playerHeight) {
    // The tag on the root decides at once, whatever colliders the template has.
    if (root.CompareTag("Obstacles"))
        return true;
    for (bb::Collider* c : root.GetComponentsInChildren<bb::Collider>(true)) {
        // The search also takes in inactive children, so disabled colliders and switched-off
        // objects have to be skipped here.
        if (!c->enabled() || !c->gameObject()->activeSelf())
            continue;
        // Must come before the trigger test: an obstacle blocks even when its collider is a
        // trigger, while other triggers can be walked through.
        if (c->gameObject()->CompareTag("Obstacles"))
            return true;
        if (c->isTrigger())
            continue;
        const bb::Bounds b = c->bounds();
        // Heights count from the floor at 0. A volume that ends at 0.1 or lower is stepped over,
        // and one that begins at the player's height or above is passed under.
        if (b.max().y <= 0.1f || b.min().y >= playerHeight)
            continue;
        // The half-size from which a volume in the middle of the cell leaves no more than the
        // player's radius up to the cell's edge. With a width of 2 and a radius of 0.5 this is
        // 0.5, so a 1 by 1 box blocks, while a fence 1 long and 0.2 thick does not because both
        // axes must reach it.
        const float gap = cellWidth * 0.5f - playerRadius;
        if (b.extents.x >= gap && b.extents.z >= gap)
            return true;
    }
    return false;
}

}  // namespace

struct LevelChecker::Impl {
    fs::path contentDir;
    bb::LogCapture quiet;  // the game's own chatter while content loads
    std::unique_ptr<GameSession> session;
    // Points into the scene that the session owns, so it must not be used after the session is
    // replaced or destroyed. Null until Open has found the builder, which is how Check knows that
    // Open succeeded.
    const LevelGenerator* generator = nullptr;
    // The three sizes below are fallbacks, in force when the scene gives no usable value.
    float cellWidth = 1.f;
    float playerRadius = 0.5f;
    float playerHeight = 2.f;
};

LevelChecker::LevelChecker(fs::path contentDir) : impl_(std::make_unique<Impl>()) {
    impl_->contentDir = std::move(contentDir);
}

// Defined here and not in the header because unique_ptr needs the complete Impl to delete it.
LevelChecker::~LevelChecker() = default;

// Has to succeed before Check. The order is fixed: the session must be open before the scene can
// be built, and the builder and the player can only be found in the built scene.
bool LevelChecker::Open(std::string& error) {
    SessionOptions so;
    so.contentDir = impl_->contentDir;
    so.inMemoryStore = true;
    impl_->session = std::make_unique<GameSession>(so);
    if (bb::Result<> r = impl_->session->Open(); !r) {
        error = r.error();
        return false;
    }
    bb::Runtime& rt = impl_->session->runtime();
    if (bb::Result<> r =
            impl_->session->assets().BuildScene("BuildScene", rt.scenes().activeScene());
        !r) {
        error = r.error();
        return false;
    }
    impl_->generator = rt.scenes().FindObjectOfType<LevelGenerator>();
    if (!impl_->generator) {
        error = "the play scene 'BuildScene' has no level builder";
        return false;
    }
    // A width of zero or less would make the gap in Blocks meaningless, so it falls back to 1.
    impl_->cellWidth = impl_->generator->width > 0.f ? impl_->generator->width : 1.f;
    if (const PlayerController* pc = rt.scenes().FindObjectOfType<PlayerController>())
        if (const bb::Collider* c = pc->GetComponent<bb::Collider>()) {
            // The radius is half the collider's extent along x, while the height below is its full
            // size along y.
            impl_->playerRadius = c->bounds().extents.x;
            impl_->playerHeight = c->bounds().size().y;
        }
    return true;
}

// A failure to open is returned as exit code 2, so the caller handles it just like a level that
// cannot be read.
LevelCheckResult CheckLevel(const std::string& level, const fs::path& contentDir) {
    LevelChecker checker(contentDir);
    std::string error;
    if (!checker.Open(error)) {
        LevelCheckResult r;
        r.exitCode = 2;
        r.error = error;
        return r;
    }
    return checker.Check(level);
}

// Failures that prevent reading the level end through fail() with exit code 2. Faults in the level
// itself are gathered in problems, so one call can report several at once.
LevelCheckResult LevelChecker::Check(const std::string& level) {
    LevelCheckResult result;
    auto fail = [&result](std::string why) {
        result.exitCode = 2;
        result.error = std::move(why);
        return result;
    };
    if (!impl_->session || !impl_->generator)
        return fail("the level checker is not open");
    std::string error;
    const std::optional<LevelSource> source = Locate(level, impl_->contentDir, error);
    if (!source)
        return fail(error);
    bb::AssetDatabase& assets = impl_->session->assets();
    // An asset path goes through the content database by name; a plain file is loaded directly
    // from disk.
    bb::Result<bb::DataAsset*> asset = source->assetPath.empty()
                                           ? assets.LoadAssetFile(source->file)
                                           : assets.LoadAsset(source->assetPath);
    if (!asset)
        return fail(asset.error());
    // The file may hold another kind of data asset; the cast gives null for it and the check stops
    // here.
    const LevelSO* lv = dynamic_cast<const LevelSO*>(asset.value());
    if (!lv)
        return fail(level + ": expected a LevelSO asset");
    const LevelGenerator* generator = impl_->generator;
    const float cellWidth = impl_->cellWidth;
    const float playerRadius = impl_->playerRadius, playerHeight = impl_->playerHeight;

    // Written as a negated range so that a NaN time is reported too, since every comparison with
    // NaN is false.
    if (lv->doesLevelHaveTimer && !(lv->levelTime > 0.f && lv->levelTime <= kMaxLevelTime))
        result.problems.push_back(fmt::format(
            "the level is timed, but its levelTime of {} s cannot be played (it must be more "
            "than 0 and at most 86400 s, a day)",
            bb::numfmt::General(lv->levelTime)));
    // Nothing below can work without a map, so the check ends here; a timer problem found above is
    // still returned with it.
    if (!lv->map) {
        result.problems.push_back("the level has no map");
        result.exitCode = 1;
        return result;
    }
    // Comes before the grid is allocated from the layers' sizes and before every pixel is compared
    // with the colour table, so a level that fails here never gets that far.
    if (bb::Result<> fits = CheckLevelLimits(*lv, generator->colorMappings); !fits) {
        result.problems.push_back(fits.error());
        result.exitCode = 1;
        return result;
    }
    // The grid takes the larger size on each axis so that both layers fit. A 10 by 8 map with a 6
    // by 12 top layer gives 10 by 12, or 120 cells.
    const int w = std::max(lv->map->width(), lv->topLayer ? lv->topLayer->width() : 0);
    const int h = std::max(lv->map->height(), lv->topLayer ? lv->topLayer->height() : 0);
    std::vector<Cell> cells(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Cells are stored row by row along x: with w = 10, cell (3, 2) is element 23. There is no
    // range check, so callers must stay within w and h.
    auto at = [&](int x, int z) -> Cell& {
        return cells[static_cast<size_t>(z) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    };
    // Holds a single start. A later start pixel replaces an earlier one, and the top layer is
    // walked after the map.
    std::optional<std::pair<int, int>> start;
    std::vector<std::pair<int, int>> eggs, portals, coops;

    // Walk the layers as the level builder does.
    struct Unknown {
        int count = 0;
        int x = 0, z = 0;
    };
    const std::pair<const bb::Texture*, const char*> layers[] = {{lv->map, "map"},
                                                                 {lv->topLayer, "top layer"}};
    for (const auto& [texture, layerName] : layers) {
        if (!texture)
            continue;
        // Starts afresh for each layer, so a colour unknown in both is reported once for each.
        std::map<std::string, Unknown> unknown;
        std::vector<std::string> order;  // colours in the order first met
        // x is the outer loop, so the pixel named for an unknown colour is the one with the lowest
        // x, then the lowest z.
        for (int x = 0; x < texture->width(); ++x)
            for (int z = 0; z < texture->height(); ++z) {
                const bb::Color p = texture->GetPixel(x, z);
                bool matched = false;
                // There is no break after a match: each entry with this colour applies, so one
                // pixel can count as an egg and also block its cell.
                for (const ColorToTemplate& m : generator->colorMappings) {
                    // An entry without a usable template does not count as a match, so its colour
                    // is still reported as unknown unless it is ground.
                    if (!ColorsMatch(p, m.color) || !m.template_ || !m.template_->root())
                        continue;
                    matched = true;
                    const bb::GameObject& root = *m.template_->root();
                    Cell& cell = at(x, z);
                    if (root.CompareTag("Player")) {
                        // The continue skips Blocks, so the player's own collider never marks the
                        // start cell as blocked.
                        start = {x, z};
                        continue;  // nothing is placed
                    }
                    if (root.CompareTag("Portal"))
                        portals.push_back({x, z});
                    if (root.CompareTag("HenCoop"))
                        coops.push_back({x, z});
                    if (root.CompareTag("coin"))
                        eggs.push_back({x, z});
                    if (Blocks(root, cellWidth, playerRadius, playerHeight))
                        cell.blocked = true;
                }
                // Tested beside matched, not before the table is searched, so a black or
                // transparent colour listed in the table still has its effect.
                const bool ground = p.a == 0.f || (p.r == 0.f && p.g == 0.f && p.b == 0.f);
                if (matched || ground)
                    continue;
                // Keyed by the hex text, so colours that differ by less than the rounding share
                // one line and one count.
                Unknown& u = unknown[Hex(p)];
                // The old count is 0 only at the first meeting, which records the position and the
                // place in the report's order.
                if (u.count++ == 0) {
                    u.x = x;
                    u.z = z;
                    order.push_back(Hex(p));
                }
            }
        for (const std::string& colour : order) {
            const Unknown& u = unknown[colour];
            std::string line = fmt::format(
                "{}: pixel ({}, {}) has the colour {}, which is not in the colour table", layerName,
                u.x, u.z, colour);
            if (u.count > 1)
                line += fmt::format(" ({} pixels)", u.count);
            result.problems.push_back(line);
        }
    }

    if (!start)
        result.problems.push_back("no player start");
    if (portals.empty())
        result.problems.push_back("no portal");
    // Either one is enough: a level with a coop and no eggs passes.
    if (eggs.empty() && coops.empty())
        result.problems.push_back("no eggs and no coop: the portal never opens");

    if (start) {
        // Which cells the player can walk to: eight ways, not cutting past a blocked corner.
        std::vector<bool> seen(cells.size(), false);
        // A breadth-first flood from the start. The start cell is entered without asking whether
        // it is blocked.
        std::deque<std::pair<int, int>> queue{*start};
        seen[static_cast<size_t>(start->second) * static_cast<size_t>(w) +
             static_cast<size_t>(start->first)] = true;
        // The bounds are tested first, because at() must not be called outside the grid.
        auto free = [&](int x, int z) {
            return x >= 0 && z >= 0 && x < w && z < h && !at(x, z).blocked;
        };
        while (!queue.empty()) {
            // Copies the pair; a reference would dangle after the pop_front below.
            const auto [x, z] = queue.front();
            queue.pop_front();
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!dx && !dz)
                        continue;
                    const int nx = x + dx, nz = z + dz;
                    if (!free(nx, nz))
                        continue;
                    // A diagonal step needs both cells beside it free: going from (4, 4) to (5, 5)
                    // requires (5, 4) and (4, 5).
                    if (dx && dz && (!free(x + dx, z) || !free(x, z + dz)))
                        continue;
                    const size_t i =
                        static_cast<size_t>(nz) * static_cast<size_t>(w) + static_cast<size_t>(nx);
                    if (seen[i])
                        continue;
                    // Marked when queued and not when taken out, so a cell enters the queue at
                    // most once and the loop ends.
                    seen[i] = true;
                    queue.push_back({nx, nz});
                }
        }
        auto reached = [&](const std::pair<int, int>& c) {
            return seen[static_cast<size_t>(c.second) * static_cast<size_t>(w) +
                        static_cast<size_t>(c.first)];
        };
        const std::string from =
            fmt::format("from the player start at ({}, {})", start->first, start->second);
        // Each egg must be reachable, and each one that is not gets its own line.
        for (const auto& e : eggs)
            if (!reached(e))
                result.problems.push_back(fmt::format("the egg at ({}, {}) cannot be reached {}",
                                                      e.first, e.second, from));
        // Unlike the eggs, one reachable coop is enough; the message appears only when none can be
        // reached, and names the first found.
        if (!coops.empty() && std::none_of(coops.begin(), coops.end(), reached))
            result.problems.push_back(fmt::format("the coop at ({}, {}) cannot be reached {}",
                                                  coops.front().first, coops.front().second, from));
        if (!portals.empty() && std::none_of(portals.begin(), portals.end(), reached))
            result.problems.push_back(fmt::format("the portal at ({}, {}) cannot be reached {}",
                                                  portals.back().first, portals.back().second,
                                                  from));
    }
    result.exitCode = result.problems.empty() ? 0 : 1;
    return result;
}

std::vector<std::pair<std::string, std::string>> SeasonLevels(const fs::path& contentDir,
                                                              std::string& error) {
    std::vector<std::pair<std::string, std::string>> out;
    const fs::path file = contentDir / "assets" / "seasons.json";
    std::ifstream in(file);
    // With exceptions off, a missing or malformed file gives a discarded value, so it ends in the
    // same error as a wrong layout. The tests below go from the outside in, so that no key is
    // looked up before its parent is known to exist.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!in || doc.is_discarded() || !doc.contains("fields") ||
        !doc["fields"].contains("seasons") || !doc["fields"]["seasons"].is_array()) {
        error = file.string() + ": expected a seasons list (fields.seasons)";
        return {};
    }
    for (const nlohmann::json& season : doc["fields"]["seasons"])
        for (const nlohmann::json& ref : season.value("levels", nlohmann::json::array())) {
            // An entry that is not a string becomes empty and fails the prefix test, so it is
            // skipped and takes no level number.
            const std::string r = ref.is_string() ? ref.get<std::string>() : "";
            // The prefix is 7 characters long: "@asset:levels/level3" gives "levels/level3". The
            // position in the returned list is the level id that ShippedLevelId hands out.
            if (r.rfind("@asset:", 0) == 0)
                out.emplace_back(season.value("name", ""), r.substr(7));
        }
    return out;
}

namespace {

// The level id of a level of the seasons list, given by its number or its asset path.
std::optional<int> ShippedLevelId(const std::string& level, const fs::path& contentDir) {
    // The error is dropped on purpose of the fallback: with no readable list nothing matches, and
    // SimulateLevel goes on to look for a file.
    std::string error;
    const auto levels = SeasonLevels(contentDir, error);
    // At most five digits, so stoi cannot overflow. With 12 levels, "3" gives id 3 and "12" gives
    // none.
    if (!level.empty() && level.find_first_not_of("0123456789") == std::string::npos &&
        level.size() < 6) {
        const int id = std::stoi(level);
        if (id < static_cast<int>(levels.size()))
            return id;
        return std::nullopt;
    }
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].second == level)
            return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace

SimulateResult SimulateLevel(const std::string& level, const fs::path& contentDir,
                             const SimulateOptions& options) {
    SimulateResult result;
    std::string error;
    const std::optional<int> shipped = ShippedLevelId(level, contentDir);
    // For a listed level the empty source only marks success; its file is not read, because the id
    // selects the level.
    const std::optional<LevelSource> source =
        shipped ? std::optional<LevelSource>(LevelSource{}) : Locate(level, contentDir, error);
    if (!source) {
        result.exitCode = 2;
        result.error = error;
        return result;
    }
    std::vector<double> winTimes;
    for (int i = 0; i < options.runs; ++i) {
        HeadlessOptions o;
        o.level = shipped.value_or(0);
        if (!shipped)
            o.levelFile = source->file;
        o.autoplay = true;
        if (options.humanLike)
            o.autoplayStyle = AutoplayStyle::Human();
        // Consecutive seeds make a run repeatable by itself: a first seed of 5 and 3 runs play 5,
        // 6 and 7.
        o.seed = options.firstSeed + static_cast<std::uint64_t>(i);
        o.inMemoryStore = true;
        o.contentDir = contentDir;
        o.maxSeconds = options.maxSeconds;
        HeadlessResult r;
        {
            // The game's lines stay here; warnings, errors and (when asked) the bot's decisions
            // go on to standard error.
            if (options.trace)
                bb::Log::SetMinimumLevel(bb::LogLevel::Debug);
            bb::LogCapture lines;
            r = RunHeadless(o);
            if (options.trace)
                bb::Log::SetMinimumLevel(bb::LogLevel::Info);
            for (const bb::LogLine& l : lines.Lines()) {
                const bool bot = l.text.rfind("autoplay:", 0) == 0;
                if (l.level >= bb::LogLevel::Warning || (options.trace && bot))
                    std::fprintf(stderr, "seed %llu: %s\n", static_cast<unsigned long long>(o.seed),
                                 l.text.c_str());
            }
        }
        // One failed run ends the simulation with exit code 2. Runs already played stay in the
        // result, but no median is worked out.
        if (r.exitCode != 0) {
            result.exitCode = 2;
            result.error = r.error;
            return result;
        }
        SimulateRun run;
        run.seed = o.seed;
        run.outcome = r.report["outcome"].get<std::string>();
        run.stars = r.report["stars"].get<int>();
        // Time is counted in frames at 60 to the second, not by the clock: 5400 frames are 90 s
        // however fast the run went.
        run.seconds = static_cast<double>(r.report["frames"].get<std::int64_t>()) / 60.0;
        // Without a bot record the cause stays empty, and DifficultyOf files such a run under
        // "lost".
        if (run.outcome == "lost" && r.bot)
            run.lossCause = r.bot->lossCause;
        else if (run.outcome == "timeout")
            run.lossCause = "gave up (still playing after the longest run)";
        if (run.outcome == "won") {
            ++result.wins;
            winTimes.push_back(run.seconds);
        }
        // A run that was not won counts under 0 whatever stars it reports; the clamp keeps the
        // index within the four slots.
        result.stars[static_cast<size_t>(std::clamp(run.outcome == "won" ? run.stars : 0, 0, 3))] +=
            1;
        result.runs.push_back(run);
    }
    if (!winTimes.empty()) {
        // Sorts a separate list, so result.runs keeps its seed order.
        std::sort(winTimes.begin(), winTimes.end());
        const size_t n = winTimes.size();
        // An even count takes the mean of the middle two: 10, 20, 30 and 50 s give 25 s. An odd
        // count takes the middle one.
        result.medianWinSeconds =
            n % 2 ? winTimes[n / 2] : 0.5 * (winTimes[n / 2 - 1] + winTimes[n / 2]);
    }
    return result;
}

std::string FormatSimulation(const std::string& level, const SimulateResult& r) {
    const int runs = static_cast<int>(r.runs.size());
    int lost = 0, timeouts = 0;
    for (const SimulateRun& run : r.runs) {
        lost += run.outcome == "lost";
        timeouts += run.outcome == "timeout";
    }
    // front() and back() are read only when there are runs, as both are undefined on an empty
    // vector.
    std::string out = fmt::format("{}: {} runs (seeds {} to {})\n", level, runs,
                                  runs ? r.runs.front().seed : 0, runs ? r.runs.back().seed : 0);
    out += fmt::format("  won     {} of {} ({:.1f}%), lost {}, out of time {}\n", r.wins, runs,
                       runs ? 100.0 * r.wins / runs : 0.0, lost, timeouts);
    if (r.wins)
        out += fmt::format("  median  {:.2f} s to win\n", r.medianWinSeconds);
    else
        out += "  median  - (no win)\n";
    out += fmt::format("  stars   0: {}  1: {}  2: {}  3: {}\n", r.stars[0], r.stars[1], r.stars[2],
                       r.stars[3]);
    std::string failed;
    // Lists the seeds so that a single bad run can be played again, as in "3 (lost), 7 (out of
    // time)".
    for (const SimulateRun& run : r.runs)
        if (run.outcome != "won")
            failed += fmt::format("{}{} ({})", failed.empty() ? "" : ", ", run.seed,
                                  run.outcome == "lost" ? "lost" : "out of time");
    if (!failed.empty())
        out += "  not won: seeds " + failed + "\n";
    return out;
}

Difficulty DifficultyOf(const SimulateResult& r) {
    Difficulty d;
    d.runs = static_cast<int>(r.runs.size());
    d.wins = r.wins;
    d.threeStars = r.stars[3];
    d.medianWinSeconds = r.medianWinSeconds;
    std::map<std::string, int> causes;
    for (const SimulateRun& run : r.runs)
        if (run.outcome != "won")
            ++causes[run.lossCause.empty() ? "lost" : run.lossCause];
    // The map is sorted by cause and the comparison is strict, so a tie goes to the first in the
    // alphabet: three each of "hurt by the hen" and "out of time" gives the hen.
    for (const auto& [cause, count] : causes)
        if (count > d.usualLossCount)
            d.usualLoss = cause, d.usualLossCount = count;
    return d;
}

std::string FormatDifficulty(const std::string& level, const Difficulty& d) {
    std::string out = fmt::format("{}: {} runs of a person-like player\n", level, d.runs);
    out += fmt::format("  won         {:.0f}% ({} of {})\n", d.winRate(), d.wins, d.runs);
    out +=
        fmt::format("  three stars {:.0f}% ({} of {})\n", d.threeStarRate(), d.threeStars, d.runs);
    if (d.wins)
        out += fmt::format("  median      {:.1f} s to win\n", d.medianWinSeconds);
    else
        out += "  median      - (no win)\n";
    // The total behind "of" is every run not won, so it includes the runs given up at the time
    // limit.
    if (!d.usualLoss.empty())
        out += fmt::format("  usual loss  {} ({} of {} lost)\n", d.usualLoss, d.usualLossCount,
                           d.runs - d.wins);
    else
        out += "  usual loss  - (none lost)\n";
    return out;
}
