/*
 * Holds one atomic pointer to the store in use and falls back to an in-memory store while that
 * pointer is null. Batches and scoped stores build on it: a batch binds to whichever store is
 * current when it starts, and a scoped store swaps the pointer and puts it back. The path helpers
 * only build strings and create no folders.
 */
#include "platform/store/store.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace bb {
namespace {

std::atomic<KeyValueStore*> current{nullptr};

KeyValueStore& InMemoryStore() {
    static const std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    return *store;
}

// An empty HOME counts as unset; the user database comes next, then the working folder.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return ".";
}

}  // namespace

KeyValueStore& Store::Current() {
    KeyValueStore* store = current.load();
    return store ? *store : InMemoryStore();
}

void Store::Use(KeyValueStore* store) {
    current.store(store);
}

StoreBatch::StoreBatch() : StoreBatch(Store::Current()) {}

StoreBatch::StoreBatch(KeyValueStore& store) : store_(store) {
    store_.BeginBatch();
}

StoreBatch::~StoreBatch() {
    store_.EndBatch();
}

// The old pointer is saved before the body replaces it, so nested scopes must end in reverse
// order.
ScopedStore::ScopedStore() : store_(KeyValueStore::OpenInMemory()), previous_(current.load()) {
    Store::Use(store_.get());
}

ScopedStore::~ScopedStore() {
    Store::Use(previous_);
}

std::string DefaultStorePath() {
    namespace fs = std::filesystem;
    // Relative values of XDG_DATA_HOME are invalid and ignored, as the XDG base directories ask.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return (fs::path(dataHome) / "brambleby" / "store.db").string();
    return (fs::path(HomeFolder()) / ".local" / "share" / "brambleby" / "store.db").string();
}

std::string StorePathIn(const std::string& dataDir) {
    return (std::filesystem::path(dataDir) / "store.db").string();
}

}  // namespace bb
