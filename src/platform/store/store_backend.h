// StoreBackend: how a key-value store's values reach its file (each store file format implements
// it).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bb {

using StoreValue = std::variant<int, float, std::string>;
using StoreValues = std::map<std::string, StoreValue, std::less<>>;
// The rows of one table (id → text) and the store's tables by name: records that services keep in
// the store's file beside the values (the notification schedule), written in the same
// transactions as the values.
using StoreRows = std::map<std::int64_t, std::string>;
using StoreTables = std::map<std::string, StoreRows, std::less<>>;

// The open file of one store. KeyValueStore keeps every value in memory and hands each change to
// its backend; the backend makes it reach the file before the call returns. A failed call returns
// false and leaves the reason in Error(). A backend never throws.
class StoreBackend {
public:
    virtual ~StoreBackend() = default;

    virtual bool Put(std::string_view key, const StoreValue& value) = 0;
    virtual bool Erase(std::string_view key) = 0;
    // Erases every value; the tables stay.
    virtual bool EraseAll() = 0;

    virtual bool PutRow(std::string_view table, std::int64_t id, std::string_view row) = 0;
    virtual bool EraseRow(std::string_view table, std::int64_t id) = 0;
    virtual bool ClearTable(std::string_view table) = 0;

    // The writes between BeginBatch and CommitBatch land in the file together or not at all.
    // RollbackBatch undoes in the file what the batch has written so far.
    virtual bool BeginBatch() = 0;
    virtual bool CommitBatch() = 0;
    virtual void RollbackBatch() = 0;

    // Makes every landed write outlive a power cut, not only a killed process. Logs what failed.
    virtual void Flush() = 0;

    // Called with every value and row after a write outside a batch, or a whole batch, has
    // landed: a backend that appends to a log may rewrite its file shorter here.
    virtual void Settle(const StoreValues& values, const StoreTables& tables) {
        (void)values;
        (void)tables;
    }

    virtual std::string Error() const = 0;
};

enum class StoreOpenOutcome {
    Ok,
    Damaged,     // the file is there but is not a readable store of ours: move it aside
    Failed,      // the file cannot be used at all (no permission, locked, disk error)
    Unwritable,  // the values could be read, but the file takes no writes: carry them over
    Salvaged,    // the file is damaged, but these values could be read: keep the file aside as it
                 // is and carry them into a new one
};

struct StoreOpened {
    StoreOpenOutcome outcome = StoreOpenOutcome::Failed;
    std::unique_ptr<StoreBackend> backend;  // when Ok
    StoreValues values;                     // when Ok, Unwritable or Salvaged
    StoreTables tables;                     // when Ok, Unwritable or Salvaged
    std::string error;                      // why, when not Ok
};

// A store file format: how to open (or create) a store file, and which files it keeps beside it
// ("-wal" for "<path>-wal"), moved aside with the main one when that is damaged.
struct StoreFormat {
    std::function<StoreOpened(const std::string& path)> open;
    std::vector<std::string> sideFiles;
};

}  // namespace bb
