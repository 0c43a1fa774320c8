// KeyValueStore: the persistent store of int, float and string values by key, in a store file.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/store/store_backend.h"

namespace bb {

struct StoreEntry {
    std::string key;
    StoreValue value;
};

// "int", "float" or "string".
const char* StoreTypeName(const StoreValue& value);

// A flat map from string keys to an int, a float or a string. Every write reaches the store
// file (through its StoreBackend) before the call returns, so a process killed right after it keeps
// it; reads come from a copy in memory. Writes made while a batch is open (BeginBatch … EndBatch,
// or a StoreBatch) reach the file together when the outermost batch ends, or not at all. The store
// never throws and never crashes on a bad file: a damaged file is moved aside and replaced by an
// empty one, and when no file can be used at all the store keeps its values in memory for the rest
// of the run. Each such event is logged as an error.
class KeyValueStore {
public:
    // The store kept in the file at `path` in the format this build uses (the store backend
    // target it links as bb_store_default), creating the file and its folders when missing.
    // Always returns a usable store (see above).
    static std::unique_ptr<KeyValueStore> OpenFile(const std::string& path);
    // The same in the given file format.
    static std::unique_ptr<KeyValueStore> OpenFile(const std::string& path,
                                                   const StoreFormat& format);
    // A store that lives only as long as the object (tests, fallbacks).
    static std::unique_ptr<KeyValueStore> OpenInMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // An absent key, or one that holds another type, reads as `def`.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;

    // A write replaces whatever the key held, whatever its type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // True when the key holds a value of any type.
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Syncs the file to the disk, so the values also outlive a power cut (inside a batch: once the
    // batch has landed).
    void Flush();

    // Tables: rows of text by id that a service keeps in the store's file beside the values (the
    // notification schedule). They are written like values (a batch holds them too) but are not
    // keys: DeleteAll and Entries leave them out. AddRow returns the new row's id (from 1, above
    // every id the table holds).
    std::int64_t AddRow(std::string_view table, std::string_view row);
    void SetRow(std::string_view table, std::int64_t id, std::string_view row);
    void EraseRow(std::string_view table, std::int64_t id);
    void ClearTable(std::string_view table);
    StoreRows Rows(std::string_view table) const;

    // Opens a batch: the writes until the matching EndBatch land in the file in one transaction.
    // Batches nest; only the outermost one commits. A write that fails inside a batch (a full
    // disk, say) undoes the whole batch in the file; memory keeps every value for this run.
    void BeginBatch();
    void EndBatch();
    bool InBatch() const;

    // Fault injection for tests: called after every write has been handed to the backend (in
    // or outside a batch), with the key written ("" for DeleteAll, the table for a row).
    void SetWriteHookForTests(std::function<void(std::string_view key)> hook);

    // Every key with its value, sorted by key (byte order).
    std::vector<StoreEntry> Entries() const;

    // The store file, or empty when the values are kept in memory only.
    const std::string& Path() const { return path_; }
    bool IsPersistent() const { return backend_ != nullptr; }
    // True once something this run wrote may be missing from the file: a write or a batch that
    // failed, or a file that could not be used at all (the store went on in memory).
    bool LostWrites() const;

private:
    KeyValueStore();
    void OpenAt(const std::string& path, const StoreFormat& format);
    void Put(std::string_view key, StoreValue value);
    // Hands one write to the backend; logs a failure ("could not <what>").
    void Persist(std::string_view what, std::string_view key,
                 const std::function<bool(StoreBackend&)>& write);
    void KeepInMemory(std::string_view reason);

    mutable std::mutex mutex_;
    int batchDepth_ = 0;
    bool batchOpen_ = false;    // the backend holds the current batch open
    bool batchFailed_ = false;  // a write of the current batch did not reach the file
    bool lost_ = false;         // see LostWrites
    bool flushAfterBatch_ = false;
    std::function<void(std::string_view)> writeHook_;
    StoreValues values_;
    StoreTables tables_;
    std::unique_ptr<StoreBackend> backend_;
    std::string path_;
};

}  // namespace bb
