#include "apps/brambleby/headless_run.h"

#include <cmath>
#include <fstream>

#include "apps/brambleby/game_session.h"
#include "apps/brambleby/input_script.h"
#include "autoplay/autoplay_bot.h"
#include "data/currency_so.h"
#include "data/level_so.h"
#include "data/persistent_keys.h"
#include "frontend/dev_mode.h"
#include "level/game_manager.h"
#include "level/game_timer.h"
#include "platform/content/asset_database.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/render/render_system.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/joystick.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// Puts a level given on the command line in place of one of the play scene's levels, after the
// scene is built and before any of it takes its first frame (when the level is laid out).
class LevelReplacer : public bb::System {
public:
    LevelReplacer(int index, LevelSO* level) : index_(index), level_(level) {}
    void SceneLoaded(bb::Scene&) override {
        GameManager* gm = GameManager::instance.get();
        if (!gm || index_ < 0 || index_ >= static_cast<int>(gm->gameLevel.size()))
            return;
        gm->gameLevel[static_cast<size_t>(index_)] = level_;
        gm->Awake();  // its creation step reads the current level; nothing has run since
        done_ = true;
    }
    bool done() const { return done_; }

private:
    int index_;
    LevelSO* level_;
    bool done_ = false;
};

nlohmann::json StoreAsJson(const bb::KeyValueStore& store) {
    nlohmann::json out = nlohmann::json::object();
    for (const bb::StoreEntry& e : store.Entries()) {
        std::visit([&](const auto& v) { out[e.key] = v; }, e.value);
    }
    return out;
}

}  // namespace

HeadlessResult RunHeadless(const HeadlessOptions& o) {
    HeadlessResult result;
    // Everything that can be wrong with the caller's files is checked before the store opens.
    std::optional<InputScript> script;
    if (o.autoplay && o.inputFile)
        return {2, "--autoplay and --input cannot be used together", {}};
    if (o.inputFile) {
        bb::Result<InputScript> s = InputScript::Load(*o.inputFile);
        if (!s)
            return {2, s.error(), {}};
        script = std::move(s.value());
    }

    SessionOptions so;
    so.contentDir = o.contentDir.empty() ? GameSession::DefaultContentDir() : o.contentDir;
    so.dataDir = o.dataDir;
    so.inMemoryStore = o.inMemoryStore;
    so.seed = o.seed;
    GameSession session(so);
    // The level file is content too: load it before opening the store.
    LevelSO* replacement = nullptr;
    if (bb::Result<> r = session.Open(); !r)
        return {1, r.error(), {}};
    if (o.levelFile) {
        bb::Result<bb::DataAsset*> asset = session.assets().LoadAssetFile(*o.levelFile);
        if (!asset)
            return {2, asset.error(), {}};
        replacement = dynamic_cast<LevelSO*>(asset.value());
        if (!replacement)
            return {2, o.levelFile->string() + ": expected a LevelSO asset", {}};
    }
    bb::Runtime& rt = session.runtime();
    // Scripted runs may use the development keys (Space starts play, Backspace frees the camera).
    DevMode::enabled = true;

    // Which level to play: the store's current level, as the level cards set it.
    keys::Write(keys::CurrentLevelID, o.level);
    LevelReplacer replacer(o.level, replacement);
    if (replacement)
        rt.AddSystem(&replacer);
    if (!rt.scenes().LoadScene("BuildScene"))
        return {1, "the content has no scene 'BuildScene'", {}};
    rt.Tick(kFrame);  // loads the scene
    rt.RemoveSystem(&replacer);
    GameManager* gm = GameManager::instance.get();
    if (!gm)
        return {1, "the scene 'BuildScene' has no level controller", {}};
    if (replacement && !replacer.done())
        return {2, "--level " + std::to_string(o.level) + " is not in the level list", {}};
    const int coinsBefore = gm->playerCoins ? gm->playerCoins->playerCurrency : 0;
    std::optional<AutoplayBot> bot;
    if (o.autoplay)
        bot.emplace(o.seed);
    nlohmann::json recorded = nlohmann::json::array();
    bool startRecorded = gm->hasGamestarted;
    bb::Vector2 lastAxes{0.f, 0.f};
    // Keeps what the bot did this frame, as the input script would say it.
    auto record = [&](double t) {
        GameManager* g = GameManager::instance.get();
        if (g && !startRecorded && g->hasGamestarted) {
            recorded.push_back({{"t", t}, {"click", "Canvas/StartPanel/StartButton"}});
            startRecorded = true;
        }
        auto sticks = rt.scenes().FindObjectsOfType<bb::Joystick>();
        if (sticks.empty())
            return;
        bb::Vector2 axes{sticks.front()->Horizontal(), sticks.front()->Vertical()};
        if (axes != lastAxes) {
            recorded.push_back({{"t", t}, {"joystick", {axes.x, axes.y}}});
            lastAxes = axes;
        }
    };

    std::int64_t frames = 1;
    double now = kFrame;
    double limit = o.screenshot ? std::min(o.maxSeconds, o.at) : o.maxSeconds;
    const std::int64_t maxFrames =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(limit * 60.0 - 1e-6)));
    std::string outcome = "timeout";
    while (frames < maxFrames) {
        if (script)
            script->ApplyDue(now, rt, session.input());
        if (bot)
            bot->Act(rt, kFrame);
        if (bot && o.record)
            record(now);
        rt.Tick(kFrame);
        ++frames;
        now += kFrame;
        gm = GameManager::instance.get();
        if (!gm)
            break;
        if (gm->gameWon) {
            outcome = "won";
            break;
        }
        // A loss ends the run unless the script still has something to say (a revival).
        if (gm->gameOver && !(script && script->hasEventsAfter(now))) {
            outcome = "lost";
            break;
        }
    }

    if (o.record) {
        std::ofstream out(*o.record);
        out << "{\"events\": [\n";
        for (size_t i = 0; i < recorded.size(); ++i)
            out << "  " << recorded[i].dump() << (i + 1 < recorded.size() ? ",\n" : "\n");
        out << "]}\n";
        if (!out)
            return {1, "cannot write " + o.record->string(), {}};
    }

    if (o.screenshot) {
        bb::RenderSystem render;
        std::string why;
        if (!render.CaptureToPng(o.screenshot->string(), o.width, o.height, &why))
            return {1, "no screenshot: " + why, {}};
    }

    gm = GameManager::instance.get();
    LevelSO* level = gm ? gm->CurrentLevel() : nullptr;
    int stars = 0;
    if (outcome == "won" && gm)
        stars = 1 + (gm->totalChicksLeft == 0 ? 1 : 0) + (gm->totalEggsLeft == 0 ? 1 : 0);
    const int coinsAfter = gm && gm->playerCoins ? gm->playerCoins->playerCurrency : coinsBefore;
    GameTimer* timer = GameTimer::instance.get();
    nlohmann::json report;
    report["level"] = o.level;
    report["outcome"] = outcome;
    report["stars"] = stars;
    report["score"] = gm ? gm->finalScore : 0;
    report["coinsGained"] = coinsAfter - coinsBefore;
    report["coins"] = coinsAfter;
    report["eggsPicked"] = gm && level ? level->eggCount - gm->totalEggsLeft : 0;
    report["chicksPicked"] = gm && level ? level->chickCount - gm->totalChicksLeft : 0;
    report["timeUsed"] = timer ? std::round(timer->timeUsed * 1000.0) / 1000.0 : 0.0;
    report["frames"] = frames;
    report["store"] = StoreAsJson(session.store());
    result.report = std::move(report);
    return result;
}
