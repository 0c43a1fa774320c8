// Fuzzes opening the journal store file on whatever a torn write, a damaged disk or a killed run
// left: the input is the file's bytes. The store must open (cutting a broken tail off, or moving
// the file aside), read, write and reopen without crashing, and what it wrote must read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/store/journal/journal_store.h"
#include "platform/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "bb-journal-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        bb::Log::SetSink([](const bb::LogLine&) {});
        return fs::path(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = Folder();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
    const fs::path file = folder / "store.db";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    bb::JournalStoreOptions options;
    options.compactAtBytes = 256;  // rewrites happen on small inputs too
    const bb::StoreFormat format = bb::JournalStoreFormat(options);
    {
        auto store = bb::KeyValueStore::OpenFile(file.string(), format);
        for (const bb::StoreEntry& e : store->Entries()) {
            if (!store->HasKey(e.key))
                __builtin_trap();
        }
        store->BeginBatch();
        store->SetInt("currency", 42);
        store->SetString("fuzz", "written");
        store->EndBatch();
        store->SetFloat("musicVolume", 0.5f);
        store->DeleteKey("Stars 0");
        if (!store->IsPersistent())
            return 0;
    }
    auto reopened = bb::KeyValueStore::OpenFile(file.string(), format);
    if (reopened->GetInt("currency") != 42 || reopened->GetString("fuzz") != "written" ||
        reopened->GetFloat("musicVolume") != 0.5f || reopened->HasKey("Stars 0"))
        __builtin_trap();
    return 0;
}
