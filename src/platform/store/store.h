// Store: the process-wide key-value store that game code reads and writes, and its file's place.
#pragma once

#include <memory>
#include <string>

#include "platform/store/key_value_store.h"

namespace bb {

class Store {
public:
    // The store in use. Until one is set it is an in-memory store made on first use, so code
    // (and tests) that never set one touch no file.
    static KeyValueStore& Current();
    // Makes `store` current; the caller keeps owning it and keeps it alive while it is current.
    // nullptr goes back to the in-memory store.
    static void Use(KeyValueStore* store);
};

// Groups the writes of one game operation (a win, a loss payout, a purchase, a reset): while it
// lives, the store's writes are held in one transaction that commits when it goes out of scope,
// so a process killed in between leaves the file before the whole operation, never half-way.
// Batches nest (the outermost commits); reads see every write at once, as without a batch.
class StoreBatch {
public:
    // A batch on the current store.
    StoreBatch();
    explicit StoreBatch(KeyValueStore& store);
    ~StoreBatch();
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

private:
    KeyValueStore& store_;
};

// Makes a fresh in-memory store current while it lives, then restores the previous one.
class ScopedStore {
public:
    ScopedStore();
    ~ScopedStore();
    ScopedStore(const ScopedStore&) = delete;
    ScopedStore& operator=(const ScopedStore&) = delete;

    KeyValueStore& Get() { return *store_; }

private:
    std::unique_ptr<KeyValueStore> store_;
    KeyValueStore* previous_;
};

// "$XDG_DATA_HOME/brambleby/store.db" when that variable holds an absolute path, else
// "$HOME/.local/share/brambleby/store.db".
std::string DefaultStorePath();
// "<dataDir>/store.db".
std::string StorePathIn(const std::string& dataDir);

}  // namespace bb
