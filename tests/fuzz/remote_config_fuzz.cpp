// Fuzzes the remote-configuration reader on whatever a designer's slip or a damaged disk leaves:
// the input is both the configuration file a fetch reads and the file of the values a previous
// run activated. Reading either never crashes; every value read back is one the file held or a
// default.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "fuzz_folder.h"
#include "platform/services/local_remote_config.h"
#include "platform/services/main_thread.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = EmptyFuzzFolder("bb-remote-config-fuzz");
    const fs::path file = folder / "remote_config.json";
    const fs::path active = folder / "remote_config_active.json";
    for (const fs::path& path : {file, active}) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    bb::MainThread::Clear();
    const auto defaults = [](bb::LocalRemoteConfig& c) {
        c.SetDefaultsAsync({{"AdFrequency", 5}, {"LevelRange", 10}});
    };
    bb::ConfigValue adFrequency, levelRange;
    {
        // The values the last run activated load as the service is made.
        bb::LocalRemoteConfig config(
            {file.string(), active.string(), bb::DependencyStatus::Available, 0.f});
        defaults(config);
        bb::Task<> fetch = config.FetchAsync(std::chrono::seconds(0));
        bb::MainThread::Drain();
        if (!fetch.IsCompleted())
            __builtin_trap();
        (void)config.Info();
        config.ActivateAsync();
        adFrequency = config.GetValue("AdFrequency");
        levelRange = config.GetValue("LevelRange");
    }
    // The next run starts from exactly what this one activated.
    bb::LocalRemoteConfig next({"", active.string(), bb::DependencyStatus::Available, 0.f});
    defaults(next);
    for (const auto& [key, before] :
         {std::pair{"AdFrequency", adFrequency}, std::pair{"LevelRange", levelRange}}) {
        const bb::ConfigValue after = next.GetValue(key);
        if (after.number != before.number || after.source != before.source)
            __builtin_trap();
    }
    bb::MainThread::Clear();
    return 0;
}
