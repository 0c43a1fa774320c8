// PlatformBackends: the backends a build runs the game on, as factories handed to the game session.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/render/graphics_context.h"
#include "platform/store/folder_lock.h"
#include "platform/window/window.h"

namespace bb {

class AudioBackend;
class KeyValueStore;
class NavigationBackend;
class PhysicsBackend;

struct PlatformBackends {
    // Takes the data folder for this game, so that no second copy plays on it at once. Held: the
    // session refuses to start (GameSession::FolderHeld); a page may set its own (a tab lock)
    // and offer to take the folder over. Empty: no lock (tests that bring their own bundle).
    std::function<FolderLockResult(const std::string& folder)> lockDataFolder;
    // The store kept in the file at a path (always a usable store, as KeyValueStore promises).
    std::function<std::unique_ptr<KeyValueStore>(const std::string& path)> openStore;
    std::function<std::unique_ptr<PhysicsBackend>()> makePhysics;
    // Room for maxAgents agents on the surface at once.
    std::function<std::unique_ptr<NavigationBackend>(int maxAgents)> makeNavigation;
    // The sound device; the silent backend, after a note saying why, when none opens.
    std::function<std::unique_ptr<AudioBackend>()> makeAudio;
    // A context to draw screenshots into without a window (empty: captures need a window).
    OffscreenContextFactory makeOffscreenContext;
    // Whether a window can be shown here (false with the reason), and opening one.
    std::function<bool(std::string* why)> displayAvailable;
    WindowFactory openWindow;
};

// The backends of this build, filled in by its backends target (bb_backends: the desktop one is
// platform/backends/desktop).
PlatformBackends BuildBackends();

}  // namespace bb
