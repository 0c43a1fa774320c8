// The backends of the desktop build: SQLite, Bullet, Recast/Detour, OpenAL, EGL and GLFW.
#include "platform/audio/audio_backend.h"
#include "platform/backends/platform_backends.h"
#include "platform/navigation/recast/detour_navigation.h"
#include "platform/physics/bullet/bullet_physics.h"
#include "platform/render/egl/offscreen_context.h"
#include "platform/store/key_value_store.h"
#include "platform/store/sqlite/sqlite_store.h"
#include "platform/window/glfw/glfw_window.h"

namespace bb {

// Fills the bundle of factories the desktop build runs on. Most entries are lambdas without
// captures, so the store, physics, navigation and audio are made only when a caller invokes them.
// EglOffscreenContexts and GlfwWindows are called right here instead, since what they return is
// itself the factory to keep.
PlatformBackends BuildBackends() {
    PlatformBackends b;
    b.lockDataFolder = [](const std::string& folder) { return LockFolderWithFile(folder); };
    b.openStore = [](const std::string& path) {
        return KeyValueStore::OpenFile(path, SqliteStoreFormat());
    };
    b.makePhysics = [] { return MakeBulletPhysics(); };
    b.makeNavigation = [](int maxAgents) { return MakeDetourNavigation(maxAgents); };
    b.makeAudio = [] { return MakeAudioBackend(); };  // OpenAL (bb_audio_default)
    b.makeOffscreenContext = EglOffscreenContexts();
    b.displayAvailable = [](std::string* why) { return GlfwWindow::DisplayAvailable(why); };
    b.openWindow = GlfwWindows();
    return b;
}

}  // namespace bb
