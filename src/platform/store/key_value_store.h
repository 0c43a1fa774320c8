// KeyValueStore: the persistent store of int, float and string values by key (SQLite on disk).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bb {

using StoreValue = std::variant<int, float, std::string>;

struct StoreEntry {
    std::string key;
    StoreValue value;
};

// "int", "float" or "string".
const char* StoreTypeName(const StoreValue& value);

// A flat map from string keys to an int, a float or a string. Every write reaches the database
// file before the call returns, so a process killed right after it keeps it; reads come from a
// copy in memory. Writes made while a batch is open (BeginBatch … EndBatch, or a StoreBatch)
// reach the file together when the outermost batch ends, or not at all. The store never throws and
// never crashes on a bad file: a damaged database is moved aside and replaced by an empty one, and
// when no file can be used at all the store keeps its values in memory for the rest of the run.
// Each such event is logged as an error.
class KeyValueStore {
public:
    // The store kept in the database file at `path`, creating the file and its folders when
    // missing. Always returns a usable store (see above).
    static std::unique_ptr<KeyValueStore> OpenFile(const std::string& path);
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
    // Folds the write-ahead log into the database file and syncs it to the disk, so the values
    // also outlive a power cut.
    void Flush();

    // Opens a batch: the writes until the matching EndBatch land in the file in one transaction.
    // Batches nest; only the outermost one commits. A write that fails inside a batch (a full
    // disk, say) undoes the whole batch in the file; memory keeps every value for this run.
    void BeginBatch();
    void EndBatch();
    bool InBatch() const;

    // Fault injection for tests: called after every write has been handed to the database (in
    // or outside a batch), with the key written ("" for DeleteAll).
    void SetWriteHookForTests(std::function<void(std::string_view key)> hook);

    // Every key with its value, sorted by key (byte order).
    std::vector<StoreEntry> Entries() const;

    // The database file, or empty when the values are kept in memory only.
    const std::string& Path() const { return path_; }
    bool IsPersistent() const { return db_ != nullptr; }

private:
    class Database;

    KeyValueStore();
    void OpenAt(const std::string& path);
    void Put(std::string_view key, StoreValue value);
    // Runs one write on the database file (autocommit: one transaction); logs a failure.
    void Persist(std::string_view action, std::string_view key,
                 const std::function<int(Database&)>& write);
    void KeepInMemory(std::string_view reason);

    mutable std::mutex mutex_;
    int batchDepth_ = 0;
    bool batchOpen_ = false;    // a transaction is open on the file for the current batch
    bool batchFailed_ = false;  // a write of the current batch did not reach the file
    std::function<void(std::string_view)> writeHook_;
    std::map<std::string, StoreValue, std::less<>> values_;
    std::unique_ptr<Database> db_;
    std::string path_;
};

}  // namespace bb
