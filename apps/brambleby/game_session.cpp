#include "apps/brambleby/game_session.h"

#include <cstdlib>

#include "data/persistent_keys.h"
#include "data/singleton_data_asset.h"
#include "frontend/game_types.h"
#include "level/game_manager.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_system.h"
#include "platform/content/asset_database.h"
#include "platform/content/content_preloader.h"
#include "platform/content/template.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/input/input_system.h"
#include "platform/navigation/navigation_backend.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_world.h"
#include "platform/render/model.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store.h"
#include "platform/ui/ui_input.h"

#ifndef BB_SOURCE_DIR
// Used when the build does not define the source folder; the last fallback for the content is then
// relative to the working directory.
#define BB_SOURCE_DIR "."
#endif
// Where an installed game keeps its content, relative to the folder of its executable.
#ifndef BB_INSTALLED_CONTENT
#define BB_INSTALLED_CONTENT "../share/brambleby/content"
#endif

// Only keeps the options and backends. The store, runtime and systems do not exist until Open, so
// the accessors that dereference them must not be used before it.
GameSession::GameSession(SessionOptions options, bb::PlatformBackends backends)
    : options_(std::move(options)), backends_(std::move(backends)) {}

GameSession::~GameSession() {
    // The runtime goes first: its scenes point into the systems, the content and the store.
    runtime_.reset();
    services_.reset();
    bb::Services::Reset();
    audio_.reset();
    navigation_.reset();
    physics_.reset();
    uiInput_.reset();
    inputSystem_.reset();
    SingletonDataAssetSource::Use(nullptr);
    assets_.reset();
    if (store_)
        bb::Store::Use(nullptr);
    store_.reset();
    folderLock_.reset();
}

std::filesystem::path GameSession::DefaultContentDir() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("BB_CONTENT_DIR"); env && *env)
        return env;
    // Looks for a file the game needs, not just a folder called "content", which could belong to
    // something else.
    if (std::filesystem::exists("content/scenes/build.json"))
        return "content";
    // An installed game: the content installed beside it (wherever the prefix was moved).
    std::error_code error;
    // On Linux this link names the running executable. Where it cannot be read, `error` is set and
    // the search moves on.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // For /usr/bin/brambleby the default gives /usr/bin/../share/brambleby/content, which
        // normalizes to /usr/share/brambleby/content.
        const std::filesystem::path installed =
            (self.parent_path() / BB_INSTALLED_CONTENT).lexically_normal();
        if (std::filesystem::exists(installed / "scenes" / "build.json", error))
            return installed;
    }
    // The last resort is returned without checking that it exists; a wrong folder shows up later,
    // when content is loaded.
    return std::filesystem::path(BB_SOURCE_DIR) / "content";
}

bb::InputFeed& GameSession::input() {
    return inputSystem_->feed();
}

bb::Result<> GameSession::LockDataFolder() {
    if (options_.inMemoryStore || !backends_.lockDataFolder)
        return {};
    const std::string store =
        options_.dataDir.empty() ? bb::DefaultStorePath() : bb::StorePathIn(options_.dataDir);
    const std::string folder = std::filesystem::path(store).parent_path().string();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);  // the store says what is wrong with it
    bb::FolderLockResult lock = backends_.lockDataFolder(folder);
    switch (lock.outcome) {
        case bb::FolderLockOutcome::Taken:
            folderLock_ = std::move(lock.lock);
            return {};
        case bb::FolderLockOutcome::Held:
            folderHeld_ = true;
            return bb::Error{"the game is already running on the data folder " + folder + " (" +
                             lock.message +
                             "); close that copy first, or give this one another --data-dir"};
        case bb::FolderLockOutcome::Failed:
            break;
    }
    // A folder that takes no lock most likely takes no store either: the store says so and
    // keeps this run's values in memory.
    bb::Log::Error("could not lock the data folder " + folder + " (" + lock.message +
                   "); another copy of the game could play on it at the same time");
    return {};
}

bb::Result<> GameSession::Open() {
    RegisterAllTypes(bb::TypeRegistry::Global());
    // No file of the folder is opened before the folder is ours: a second copy reads nothing and
    // writes nothing.
    if (bb::Result<> r = LockDataFolder(); !r)
        return r;
    if (options_.inMemoryStore)
        store_ = bb::KeyValueStore::OpenInMemory();
    else
        store_ = backends_.openStore(options_.dataDir.empty() ? bb::DefaultStorePath()
                                                              : bb::StorePathIn(options_.dataDir));
    bb::Store::Use(store_.get());
    if (!options_.dataDir.empty())
        bb::Analytics::SetFolder(options_.dataDir);
    bb::Random::InitState(options_.seed);

    assets_ = std::make_unique<bb::AssetDatabase>(options_.contentDir);
    bb::ModelLibrary::SetDirectory((options_.contentDir / "models").string());
    SingletonDataAssetSource::Use(assets_.get());
    runtime_ = std::make_unique<bb::Runtime>();
    inputSystem_ = std::make_unique<bb::InputSystem>();
    uiInput_ = std::make_unique<bb::UiInput>(*inputSystem_);
    physics_ = std::make_unique<bb::PhysicsWorld>(backends_.makePhysics());
    // A level holds a hen, a few chicks and a fox: a small crowd keeps its per-frame walk short.
    navigation_ = std::make_unique<bb::NavigationSystem>(backends_.makeNavigation(128));
    audio_ =
        std::make_unique<bb::AudioSystem>(options_.soundDevice ? backends_.makeAudio() : nullptr);
    runtime_->AddSystem(inputSystem_.get());
    runtime_->AddSystem(uiInput_.get());
    runtime_->AddSystem(physics_.get());
    runtime_->AddSystem(navigation_.get());
    runtime_->AddSystem(audio_.get());
    if (bb::Result<> r = OpenServices(); !r)
        return r;
    if (bb::Result<> r = assets_->RegisterScenes(runtime_->scenes()); !r)
        return r;
    if (options_.preload) {
        // While the loading screen runs, the content of every screen comes in a little each
        // frame, so that no screen makes its sounds and templates in the frame it opens.
        preloader_ = std::make_unique<bb::ContentPreloader>(*assets_);
        std::vector<std::string> scenes;
        for (int i = 0; i < runtime_->scenes().sceneCountInBuildSettings(); ++i)
            scenes.push_back(runtime_->scenes().NameOf(i));
        preloader_->QueueScenes(scenes);
        runtime_->AddSystem(preloader_.get());
    }
    return {};
}

bb::Result<> GameSession::OpenServices() {
    bb::Services::Reset();
    bb::ServiceSettings settings;
    const std::filesystem::path file = options_.contentDir / "settings" / "services.json";
    if (std::filesystem::exists(file)) {
        bb::Result<bb::ServiceSettings> loaded = bb::LoadServiceSettings(file.string());
        if (!loaded)
            return bb::Error{loaded.error()};
        settings = std::move(loaded.value());
    }
    // Activated remote values live beside the store, so a fetch applies in the next run.
    if (!options_.inMemoryStore) {
        const std::filesystem::path data =
            options_.dataDir.empty() ? std::filesystem::path(bb::DefaultStorePath()).parent_path()
                                     : std::filesystem::path(options_.dataDir);
        settings.remoteConfig.activeFile = (data / "remote_config_active.json").string();
    }
    bb::ServiceSet set = bb::Services::MakeLocal(settings, store_.get());
    // The stand-in ads are drawn from the game's own templates.
    if (auto* ads = dynamic_cast<bb::LocalAdService*>(set.ads.get())) {
        bb::Result<bb::Template*> banner = assets_->LoadTemplate("ad_banner");
        bb::Result<bb::Template*> full = assets_->LoadTemplate("ad_fullscreen");
        if (!banner)
            return bb::Error{banner.error()};
        if (!full)
            return bb::Error{full.error()};
        ads->SetLook(banner.value()->root(), full.value()->root());
    }
    bb::Services::SetSettings(std::move(settings));
    bb::Services::Install(std::move(set));
    services_ = std::make_unique<bb::ServicesSystem>();
    runtime_->AddSystem(services_.get());
    return {};
}

// Needs an opened session. The level id is written before the scene loads, so it is already in the
// store when the first frame runs.
bb::Result<> GameSession::PlayLevel(int level) {
    keys::Write(keys::CurrentLevelID, level);
    if (!runtime_->scenes().LoadScene("BuildScene"))
        return bb::Error{"the content has no scene 'BuildScene'"};
    runtime_->Tick(1.f / 60.f);
    // Tested after the tick, because finding the scene by name does not yet show that its objects
    // came up.
    if (!GameManager::instance)
        return bb::Error{"the scene 'BuildScene' did not load"};
    return {};
}
