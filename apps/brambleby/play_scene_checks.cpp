/*
 * Vets a requested level, level file and input script while the play scene is being built.
 * LoadCheckedPlayScene registers a PlaySceneChecks with the runtime for one load and one tick, and
 * SceneLoaded does its work in between. The level range and the script's targets are tested before
 * the store or the level list is changed, so a refusal there leaves both as they were. The limits
 * test comes last because it needs the level the manager ends up with.
 */
#include "apps/brambleby/play_scene_checks.h"

#include <utility>

#include "apps/brambleby/input_script.h"
#include "data/level_so.h"
#include "data/persistent_keys.h"
#include "level/game_manager.h"
#include "level/level_generator.h"
#include "platform/store/store.h"

void PlaySceneChecks::SceneLoaded(bb::Scene&) {
    GameManager* gm = GameManager::instance.get();
    if (!gm)
        return;
    const int count = static_cast<int>(gm->gameLevel.size());
    // With 16 levels, 15 passes and 16 is refused; an empty list refuses every number.
    if (level_ && (*level_ < 0 || *level_ >= count)) {
        Refuse(count == 0 ? "--level " + std::to_string(*level_) + ": the play scene has no levels"
                          : "--level " + std::to_string(*level_) +
                                " is not in the level list (levels 0 to " +
                                std::to_string(count - 1) + ")");
        return;
    }
    if (script_) {
        if (bb::Result<> r = script_->CheckTargets(); !r) {
            Refuse(r.error());
            return;
        }
    }
    if (level_)
        keys::Write(keys::CurrentLevelID, *level_);
    if (replacement_) {
        const int index = level_ ? *level_ : gm->currentLevelId;
        // The manager's own id has not been range-checked above, so it is tested before it is used
        // as an index.
        if (index >= 0 && index < count)
            gm->gameLevel[static_cast<size_t>(index)] = replacement_;
    }
    if (level_ || replacement_)
        gm->Awake();  // its creation step reads the current level; nothing has run since
    LevelGenerator* generator = LevelGenerator::instance.get();
    if (LevelSO* level = gm->CurrentLevel(); level && generator) {
        if (bb::Result<> fits = CheckLevelLimits(*level, generator->colorMappings); !fits)
            Refuse("level " + std::to_string(gm->currentLevelId) + ": " + fits.error());
    }
}

void PlaySceneChecks::Refuse(std::string why) {
    error_ = std::move(why);
    // The store stays on scratch after this, so the owner of scratch must switch it back before
    // freeing it.
    bb::Store::Use(&scratch_);
}

PlaySceneLoad LoadCheckedPlayScene(bb::Runtime& runtime, std::optional<int> level,
                                   LevelSO* replacement, const InputScript* script,
                                   bb::KeyValueStore& scratch, float firstFrame) {
    PlaySceneChecks checks(level, replacement, script, scratch);
    runtime.AddSystem(&checks);
    PlaySceneLoad load;
    load.loaded = runtime.scenes().LoadScene("BuildScene");
    if (load.loaded)
        runtime.Tick(firstFrame);  // builds the scene
    // The runtime holds a pointer to this local, so it has to go before the function returns.
    runtime.RemoveSystem(&checks);
    load.error = checks.error();
    return load;
}
