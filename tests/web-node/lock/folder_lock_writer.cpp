// The first copy of the node kill test: a game session on a data folder that saves one value
// after another ("kept 1", "kept 2" ...) and prints the count of each that has landed, until it
// is killed.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "apps/brambleby/game_session.h"
#include "apps/brambleby/headless_run.h"
#include "platform/store/key_value_store.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: folder_lock_writer CONTENT DATA_DIR\n");
        return kExitBadInput;
    }
    SessionOptions so;
    so.contentDir = argv[1];
    so.dataDir = argv[2];
    GameSession session(so);
    if (bb::Result<> r = session.Open(); !r) {
        std::fprintf(stderr, "folder_lock_writer: %s\n", r.error().c_str());
        return session.FolderHeld() ? kExitFolderHeld : kExitFailed;
    }
    for (int n = 1;; ++n) {
        session.store().SetInt("kept " + std::to_string(n), n);
        std::printf("%d\n", n);
        std::fflush(stdout);
        ::usleep(5000);
    }
}
