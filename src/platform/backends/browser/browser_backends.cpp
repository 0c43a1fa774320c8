// The backends of the browser build: the journal store (pushed to the page's lasting storage
// after each durable write), Bullet, Recast/Detour and emscripten's OpenAL. The page makes its
// own canvas window and WebGL2 context; there is no offscreen context.
#include <emscripten.h>

#include <filesystem>

#include "platform/audio/audio_backend.h"
#include "platform/backends/platform_backends.h"
#include "platform/navigation/recast/detour_navigation.h"
#include "platform/physics/bullet/bullet_physics.h"
#include "platform/store/journal/journal_store.h"
#include "platform/store/key_value_store.h"

namespace bb {

PlatformBackends BuildBackends() {
    PlatformBackends b;
    b.openStore = [](const std::string& path) {
        JournalStoreOptions options;
        // The page's bbSyncData writes the in-memory file system back (one sync at a time).
        options.afterDurableWrite = [] {
            EM_ASM({
                if (Module['bbSyncData'])
                    Module['bbSyncData']();
            });
        };
        return KeyValueStore::OpenFile(path, JournalStoreFormat(options));
    };
    // The journal is no SQLite file: the services' tables get one of their own beside it.
    b.servicesDatabase = [](const std::string& storePath) {
        return storePath.empty()
                   ? storePath
                   : (std::filesystem::path(storePath).parent_path() / "services.db").string();
    };
    b.makePhysics = [] { return MakeBulletPhysics(); };
    b.makeNavigation = [](int maxAgents) { return MakeDetourNavigation(maxAgents); };
    b.makeAudio = [] { return MakeAudioBackend(); };
    return b;
}

}  // namespace bb
