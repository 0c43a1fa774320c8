// PlaySceneChecks: what the command line asks of the play scene, checked as the scene is built.
#pragma once

#include <optional>
#include <string>

#include "platform/core/runtime.h"

class InputScript;
class LevelSO;
namespace bb {
class KeyValueStore;
}

// Runs once the play scene is built, before any of it takes its first frame: the level asked for
// is in the scene's list (it is then written to the store as the level cards do), a level file
// takes that level's place (the stored current level's without --level), the level fits the
// builder's limits, and the script's clicks and calls have targets. When something is wrong, the
// rest of the load runs on `scratch`, so the player's store keeps what it had.
class PlaySceneChecks : public bb::System {
public:
    PlaySceneChecks(std::optional<int> level, LevelSO* replacement, const InputScript* script,
                    bb::KeyValueStore& scratch)
        : level_(level), replacement_(replacement), script_(script), scratch_(scratch) {}
    void SceneLoaded(bb::Scene& scene) override;
    // Empty while everything asked for is fine.
    const std::string& error() const { return error_; }

private:
    void Refuse(std::string why);

    std::optional<int> level_;
    LevelSO* replacement_;
    const InputScript* script_;
    bb::KeyValueStore& scratch_;
    std::string error_;
};

// Loads the play scene with the checks above watching and takes its first frame (`firstFrame`
// seconds). `loaded` is false when the content has no play scene; `error` says what the checks
// refused (empty: the level can be played). The checks are gone from the runtime either way.
struct PlaySceneLoad {
    bool loaded = false;
    std::string error;
};
PlaySceneLoad LoadCheckedPlayScene(bb::Runtime& runtime, std::optional<int> level,
                                   LevelSO* replacement, const InputScript* script,
                                   bb::KeyValueStore& scratch, float firstFrame);
