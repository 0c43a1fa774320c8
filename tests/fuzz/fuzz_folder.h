// FuzzFolder: the scratch folder a file fuzzer writes its inputs into, emptied for each input.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/log.h"

// One folder per process, memory-backed when the machine has it (a fuzzer writes files on every
// run); the store's log lines are silenced, they would drown the fuzzer's own.
inline const std::filesystem::path& FuzzFolder(const char* prefix) {
    static const std::filesystem::path folder = [prefix] {
        namespace fs = std::filesystem;
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        bb::Log::SetSink([](const bb::LogLine&) {});
        return fs::path(pattern);
    }();
    return folder;
}

// The folder, emptied of what the last input left.
inline const std::filesystem::path& EmptyFuzzFolder(const char* prefix) {
    const std::filesystem::path& folder = FuzzFolder(prefix);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
    return folder;
}
