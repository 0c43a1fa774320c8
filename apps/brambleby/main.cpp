// brambleby: the game's executable. For now the headless runner ticks an empty scene.
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/core/runtime.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store.h"

int main(int argc, char** argv) {
    CLI::App app{"Brambleby"};
    bool headless = false;
    int frames = 600;
    std::string dataDir;
    app.add_flag("--headless", headless, "Run without a window");
    app.add_option("--frames", frames, "Frames to tick (60 per second)")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", dataDir, "Folder for the store and other data");
    CLI11_PARSE(app, argc, argv);

    std::unique_ptr<bb::KeyValueStore> store = bb::KeyValueStore::OpenFile(
        dataDir.empty() ? bb::DefaultStorePath() : bb::StorePathIn(dataDir));
    bb::Store::Use(store.get());

    bb::Runtime runtime;
    runtime.scenes().Register("Empty", [](bb::Scene&) { return true; });
    runtime.scenes().LoadScene("Empty");
    for (int i = 0; i < frames; ++i) runtime.Tick(1.f / 60.f);
    std::printf("brambleby headless: scene '%s', %lld frames, %.2f s of game time, store %s (%zu keys)\n",
                runtime.scenes().activeScene().name().c_str(),
                static_cast<long long>(bb::Time::frameCount()), bb::Time::time(),
                store->Path().c_str(), store->Entries().size());
    return 0;
}
