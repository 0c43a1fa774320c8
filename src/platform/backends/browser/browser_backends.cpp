// The backends of the browser build: the journal store (pushed to the page's lasting storage
// after each durable write), Bullet, Recast/Detour and emscripten's OpenAL. The page makes its
// own canvas window and WebGL2 context; there is no offscreen context.
#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/backends/platform_backends.h"
#include "platform/navigation/recast/detour_navigation.h"
#include "platform/physics/bullet/bullet_physics.h"
#include "platform/store/journal/journal_store.h"
#include "platform/store/key_value_store.h"

namespace {

// Under node, a data folder is held by a lock file naming the holding process, made whole in one
// step (a hard link); a file whose process is gone is taken over, so a killed run frees the folder
// as a killed desktop game does. 0: taken; 1: held (`holder` names the process); 2: not node (a
// page); -1: failed (`holder` says why).
// clang-format off
EM_JS(int, bb_node_lock_folder, (const char* folder, char* holder, int holderSize), {
    if (typeof process === 'undefined' || !process.versions || !process.versions.node)
        return 2;
    const fs = require('fs');
    const lock = require('path').join(UTF8ToString(folder), 'brambleby.lock');
    const mine = process.pid + '\n';
    const say = function(text) {
        stringToUTF8(text, holder, holderSize);
    };
    for (let attempt = 0; attempt < 4; ++attempt) {
        const draft = lock + '.' + process.pid;
        try {
            fs.writeFileSync(draft, mine);
            fs.linkSync(draft, lock);
            fs.unlinkSync(draft);
            return 0;
        } catch (e) {
            try {
                fs.unlinkSync(draft);
            } catch (ignored) {
            }
            if (e.code !== 'EEXIST') {
                say(lock + ': ' + e.message);
                return -1;
            }
        }
        let text;
        try {
            text = fs.readFileSync(lock, 'utf8');
        } catch (e) {
            continue;
        }
        const pid = parseInt(text, 10);
        let alive = pid === process.pid;
        if (pid > 0 && !alive) {
            try {
                process.kill(pid, 0);
                alive = true;
            } catch (e) {
                alive = e.code === 'EPERM';
            }
        }
        if (alive) {
            say('process ' + pid);
            return 1;
        }
        // The holder is gone: move its file out of the way, unless another copy took the folder
        // in between (then its file goes back).
        const stale = lock + '.stale.' + process.pid;
        try {
            fs.renameSync(lock, stale);
        } catch (e) {
            continue;
        }
        try {
            if (fs.readFileSync(stale, 'utf8') !== text)
                fs.linkSync(stale, lock);
            fs.unlinkSync(stale);
        } catch (ignored) {
        }
    }
    say(lock + ': the lock file kept changing');
    return -1;
});
// clang-format on

// Lets go of the folder: removes the lock file if it is still this process's.
// clang-format off
EM_JS(void, bb_node_unlock_folder, (const char* folder), {
    const fs = require('fs');
    const lock = require('path').join(UTF8ToString(folder), 'brambleby.lock');
    try {
        if (parseInt(fs.readFileSync(lock, 'utf8'), 10) === process.pid)
            fs.unlinkSync(lock);
    } catch (ignored) {
    }
});
// clang-format on

class NodeFolderLock final : public bb::FolderLock {
public:
    explicit NodeFolderLock(std::string folder) : folder_(std::move(folder)) {}
    ~NodeFolderLock() override { bb_node_unlock_folder(folder_.c_str()); }

private:
    std::string folder_;
};

bb::FolderLockResult LockFolder(const std::string& folder) {
    bb::FolderLockResult result;
    char message[512] = {};
    switch (bb_node_lock_folder(folder.c_str(), message, sizeof message)) {
        case 0:
            result.outcome = bb::FolderLockOutcome::Taken;
            result.lock = std::make_unique<NodeFolderLock>(folder);
            break;
        case 1:
            result.outcome = bb::FolderLockOutcome::Held;
            result.message = message;
            break;
        case 2:
            // A page: its folder lives in the tab's memory, and which tab plays on the saved data
            // is the page's to decide (it may set lockDataFolder itself).
            result.outcome = bb::FolderLockOutcome::Taken;
            break;
        default:
            result.message = message;
            break;
    }
    return result;
}

}  // namespace

namespace bb {

PlatformBackends BuildBackends() {
    PlatformBackends b;
    b.lockDataFolder = LockFolder;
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
    b.makePhysics = [] { return MakeBulletPhysics(); };
    b.makeNavigation = [](int maxAgents) { return MakeDetourNavigation(maxAgents); };
    b.makeAudio = [] { return MakeAudioBackend(); };
    return b;
}

}  // namespace bb
