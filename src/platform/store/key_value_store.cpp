/*
 * Keeps typed values and table rows in memory and mirrors each change to a store file through a
 * backend. Opening fills the memory copy from the file, first putting aside a file that is
 * damaged, unwritable or a link elsewhere; if no file can be used, the store runs on without a
 * backend. Reads look only at memory. A write changes memory first and then goes through Persist,
 * which skips the file when there is no backend and records failures in lost_. One mutex guards
 * this state once the store is open, and the outermost BeginBatch and EndBatch pair decides when
 * grouped writes are committed or rolled back.
 */
#include "platform/store/key_value_store.h"

#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/core/log.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// Local time to the second, 15 characters plus the terminator, so it fits the buffer. Two calls
// within one second give the same text, which is why MoveAside still has to look for a free name.
std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames a damaged store file, with the files its format keeps beside it, to
// "<path>.corrupt-<time>[-n]".
bool MoveAside(const std::string& path, const std::vector<std::string>& sideFiles,
               std::string& moved, std::string& error) {
    std::error_code ec;
    const std::string base = path + ".corrupt-" + Stamp();
    moved = base;
    // A name counts as taken if the file or any of its side files exists under it, so a set moved
    // aside earlier is never mixed with or overwritten by this one.
    const auto taken = [&](const std::string& name) {
        if (fs::exists(name, ec))
            return true;
        for (const std::string& suffix : sideFiles) {
            if (fs::exists(name + suffix, ec))
                return true;
        }
        return false;
    };
    // The first choice has no number; if it is taken, the next names tried end in -2, -3 and so
    // on.
    for (int n = 2; taken(moved); ++n) moved = base + "-" + std::to_string(n);
    fs::rename(path, moved, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // The main file has already moved by now. Side files follow under the same new base name, so
    // the old set stays together and none is left to be picked up by a new file at the old path.
    for (const std::string& suffix : sideFiles) {
        const std::string side = path + suffix;
        if (!fs::exists(side, ec))
            continue;
        fs::rename(side, moved + suffix, ec);
        // A side file that cannot be renamed is deleted instead, since leaving it beside a new
        // store file would be worse than losing it. Only when both fail does the whole move count
        // as failed, even though the main file is already at its new name.
        if (ec && !fs::remove(side, ec)) {
            error = fmt::format("could not move or remove {}: {}", side, ec.message());
            return false;
        }
    }
    return true;
}

// Whether `path` is a symbolic link that leads out of `folder` (or nowhere it can tell).
bool LinksOutOf(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    // symlink_status looks at the link itself and does not follow it, so a regular or absent file
    // ends here as false.
    if (!fs::is_symlink(fs::symlink_status(path, ec)))
        return false;
    const fs::path target = fs::weakly_canonical(path, ec);
    if (ec)
        return true;
    const fs::path home = fs::weakly_canonical(folder.empty() ? fs::path(".") : folder, ec);
    // The resolved target must sit directly in the folder: for a store in saves/, a link to
    // saves/b.db is accepted, while one to saves/old/b.db or other/b.db counts as leading out. A
    // folder that cannot be resolved also counts as out.
    return ec || target.parent_path() != home;
}

}  // namespace

// The cases follow the order of the alternatives in StoreValue, so reordering that variant would
// mislabel values here without a compile error.
const char* StoreTypeName(const StoreValue& value) {
    switch (value.index()) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::OpenFile(const std::string& path,
                                                       const StoreFormat& format) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    try {
        store->OpenAt(path, format);
    } catch (const std::exception& e) {
        // A standard exception thrown anywhere during opening, by the filesystem or the backend
        // for instance, ends as a memory-only store, so the caller still gets a usable object.
        store->KeepInMemory(fmt::format("could not open {} ({})", path, e.what()));
    }
    return store;
}

// With no backend, Persist returns at once. Unlike the fallback in KeepInMemory, lost_ stays
// false, because nothing was ever meant to be saved.
std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore());
}

// Runs before the store is handed to its caller, so it touches the members without taking the
// mutex. Each early return goes through KeepInMemory or leaves a working backend in place.
void KeyValueStore::OpenAt(const std::string& path, const StoreFormat& format) {
    if (path.empty()) {
        KeepInMemory("no file was named for the store");
        return;
    }
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            KeepInMemory(fmt::format("could not create the folder {} for {} ({})", folder.string(),
                                     path, ec.message()));
            return;
        }
    }

    // The store writes only into its own folder: a link to a file elsewhere (the player's, or
    // one the game must not touch) is put aside, never opened.
    if (LinksOutOf(path, folder)) {
        std::string moved;
        std::string moveError;
        // The target is read before the move, while the link is still at this path, because both
        // messages below name it.
        const std::string target = fs::read_symlink(path, ec).string();
        if (!MoveAside(path, {}, moved, moveError)) {
            KeepInMemory(
                fmt::format("{} is a symbolic link to {}, outside its folder, and it could "
                            "not be moved aside ({})",
                            path, target, moveError));
            return;
        }
        Log::Error(
            fmt::format("store: {} is a symbolic link to {}, outside its folder; not "
                        "followed: moved the link to {} and started a new store",
                        path, target, moved));
    }
    // The backend may open these files by name, so links among them must be gone before
    // format.open runs.
    for (const std::string& suffix : format.sideFiles) {
        if (LinksOutOf(path + suffix, folder) && fs::remove(path + suffix, ec))
            Log::Error(fmt::format("store: {}{} was a symbolic link out of its folder; removed it",
                                   path, suffix));
    }

    StoreOpened opened = format.open(path);
    if (opened.outcome == StoreOpenOutcome::Unwritable ||
        opened.outcome == StoreOpenOutcome::Salvaged) {
        const bool damaged = opened.outcome == StoreOpenOutcome::Salvaged;
        // Keep what could be read: move the file aside and write the values into a new one.
        StoreValues salvaged = std::move(opened.values);
        StoreTables salvagedTables = std::move(opened.tables);
        // Copied out because opened is cleared on the next line, which also releases any backend
        // it holds before the file is renamed.
        const std::string why = opened.error;
        opened = {};
        std::string moved;
        std::string moveError;
        if (!MoveAside(path, format.sideFiles, moved, moveError)) {
            // The values are put in place before KeepInMemory, which leaves them alone, so this
            // run still sees everything that was read.
            values_ = std::move(salvaged);
            tables_ = std::move(salvagedTables);
            KeepInMemory(
                fmt::format("{}: {}, and it could not be moved aside ({})", path, why, moveError));
            return;
        }
        opened = format.open(path);
        // The path was just vacated, so anything but Ok for the new file is treated as final and
        // not tried again.
        if (opened.outcome != StoreOpenOutcome::Ok) {
            values_ = std::move(salvaged);
            tables_ = std::move(salvagedTables);
            KeepInMemory(fmt::format("could not open a new store at {} ({})", path, opened.error));
            return;
        }
        backend_ = std::move(opened.backend);
        path_ = path;
        values_ = std::move(salvaged);
        tables_ = std::move(salvagedTables);
        // One batch, so the new file receives all the values and rows or none of them. After the
        // first failure saved stays false and the short-circuit skips the remaining writes.
        bool saved = backend_->BeginBatch();
        for (const auto& [key, value] : values_) saved = saved && backend_->Put(key, value);
        for (const auto& [table, rows] : tables_) {
            for (const auto& [id, row] : rows) saved = saved && backend_->PutRow(table, id, row);
        }
        saved = saved && backend_->CommitBatch();
        if (!saved)
            backend_->RollbackBatch();
        // The backend is kept even so: later writes still go to the new file, while the values
        // that were not carried exist only in memory.
        if (!saved)
            lost_ = true;
        // The count covers the keyed values only; table rows are carried too but not counted.
        Log::Error(fmt::format(
            "store: {} {}; kept it as it was in {} and {} its {} {}values "
            "into a new store",
            path, damaged ? "is damaged (" + why + ")" : "could not be written", moved,
            saved ? "carried" : "could not carry", values_.size(), damaged ? "readable " : ""));
        return;
    }
    if (opened.outcome == StoreOpenOutcome::Damaged) {
        std::string moved;
        std::string moveError;
        if (!MoveAside(path, format.sideFiles, moved, moveError)) {
            KeepInMemory(fmt::format("{} could not be read ({}) and could not be moved aside ({})",
                                     path, opened.error, moveError));
            return;
        }
        Log::Error(
            fmt::format("store: {} could not be read ({}); moved it to {} and started an "
                        "empty store",
                        path, opened.error, moved));
        // This second result falls through to the check below, so a new file that also fails to
        // open leads to memory only.
        opened = format.open(path);
    }
    if (opened.outcome != StoreOpenOutcome::Ok) {
        KeepInMemory(fmt::format("could not open {} ({})", path, opened.error));
        return;
    }
    backend_ = std::move(opened.backend);
    values_ = std::move(opened.values);
    tables_ = std::move(opened.tables);
    path_ = path;
}

// Leaves values_ and tables_ untouched, so a caller may fill them first. Dropping the backend is
// what turns later writes into memory-only ones, and lost_ is set at once, before anything has
// been written.
void KeyValueStore::KeepInMemory(std::string_view reason) {
    Log::Error(
        fmt::format("store: {}; this run keeps its values in memory only and they will "
                    "not be saved",
                    reason));
    backend_.reset();
    path_.clear();
    lost_ = true;
}

bool KeyValueStore::LostWrites() const {
    std::lock_guard lock(mutex_);
    return lost_;
}

int KeyValueStore::GetInt(std::string_view key, int def) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end())
        return def;
    // There is no conversion between types: a key written with SetFloat as 2.0 reads here as def,
    // not as 2.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end())
        return def;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : def;
}

// Returns a copy, so the result stays valid when another thread changes the key after the lock is
// released.
std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const std::string* value = std::get_if<std::string>(&it->second))
            return *value;
    }
    return std::string(def);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    Put(key, value);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    Put(key, value);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

// Shared by the three setters. Memory is updated before the file, and a failed file write does not
// undo it. Assigning the whole variant lets a key change its type.
void KeyValueStore::Put(std::string_view key, StoreValue value) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    StoreValue& slot = it != values_.end() ? it->second : values_[std::string(key)];
    slot = std::move(value);
    const StoreValue& stored = slot;
    Persist(fmt::format("write key \"{}\"", key), key,
            [&](StoreBackend& backend) { return backend.Put(key, stored); });
}

bool KeyValueStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void KeyValueStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    // An absent key causes no file write and no call of the write hook.
    if (it == values_.end())
        return;
    values_.erase(it);
    Persist(fmt::format("delete key \"{}\"", key), key,
            [&](StoreBackend& backend) { return backend.Erase(key); });
}

// Clears the keyed values only and leaves tables_ alone. The hook receives an empty key.
void KeyValueStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    Persist("delete every key", {}, [](StoreBackend& backend) { return backend.EraseAll(); });
}

void KeyValueStore::Flush() {
    std::lock_guard lock(mutex_);
    // Inside a batch the writes are not in the file yet: the flush follows its commit.
    if (batchDepth_ > 0)
        flushAfterBatch_ = true;
    else if (backend_)
        backend_->Flush();
}

std::int64_t KeyValueStore::AddRow(std::string_view table, std::string_view row) {
    std::lock_guard lock(mutex_);
    auto it = tables_.find(table);
    if (it == tables_.end())
        it = tables_.emplace(std::string(table), StoreRows{}).first;
    // One above the highest id present: rows 1, 2 and 5 give 6, and an empty table gives 1. If row
    // 5 is erased first, the next id is 3, so ids of erased last rows are used again.
    const std::int64_t id = it->second.empty() ? 1 : it->second.rbegin()->first + 1;
    it->second[id] = std::string(row);
    Persist(fmt::format("add a row to table \"{}\"", table), table,
            [&](StoreBackend& backend) { return backend.PutRow(table, id, row); });
    return id;
}

// Creates the table or the row when missing. The id is taken as given, and AddRow continues above
// it: after a row is set at 10 as the highest, the next added row gets 11.
void KeyValueStore::SetRow(std::string_view table, std::int64_t id, std::string_view row) {
    std::lock_guard lock(mutex_);
    auto it = tables_.find(table);
    if (it == tables_.end())
        it = tables_.emplace(std::string(table), StoreRows{}).first;
    it->second[id] = std::string(row);
    Persist(fmt::format("write a row of table \"{}\"", table), table,
            [&](StoreBackend& backend) { return backend.PutRow(table, id, row); });
}

void KeyValueStore::EraseRow(std::string_view table, std::int64_t id) {
    std::lock_guard lock(mutex_);
    const auto it = tables_.find(table);
    // The erase in memory happens inside this condition; a return value of 0 means there was no
    // such row, and the file is left alone.
    if (it == tables_.end() || it->second.erase(id) == 0)
        return;
    Persist(fmt::format("erase a row of table \"{}\"", table), table,
            [&](StoreBackend& backend) { return backend.EraseRow(table, id); });
}

void KeyValueStore::ClearTable(std::string_view table) {
    std::lock_guard lock(mutex_);
    const auto it = tables_.find(table);
    if (it == tables_.end() || it->second.empty())
        return;
    // The emptied table stays in the map, so the next AddRow on it starts from id 1 again.
    it->second.clear();
    Persist(fmt::format("clear table \"{}\"", table), table,
            [&](StoreBackend& backend) { return backend.ClearTable(table); });
}

StoreRows KeyValueStore::Rows(std::string_view table) const {
    std::lock_guard lock(mutex_);
    const auto it = tables_.find(table);
    return it == tables_.end() ? StoreRows{} : it->second;
}

std::vector<StoreEntry> KeyValueStore::Entries() const {
    std::lock_guard lock(mutex_);
    std::vector<StoreEntry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) entries.push_back(StoreEntry{key, value});
    return entries;
}

// Every caller holds mutex_ and has already changed memory. The text in what completes "could not
// ...", and key is only passed on to the hook.
void KeyValueStore::Persist(std::string_view what, std::string_view key,
                            const std::function<bool(StoreBackend&)>& write) {
    if (!backend_)
        return;
    // After one failure in a batch the remaining writes change memory only; EndBatch will roll the
    // file back. The hook is not called for these skipped writes.
    if (batchOpen_ && batchFailed_)
        return;  // the batch is undone in the file anyway
    if (!write(*backend_)) {
        // The change stays in memory, so this run still sees it; only the file misses it.
        Log::Error(fmt::format("store: could not {} in {}: {}", what, path_, backend_->Error()));
        lost_ = true;
        if (batchOpen_)
            batchFailed_ = true;
    } else if (!batchOpen_) {
        // Settle receives the full contents, so it runs only when the file matches them. Inside an
        // open batch memory is ahead of what is committed, and EndBatch calls it after the commit
        // instead.
        backend_->Settle(values_, tables_);
    }
    // Runs after failed writes too, and with mutex_ held, so a hook that called back into the
    // store would deadlock.
    if (writeHook_)
        writeHook_(key);
}

void KeyValueStore::BeginBatch() {
    std::lock_guard lock(mutex_);
    // The depth is counted even without a backend, so that EndBatch calls still pair up. Only the
    // step from 0 to 1 starts a batch in the backend.
    if (batchDepth_++ > 0 || !backend_)
        return;
    batchFailed_ = false;
    batchOpen_ = backend_->BeginBatch();
    // With batchOpen_ false, Persist treats the writes as single ones although the depth is above
    // zero.
    if (!batchOpen_) {
        Log::Error(
            fmt::format("store: could not start a group of writes in {}: {}; its writes "
                        "are saved one by one",
                        path_, backend_->Error()));
    }
}

void KeyValueStore::EndBatch() {
    std::lock_guard lock(mutex_);
    // With two nested batches the inner call takes the depth from 2 to 1 and returns, and the
    // outer one reaches 0 and goes on to commit. A call without a matching BeginBatch is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0)
        return;
    // Read and cleared together, so a flush asked for in this batch does not carry over into the
    // next one.
    const bool flush = std::exchange(flushAfterBatch_, false);
    // No batch was open in the backend, so the writes were already handled one by one and only the
    // postponed flush is left.
    if (!batchOpen_) {
        if (flush && backend_)
            backend_->Flush();
        return;
    }
    batchOpen_ = false;
    if (!backend_)
        return;
    // A batch with a failed write is never offered for commit; the short-circuit goes straight to
    // the rollback.
    if (!batchFailed_ && backend_->CommitBatch()) {
        backend_->Settle(values_, tables_);
        if (flush)
            backend_->Flush();
        return;
    }
    // Only a failed commit is reported here, since Persist has logged a failed write already. The
    // error text is fetched before the rollback, which could replace it.
    if (!batchFailed_)
        Log::Error(fmt::format("store: could not save a group of writes in {}: {}", path_,
                               backend_->Error()));
    backend_->RollbackBatch();
    lost_ = true;
    Log::Error(
        fmt::format("store: none of the group's writes were saved in {}; this run "
                    "keeps them in memory",
                    path_));
    batchFailed_ = false;
}

bool KeyValueStore::InBatch() const {
    std::lock_guard lock(mutex_);
    return batchDepth_ > 0;
}

void KeyValueStore::SetWriteHookForTests(std::function<void(std::string_view key)> hook) {
    std::lock_guard lock(mutex_);
    writeHook_ = std::move(hook);
}

}  // namespace bb
