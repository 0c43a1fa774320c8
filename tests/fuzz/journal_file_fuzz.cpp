// Fuzzes opening the journal store file on whatever a torn write, a damaged disk or a killed run
// left: the input is the file's bytes. The store must open (cutting a broken tail off, or moving
// the file aside), read, write and reopen without crashing, and what it wrote must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_folder.h"
#include "platform/store/journal/journal_store.h"
#include "platform/store/key_value_store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = EmptyFuzzFolder("bb-journal-fuzz");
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
