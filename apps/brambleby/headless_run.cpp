#include "apps/brambleby/headless_run.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "apps/brambleby/game_session.h"
#include "apps/brambleby/input_script.h"
#include "apps/brambleby/play_scene_checks.h"
#include "autoplay/autoplay_bot.h"
#include "data/currency_so.h"
#include "data/level_so.h"
#include "data/persistent_keys.h"
#include "frontend/dev_mode.h"
#include "level/game_manager.h"
#include "level/game_timer.h"
#include "level/level_generator.h"
#include "platform/content/asset_database.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store.h"
#include "platform/ui/joystick.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// Starts from an explicit object so that an empty store prints as {} and not as null.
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
    if (!(o.maxSeconds > 0.0 && o.maxSeconds <= kMaxRunSeconds))
        return {2, "--max-seconds must be more than 0 and at most 86400 (a day)", {}};
    if (o.screenshot && !(o.at >= 0.0 && o.at <= kMaxRunSeconds))
        return {2, "--at must be a time from 0 to 86400 seconds (a day)", {}};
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
    // Where a refused run's scene writes while it closes (it outlives the session).
    const std::unique_ptr<bb::KeyValueStore> scratch = bb::KeyValueStore::OpenInMemory();
    // A picture is laid out for its own shape from the first frame (the interface and the camera
    // fit the screen they are shown on).
    if (o.screenshot)
        bb::Screen::SetSize(o.width, o.height);
    GameSession session(so);
    // The level file is content too: load it before opening the store.
    LevelSO* replacement = nullptr;
    if (bb::Result<> r = session.Open(); !r)
        return {session.FolderHeld() ? kExitFolderHeld : kExitFailed, r.error(), {}};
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

    const int coinsBefore = keys::Read(keys::currency);
    GameManager* gm = nullptr;
    if (o.scene) {
        // From a chosen scene on: the scene flow (and the store) decides what comes next.
        // An empty name is the start scene (build index 0).
        const bool loading =
            o.scene->empty() ? rt.scenes().LoadScene(0) : rt.scenes().LoadScene(*o.scene);
        if (!loading)
            return {2, "--scene: the content has no scene '" + *o.scene + "'", {}};
        rt.Tick(kFrame);
        gm = GameManager::instance.get();
    } else {
        const PlaySceneLoad load = LoadCheckedPlayScene(
            rt, o.level, replacement, script ? &*script : nullptr, *scratch, kFrame);
        if (!load.loaded)
            return {1, "the content has no scene 'BuildScene'", {}};
        if (!load.error.empty())
            return {2, load.error, {}};
        gm = GameManager::instance.get();
        if (!gm)
            return {1, "the scene 'BuildScene' has no level controller", {}};
    }
    std::optional<AutoplayBot> bot;
    if (o.autoplay)
        bot.emplace(o.seed, o.autoplayStyle);
    nlohmann::json recorded = nlohmann::json::array();
    bool startRecorded = gm && gm->hasGamestarted;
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
    // What the level controller says about this attempt, kept when its outcome is decided (a run
    // from a chosen scene may leave the play scene afterwards).
    nlohmann::json attempt = nlohmann::json::object();
    auto takeAttempt = [&](GameManager& g) {
        LevelSO* level = g.CurrentLevel();
        int stars = 0;
        if (g.gameWon)
            stars = 1 + (g.totalChicksLeft == 0 ? 1 : 0) + (g.totalEggsLeft == 0 ? 1 : 0);
        GameTimer* timer = GameTimer::instance.get();
        attempt = {{"level", g.currentLevelId},
                   {"stars", stars},
                   {"score", g.finalScore},
                   {"eggsPicked", level ? level->eggCount - g.totalEggsLeft : 0},
                   {"chicksPicked", level ? level->chickCount - g.totalChicksLeft : 0},
                   {"timeUsed", timer ? std::round(timer->timeUsed * 1000.0) / 1000.0 : 0.0}};
    };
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
        if (o.scene) {
            // A run from a chosen scene follows the scene flow until the time is up; the report
            // keeps the last attempt's outcome.
            if (gm && gm->gameWon && outcome != "won") {
                outcome = "won";
                takeAttempt(*gm);
            } else if (gm && gm->gameOver && !gm->gameWon && outcome != "lost") {
                outcome = "lost";
                takeAttempt(*gm);
            }
            continue;
        }
        if (!gm)
            break;
        // A screenshot waits for its time, so it shows the win or lose panel as it is by then.
        if (gm->gameWon) {
            if (outcome != "won") {
                outcome = "won";
                takeAttempt(*gm);
            }
            if (!o.screenshot)
                break;
            continue;
        }
        // A loss ends the run unless the timeline still has events to come (a revival).
        if (gm->gameOver && !(script && script->hasEventsAfter(now))) {
            if (outcome != "lost") {
                outcome = "lost";
                takeAttempt(*gm);
            }
            if (!o.screenshot)
                break;
        }
    }

    if (bot) {
        bot->RunOver();
        result.bot = bot->stats();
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
        bb::RenderSystem render(session.backends().makeOffscreenContext);
        std::string why;
        if (!render.CaptureToPng(o.screenshot->string(), o.width, o.height, &why))
            return {1, "no screenshot: " + why, {}};
    }

    gm = GameManager::instance.get();
    if (attempt.empty() && gm)
        takeAttempt(*gm);
    const int coinsAfter = keys::Read(keys::currency);
    nlohmann::json report;
    report["level"] = !attempt.empty() ? attempt["level"].get<int>()
                      : o.level        ? *o.level
                                       : keys::Read(keys::CurrentLevelID);
    report["outcome"] = outcome;
    report["stars"] = attempt.value("stars", 0);
    report["score"] = attempt.value("score", 0);
    report["coinsGained"] = coinsAfter - coinsBefore;
    report["coins"] = coinsAfter;
    report["eggsPicked"] = attempt.value("eggsPicked", 0);
    report["chicksPicked"] = attempt.value("chicksPicked", 0);
    report["timeUsed"] = attempt.value("timeUsed", 0.0);
    report["frames"] = frames;
    report["scene"] = rt.scenes().activeScene().name();
    // Whether the run's progress is in the store's file (a store in memory by request saves none).
    const bool lost = session.store().LostWrites();
    report["saved"] = session.store().IsPersistent() && !lost;
    report["store"] = StoreAsJson(session.store());
    result.report = std::move(report);
    if (lost) {
        result.exitCode = kExitNotSaved;
        result.error =
            "the run's progress could not be saved in the data folder (the store said why above)";
    }
    return result;
}

int PrintHeadlessResult(const HeadlessResult& r, const std::string& reportPath,
                        const char* program) {
    if (r.exitCode != 0)
        std::fprintf(stderr, "%s: %s\n", program, r.error.c_str());
    // A run that played (saved or not) has a report; the others only their error.
    if (r.report.is_null())
        return r.exitCode != 0 ? r.exitCode : kExitFailed;
    const std::string text = r.report.dump(2) + "\n";
    if (reportPath == "-") {
        std::cout << text << std::flush;
        if (!std::cout) {
            std::fprintf(stderr, "%s: cannot write the report to standard output\n", program);
            return kExitFailed;
        }
    } else if (!reportPath.empty()) {
        // Written, flushed and closed before it counts: a full disk fails at one of these steps.
        std::ofstream out(reportPath, std::ios::binary | std::ios::trunc);
        if (out)
            out << text;
        if (out)
            out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write the report to %s: %s\n", program,
                         reportPath.c_str(), std::strerror(errno));
            return kExitFailed;
        }
    } else {
        std::printf("level %d: %s, %d stars, score %d, %d coins gained, %lld frames, ended in %s\n",
                    r.report["level"].get<int>(), r.report["outcome"].get<std::string>().c_str(),
                    r.report["stars"].get<int>(), r.report["score"].get<int>(),
                    r.report["coinsGained"].get<int>(),
                    static_cast<long long>(r.report["frames"].get<std::int64_t>()),
                    r.report["scene"].get<std::string>().c_str());
    }
    return r.exitCode;
}
