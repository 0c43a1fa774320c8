// Fuzzes opening the store on whatever a damaged disk or a killed run left: the input is the bytes
// of the database file and of its write-ahead log. The store must open (or move the file aside),
// read, write and reopen without crashing, and what it wrote must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_folder.h"
#include "platform/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

// Input: two bytes giving the database's length (little-endian, the top bit asks for a reopen
// after the writes; capped at the rest), the database's bytes, then the log's bytes (no log file
// when empty).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = EmptyFuzzFolder("bb-store-fuzz");
    const fs::path db = folder / "store.db";
    const bool reopen = size >= 2 && (data[1] & 0x80) != 0;
    std::size_t split = size >= 2 ? (data[0] | (std::size_t{data[1] & 0x7fu} << 8)) : 0;
    const std::uint8_t* rest = size >= 2 ? data + 2 : data;
    const std::size_t restSize = size >= 2 ? size - 2 : size;
    if (split > restSize)
        split = restSize;
    WriteFile(db, rest, split);
    if (restSize > split)
        WriteFile(folder / "store.db-wal", rest + split, restSize - split);

    {
        auto store = bb::KeyValueStore::OpenFile(db.string());
        for (const bb::StoreEntry& e : store->Entries()) {
            if (!store->HasKey(e.key))
                __builtin_trap();
        }
        {
            store->BeginBatch();
            store->SetInt("currency", 42);
            store->SetString("fuzz", "written");
            store->EndBatch();
        }
        store->SetFloat("musicVolume", 0.5f);
        store->DeleteKey("Stars 0");
        if (store->GetInt("currency") != 42 || store->GetString("fuzz") != "written")
            __builtin_trap();
        if (!store->IsPersistent() || !reopen)
            return 0;
    }
    auto reopened = bb::KeyValueStore::OpenFile(db.string());
    if (reopened->IsPersistent() &&
        (reopened->GetInt("currency") != 42 || reopened->GetFloat("musicVolume") != 0.5f))
        __builtin_trap();
    return 0;
}
