// GameSession: one run of the game — store, content, runtime and the engine systems it needs, on
// the backends it is handed (this build's by default).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backends/platform_backends.h"
#include "platform/reflect/result.h"

namespace bb {
class AssetDatabase;
class AudioSystem;
class ContentPreloader;
class InputFeed;
class InputSystem;
class KeyValueStore;
class NavigationSystem;
class PhysicsWorld;
class Runtime;
class ServicesSystem;
class UiInput;
}  // namespace bb

struct SessionOptions {
    std::filesystem::path contentDir;  // the content/ folder
    std::string dataDir;               // store and other data; empty: the user's data folder
    bool inMemoryStore = false;        // tests
    bool soundDevice = false;          // play through the sound card (else silently)
    bool preload = false;              // load every screen's content over the first frames
    std::uint64_t seed = 1;
};

class GameSession {
public:
    explicit GameSession(SessionOptions options,
                         bb::PlatformBackends backends = bb::BuildBackends());
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Takes the data folder, then opens the store, the content and the scene list. Errors name
    // what failed. When another running game holds the data folder, nothing is opened or written
    // and FolderHeld() says so.
    bb::Result<> Open();
    bool FolderHeld() const { return folderHeld_; }

    // Loads the play scene on `level` (as the level cards do: the level goes into the store's
    // "CurrentLevelID") and runs its first frame, so the level is laid out.
    bb::Result<> PlayLevel(int level);

    bb::Runtime& runtime() { return *runtime_; }
    bb::AssetDatabase& assets() { return *assets_; }
    bb::KeyValueStore& store() { return *store_; }
    bb::InputFeed& input();
    const SessionOptions& options() const { return options_; }
    const bb::PlatformBackends& backends() const { return backends_; }

    // Sets up the platform services (ads, remote configuration, sign-in, notifications, sharing)
    // from content/settings/services.json, with their local backends. Part of Open.
    bb::Result<> OpenServices();

    // The content folder: $BB_CONTENT_DIR, else ./content, else the installed one beside the
    // executable (<prefix>/share/brambleby/content), else the one beside the sources.
    static std::filesystem::path DefaultContentDir();

private:
    // Takes the data folder for this session (see PlatformBackends::lockDataFolder).
    bb::Result<> LockDataFolder();

    SessionOptions options_;
    bb::PlatformBackends backends_;
    bool folderHeld_ = false;
    std::unique_ptr<bb::FolderLock> folderLock_;  // released last, after the store has closed
    std::unique_ptr<bb::KeyValueStore> store_;
    std::unique_ptr<bb::AssetDatabase> assets_;
    std::unique_ptr<bb::Runtime> runtime_;
    std::unique_ptr<bb::InputSystem> inputSystem_;
    std::unique_ptr<bb::UiInput> uiInput_;
    std::unique_ptr<bb::PhysicsWorld> physics_;
    std::unique_ptr<bb::NavigationSystem> navigation_;
    std::unique_ptr<bb::AudioSystem> audio_;
    std::unique_ptr<bb::ServicesSystem> services_;
    std::unique_ptr<bb::ContentPreloader> preloader_;
};
