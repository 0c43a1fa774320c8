#include "platform/store/sqlite/sqlite_store.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/core/log.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// Marks a database file as ours (the header's application id): "BBKV".
constexpr int kApplicationId = 0x42424B56;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 1000;

// The type column of a row.
enum class ValueType : int { Int = 0, Float = 1, String = 2 };

using OpenOutcome = StoreOpenOutcome;

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// Owns one prepared statement.
class Statement {
public:
    Statement() = default;
    ~Statement() { Finalize(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int Prepare(sqlite3* db, const char* sql) {
        Finalize();
        return sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    sqlite3_stmt* Get() const { return stmt_; }
    void Finalize() {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }

    // Steps once; then resets and unbinds so no binding outlives the call.
    int RunOnce() {
        const int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // The statement runs and unbinds before the text can go away, so SQLite need not copy it.
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Runs `sql` and collects column `column` of every row as text.
int Query(sqlite3* db, const char* sql, int column, std::vector<std::string>& rows) {
    rows.clear();
    Statement stmt;
    int rc = stmt.Prepare(db, sql);
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(stmt.Get())) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt.Get(), column);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The open database file and the statements the store runs on it.
class SqliteBackend final : public StoreBackend {
public:
    ~SqliteBackend() override {
        put_.Finalize();
        erase_.Finalize();
        eraseAll_.Finalize();
        putRow_.Finalize();
        eraseRow_.Finalize();
        clearTable_.Finalize();
        sqlite3_close_v2(db_);  // also folds the write-ahead log into the file
    }

    // Opens (or creates) the store at `path` and reads every value into `values`.
    static OpenOutcome Open(const std::string& path, std::unique_ptr<SqliteBackend>& out,
                            StoreValues& values, StoreTables& tables, std::string& error);

    bool Put(std::string_view key, const StoreValue& value) override {
        sqlite3_stmt* stmt = put_.Get();
        BindText(stmt, 1, key);
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(stmt, 2, static_cast<int>(ValueType::Int));
            sqlite3_bind_int(stmt, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            // float → double is exact, and the double narrows back to the same float. SQLite
            // keeps a NaN as NULL, which reads back as NaN.
            sqlite3_bind_int(stmt, 2, static_cast<int>(ValueType::Float));
            sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
        } else {
            sqlite3_bind_int(stmt, 2, static_cast<int>(ValueType::String));
            BindText(stmt, 3, std::get<std::string>(value));
        }
        return put_.RunOnce() == SQLITE_OK;
    }

    bool Erase(std::string_view key) override {
        BindText(erase_.Get(), 1, key);
        return erase_.RunOnce() == SQLITE_OK;
    }

    bool EraseAll() override { return eraseAll_.RunOnce() == SQLITE_OK; }

    bool PutRow(std::string_view table, std::int64_t id, std::string_view row) override {
        BindText(putRow_.Get(), 1, table);
        sqlite3_bind_int64(putRow_.Get(), 2, id);
        BindText(putRow_.Get(), 3, row);
        return putRow_.RunOnce() == SQLITE_OK;
    }
    bool EraseRow(std::string_view table, std::int64_t id) override {
        BindText(eraseRow_.Get(), 1, table);
        sqlite3_bind_int64(eraseRow_.Get(), 2, id);
        return eraseRow_.RunOnce() == SQLITE_OK;
    }
    bool ClearTable(std::string_view table) override {
        BindText(clearTable_.Get(), 1, table);
        return clearTable_.RunOnce() == SQLITE_OK;
    }

    bool BeginBatch() override { return Exec("BEGIN IMMEDIATE") == SQLITE_OK; }
    bool CommitBatch() override { return Exec("COMMIT") == SQLITE_OK; }
    void RollbackBatch() override {
        // SQLite rolls a transaction back by itself after some failures (a full disk, say).
        if (sqlite3_get_autocommit(db_) == 0)
            Exec("ROLLBACK");
    }

    // Folds the write-ahead log into the database file and syncs it to the disk.
    void Flush() override {
        bool busy = false;
        if (Checkpoint(busy) != SQLITE_OK) {
            Log::Error(fmt::format("store: could not flush {}: {}", path_, Error()));
        } else if (busy) {
            Log::Warning(
                fmt::format("store: {} is in use elsewhere; flushed only part of its log", path_));
        }
    }

    std::string Error() const override { return sqlite3_errmsg(db_); }

private:
    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    int Checkpoint(bool& busy) {
        Statement stmt;
        int rc = stmt.Prepare(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
        if (rc != SQLITE_OK)
            return rc;
        rc = sqlite3_step(stmt.Get());
        if (rc != SQLITE_ROW)
            return rc;
        busy = sqlite3_column_int(stmt.Get(), 0) != 0;
        return SQLITE_OK;
    }

    OpenOutcome Setup(const std::string& path, StoreValues& values, StoreTables& tables,
                      std::string& error);
    OpenOutcome Fail(int rc, std::string_view doing, std::string& error) const {
        error = fmt::format("{}: {}", doing, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        return IsDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed;
    }

    sqlite3* db_ = nullptr;
    std::string path_;
    Statement put_;
    Statement erase_;
    Statement eraseAll_;
    Statement putRow_;
    Statement eraseRow_;
    Statement clearTable_;
};

OpenOutcome SqliteBackend::Open(const std::string& path, std::unique_ptr<SqliteBackend>& out,
                                StoreValues& values, StoreTables& tables, std::string& error) {
    auto database = std::make_unique<SqliteBackend>();
    database->path_ = path;
    const int rc =
        sqlite3_open_v2(path.c_str(), &database->db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        database->Fail(rc, "cannot open the file", error);
        // Something is at the path but cannot be opened as a database (a folder, say).
        std::error_code ec;
        return fs::exists(path, ec) ? OpenOutcome::Damaged : OpenOutcome::Failed;
    }
    values.clear();
    tables.clear();
    const OpenOutcome outcome = database->Setup(path, values, tables, error);
    if (outcome == OpenOutcome::Ok)
        out = std::move(database);
    return outcome;
}

OpenOutcome SqliteBackend::Setup(const std::string& path, StoreValues& values, StoreTables& tables,
                                 std::string& error) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    std::vector<std::string> rows;

    // Read-only checks first, so a file that is not ours is moved aside unchanged.
    int rc = Query(db_, "PRAGMA quick_check", 0, rows);
    if (rc != SQLITE_OK)
        return Fail(rc, "cannot check the file", error);
    if (rows.size() != 1 || rows.front() != "ok") {
        error = fmt::format("the file is damaged: {}", rows.empty() ? "no answer" : rows.front());
        return OpenOutcome::Damaged;
    }

    rc = Query(db_, "PRAGMA application_id", 0, rows);
    if (rc != SQLITE_OK)
        return Fail(rc, "cannot read the file header", error);
    const long long appId = rows.empty() ? 0 : std::stoll(rows.front());
    if (appId != 0 && appId != kApplicationId) {
        error = fmt::format("the file belongs to another program (application id {})", appId);
        return OpenOutcome::Damaged;
    }

    // Every store file carries our mark from its creation, so an unmarked file that holds any
    // table is another program's database (only a fresh, empty file is unmarked and ours).
    if (appId == 0) {
        rc = Query(db_, "SELECT name FROM sqlite_schema", 0, rows);
        if (rc != SQLITE_OK)
            return Fail(rc, "cannot read the file's tables", error);
        if (!rows.empty()) {
            error = fmt::format(
                "the file is a database of another program (it is not marked as a store of "
                "ours and holds {} \"{}\")",
                rows.size() == 1 ? "the table" : "tables such as", rows.front());
            return OpenOutcome::Damaged;
        }
    }

    std::vector<std::string> columns;
    rc = Query(db_, "PRAGMA table_info(entries)", 1, columns);
    if (rc != SQLITE_OK)
        return Fail(rc, "cannot read the table layout", error);
    if (!columns.empty() && columns != std::vector<std::string>{"key", "type", "value"}) {
        error = "the entries table has an unexpected layout";
        return OpenOutcome::Damaged;
    }

    // Durability: in WAL mode every commit is written into the log file before the call returns,
    // so a process that is killed (SIGKILL, a crash) right after a write keeps it: the data is
    // in the operating system's file cache and reaches the disk without us. synchronous=NORMAL
    // only skips the fsync at each commit, which matters for a power cut alone; there the store
    // stays consistent and keeps everything up to the last Flush(), whose checkpoint syncs.
    rc = Query(db_, "PRAGMA journal_mode=WAL", 0, rows);
    if (rc != SQLITE_OK)
        return Fail(rc, "cannot read the file", error);
    if (rows.empty() || rows.front() != "wal") {
        Log::Warning(
            fmt::format("store: {} cannot keep a write-ahead log (journal mode {}); "
                        "writes go straight to the file instead",
                        path, rows.empty() ? "unknown" : rows.front()));
    }
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return Fail(rc, "cannot set up the file", error);

    if (columns.empty()) {
        const std::string create = fmt::format(
            "BEGIN IMMEDIATE;"
            "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
            " WITHOUT ROWID;"
            "PRAGMA application_id={};"
            "PRAGMA user_version={};"
            "COMMIT;",
            kApplicationId, kSchemaVersion);
        rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const OpenOutcome outcome = Fail(rc, "cannot create the table", error);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return outcome;
        }
    }

    // The tables' rows (files made before there were tables get theirs now).
    rc = sqlite3_exec(db_,
                      "CREATE TABLE IF NOT EXISTS table_rows(tbl TEXT NOT NULL, id INTEGER NOT "
                      "NULL, row TEXT NOT NULL, PRIMARY KEY(tbl, id)) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    // A read-only file without it is carried over into a new file (Unwritable, below).
    const bool haveRows = rc == SQLITE_OK;
    if (!haveRows && sqlite3_db_readonly(db_, "main") != 1)
        return Fail(rc, "cannot create the table of rows", error);

    // Bound parameters only: keys and values never become part of the SQL text.
    if ((rc = put_.Prepare(db_,
                           "INSERT OR REPLACE INTO entries(key, type, value) "
                           "VALUES(?1, ?2, ?3)")) != SQLITE_OK ||
        (rc = erase_.Prepare(db_, "DELETE FROM entries WHERE key = ?1")) != SQLITE_OK ||
        (rc = eraseAll_.Prepare(db_, "DELETE FROM entries")) != SQLITE_OK ||
        (haveRows &&
         ((rc = putRow_.Prepare(db_,
                                "INSERT OR REPLACE INTO table_rows(tbl, id, row) "
                                "VALUES(?1, ?2, ?3)")) != SQLITE_OK ||
          (rc = eraseRow_.Prepare(db_, "DELETE FROM table_rows WHERE tbl = ?1 AND id = ?2")) !=
              SQLITE_OK ||
          (rc = clearTable_.Prepare(db_, "DELETE FROM table_rows WHERE tbl = ?1")) != SQLITE_OK))) {
        return Fail(rc, "cannot prepare the store's statements", error);
    }

    Statement all;
    rc = all.Prepare(db_, "SELECT key, type, value FROM entries");
    if (rc != SQLITE_OK)
        return Fail(rc, "cannot read the values", error);
    sqlite3_stmt* stmt = all.Get();
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        const int type = sqlite3_column_int(stmt, 1);
        const int storage = sqlite3_column_type(stmt, 2);
        if (type == static_cast<int>(ValueType::Int) && storage == SQLITE_INTEGER) {
            const sqlite3_int64 i = sqlite3_column_int64(stmt, 2);
            if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) {
                values.emplace(std::move(key), static_cast<int>(i));
                continue;
            }
        } else if (type == static_cast<int>(ValueType::Float) &&
                   (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            values.emplace(std::move(key), static_cast<float>(sqlite3_column_double(stmt, 2)));
            continue;
        } else if (type == static_cast<int>(ValueType::Float) && storage == SQLITE_NULL) {
            values.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
            continue;
        } else if (type == static_cast<int>(ValueType::String) && storage == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            values.emplace(std::move(key),
                           std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 2))));
            continue;
        }
        Log::Warning(
            fmt::format("store: {}: skipping key \"{}\", whose stored value is not a "
                        "valid {}",
                        path, key,
                        type == 0   ? "int"
                        : type == 1 ? "float"
                        : type == 2 ? "string"
                                    : "value of a known type"));
    }
    if (rc != SQLITE_DONE)
        return Fail(rc, "cannot read the values", error);

    Statement rowsStmt;
    rc = haveRows ? rowsStmt.Prepare(db_, "SELECT tbl, id, row FROM table_rows") : SQLITE_OK;
    if (rc != SQLITE_OK)
        return Fail(rc, "cannot read the rows", error);
    while (haveRows && (rc = sqlite3_step(rowsStmt.Get())) == SQLITE_ROW) {
        const auto column = [&](int i) {
            const char* text =
                reinterpret_cast<const char*>(sqlite3_column_text(rowsStmt.Get(), i));
            return std::string(text ? text : "",
                               static_cast<size_t>(sqlite3_column_bytes(rowsStmt.Get(), i)));
        };
        tables[column(0)][sqlite3_column_int64(rowsStmt.Get(), 1)] = column(2);
    }
    if (haveRows && rc != SQLITE_DONE)
        return Fail(rc, "cannot read the rows", error);
    // A header that marks the file read-only (a damaged version byte, say) or a write-protected
    // file would lose every write of the run.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error =
            "the file cannot be written (it is write-protected, or its header marks it "
            "read-only)";
        return OpenOutcome::Unwritable;
    }
    return OpenOutcome::Ok;
}

}  // namespace

StoreFormat SqliteStoreFormat() {
    StoreFormat format;
    format.open = [](const std::string& path) {
        StoreOpened opened;
        std::unique_ptr<SqliteBackend> backend;
        opened.outcome =
            SqliteBackend::Open(path, backend, opened.values, opened.tables, opened.error);
        opened.backend = std::move(backend);
        return opened;
    };
    // A log left beside a new file would be replayed into it: it goes with the old file.
    format.sideFiles = {"-wal", "-shm", "-journal"};
    return format;
}

}  // namespace bb
