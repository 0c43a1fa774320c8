/*
 * Keeps a store's values and table rows in a file that grows by one checksummed record per change.
 * Opening reads the whole file, replays its records into memory and hands a backend the
 * descriptor, placed at the end of the part that stands. From then on the backend appends, and its
 * end_ must stay equal to both the file's length and the write position. Batches lie between a
 * begin and a commit mark; one still open at the end of the file is dropped on replay. When old
 * records outweigh the live ones, Settle replaces the file with a snapshot of the present
 * contents.
 */
#include "platform/store/journal/journal_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "platform/core/crc32.h"
#include "platform/core/log.h"

namespace bb {
namespace {

// The length is spelled out because OpenJournal compares exactly this many bytes. A changed header
// makes every existing journal open as Damaged.
constexpr std::string_view kHeader{"BBKVJRN1", 8};
constexpr std::size_t kRecordHead = 8;  // length and checksum

// These numbers are the first byte of each payload in the file, so a number in use must keep its
// meaning or existing journals replay wrongly.
enum class Op : std::uint8_t {
    Set = 1,
    Erase = 2,
    EraseAll = 3,
    Begin = 4,
    Commit = 5,
    SetRow = 6,
    EraseRow = 7,
    ClearTable = 8,
};

// What a journal replays into: the values and the tables' rows.
struct Contents {
    StoreValues values;
    StoreTables tables;
};
// Stored in the second byte of a Set payload, and as fixed as the Op numbers.
enum class Type : std::uint8_t { Int = 0, Float = 1, String = 2 };

std::uint32_t Crc32(std::string_view bytes) {
    return bb::Crc32(bytes.data(), bytes.size());
}

// Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t GetU32(const char* p) {
    std::uint32_t v = 0;
    // The cast to an unsigned byte comes first because char may be signed; a byte of 0x80 or more
    // would otherwise fill the higher bits with ones.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<std::uint8_t>(p[i])} << (8 * i);
    return v;
}

void PutText(std::string& out, std::string_view text) {
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// A record: length, checksum, payload.
std::string Framed(const std::string& payload) {
    // The checksum covers the payload but not the length. A mark has a payload of 1 byte, so its
    // record takes 9.
    std::string out;
    out.reserve(kRecordHead + payload.size());
    PutU32(out, static_cast<std::uint32_t>(payload.size()));
    PutU32(out, Crc32(payload));
    out.append(payload);
    return out;
}

// Layout: op, type, key, value, which Apply must read in the same order. An int under the key "hp"
// takes 1 + 1 + (4 + 2) + 4 = 12 bytes, or 20 once framed.
std::string SetPayload(std::string_view key, const StoreValue& value) {
    std::string p(1, static_cast<char>(Op::Set));
    if (const int* i = std::get_if<int>(&value)) {
        p.push_back(static_cast<char>(Type::Int));
        PutText(p, key);
        PutU32(p, static_cast<std::uint32_t>(*i));
    } else if (const float* f = std::get_if<float>(&value)) {
        // Copies the float's bits, so the value read back is exactly the one stored, with no
        // rounding through text.
        std::uint32_t bits;
        std::memcpy(&bits, f, sizeof bits);
        p.push_back(static_cast<char>(Type::Float));
        PutText(p, key);
        PutU32(p, bits);
    } else {
        p.push_back(static_cast<char>(Type::String));
        PutText(p, key);
        PutText(p, std::get<std::string>(value));
    }
    return p;
}

std::string ErasePayload(std::string_view key) {
    std::string p(1, static_cast<char>(Op::Erase));
    PutText(p, key);
    return p;
}

void PutU64(std::string& out, std::uint64_t v) {
    PutU32(out, static_cast<std::uint32_t>(v & 0xFFFFFFFFu));
    PutU32(out, static_cast<std::uint32_t>(v >> 32));
}

// The fields that follow depend on the op: ClearTable has the table name alone and ignores id and
// row, EraseRow adds the id, and SetRow adds the id and the row. ApplyRow expects just these and
// refuses leftover bytes.
std::string RowPayload(Op op, std::string_view table, std::int64_t id, std::string_view row) {
    std::string p(1, static_cast<char>(op));
    PutText(p, table);
    if (op == Op::ClearTable)
        return p;
    PutU64(p, static_cast<std::uint64_t>(id));
    if (op == Op::SetRow)
        PutText(p, row);
    return p;
}

std::string MarkPayload(Op op) {
    return std::string(1, static_cast<char>(op));
}

// Reads one payload; false when it is not a well-formed record.
class PayloadReader {
public:
    explicit PayloadReader(std::string_view bytes) : bytes_(bytes) {}
    bool Byte(std::uint8_t& out) {
        if (pos_ + 1 > bytes_.size())
            return false;
        out = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool U32(std::uint32_t& out) {
        // No read moves pos_ past the end, so this subtraction cannot wrap around. Comparing what
        // is left, rather than adding to pos_, also keeps a huge length read by Text from
        // overflowing.
        if (bytes_.size() - pos_ < 4)
            return false;
        out = GetU32(bytes_.data() + pos_);
        pos_ += 4;
        return true;
    }
    bool U64(std::uint64_t& out) {
        std::uint32_t low = 0, high = 0;
        if (!U32(low) || !U32(high))
            return false;
        out = (std::uint64_t{high} << 32) | low;
        return true;
    }
    bool Text(std::string& out) {
        std::uint32_t size = 0;
        // The length has been consumed by the time the size check fails, so a reader that returned
        // false is of no further use; the callers give up at the first false.
        if (!U32(size) || bytes_.size() - pos_ < size)
            return false;
        out.assign(bytes_.data() + pos_, size);
        pos_ += size;
        return true;
    }
    bool AtEnd() const { return pos_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Applies a row payload to `tables`; false when it is malformed.
bool ApplyRow(Op op, PayloadReader& in, StoreTables& tables) {
    std::string table;
    std::uint64_t id = 0;
    if (!in.Text(table))
        return false;
    if (op == Op::ClearTable) {
        // Each branch reads its payload to the end before it touches the tables, so a malformed
        // record changes nothing.
        if (!in.AtEnd())
            return false;
        tables.erase(table);
        return true;
    }
    if (!in.U64(id))
        return false;
    if (op == Op::EraseRow) {
        if (!in.AtEnd())
            return false;
        // Erasing a row or table that is not there still counts as success. A table whose last row
        // goes stays in the map as an empty one, and Snapshot writes no record for it.
        if (const auto it = tables.find(table); it != tables.end())
            it->second.erase(static_cast<std::int64_t>(id));
        return true;
    }
    std::string row;
    if (!in.Text(row) || !in.AtEnd())
        return false;
    tables[table][static_cast<std::int64_t>(id)] = std::move(row);
    return true;
}

// Applies a set, delete, delete-all or row payload; false when it is malformed.
bool Apply(std::string_view payload, Contents& contents) {
    StoreValues& values = contents.values;
    PayloadReader in(payload);
    std::uint8_t code = 0;
    if (!in.Byte(code))
        return false;
    if (code == static_cast<std::uint8_t>(Op::SetRow) ||
        code == static_cast<std::uint8_t>(Op::EraseRow) ||
        code == static_cast<std::uint8_t>(Op::ClearTable))
        return ApplyRow(static_cast<Op>(code), in, contents.tables);
    if (code == static_cast<std::uint8_t>(Op::EraseAll)) {
        if (!in.AtEnd())
            return false;
        // Clears the values only; table rows go through ClearTable, one table at a time.
        values.clear();
        return true;
    }
    std::string key;
    if (code == static_cast<std::uint8_t>(Op::Erase)) {
        if (!in.Text(key) || !in.AtEnd())
            return false;
        values.erase(key);
        return true;
    }
    std::uint8_t type = 0;
    if (code != static_cast<std::uint8_t>(Op::Set) || !in.Byte(type) || !in.Text(key))
        return false;
    StoreValue value;
    if (type == static_cast<std::uint8_t>(Type::String)) {
        std::string text;
        if (!in.Text(text))
            return false;
        value = std::move(text);
    } else {
        std::uint32_t bits = 0;
        if (!in.U32(bits))
            return false;
        if (type == static_cast<std::uint8_t>(Type::Int)) {
            // Undoes the cast in SetPayload: -1 is stored as 0xFFFFFFFF and comes back as -1.
            value = static_cast<int>(bits);
        } else if (type == static_cast<std::uint8_t>(Type::Float)) {
            float f;
            std::memcpy(&f, &bits, sizeof f);
            value = f;
        } else {
            return false;
        }
    }
    if (!in.AtEnd())
        return false;
    values.insert_or_assign(std::move(key), std::move(value));
    return true;
}

// The file that holds one set record per value and per row.
std::string Snapshot(const StoreValues& values, const StoreTables& tables) {
    // Contains no batch marks: it is meant to replace the file as a whole, so there is no
    // half-written state to tell apart. Its size also serves as the measure of live data in
    // OpenJournal and Settle.
    std::string snapshot(kHeader);
    for (const auto& [key, value] : values) snapshot += Framed(SetPayload(key, value));
    for (const auto& [table, rows] : tables) {
        for (const auto& [id, row] : rows)
            snapshot += Framed(RowPayload(Op::SetRow, table, id, row));
    }
    return snapshot;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take only part of the bytes; the loop goes on with the rest. On failure some
        // of them may already be in the file, which is why Append truncates afterwards.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool ReadAll(int fd, std::string& out) {
    out.clear();
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

// Owns the descriptor from construction on. The constructor expects it open for writing, with its
// position at `end`, the file's length.
class JournalBackend final : public StoreBackend {
public:
    JournalBackend(std::string path, int fd, std::size_t end, std::size_t live,
                   JournalStoreOptions options)
        : path_(std::move(path)), fd_(fd), end_(end), live_(live), options_(std::move(options)) {}
    ~JournalBackend() override { ::close(fd_); }

    bool Put(std::string_view key, const StoreValue& value) override {
        return Append(SetPayload(key, value));
    }
    bool Erase(std::string_view key) override { return Append(ErasePayload(key)); }
    bool EraseAll() override { return Append(MarkPayload(Op::EraseAll)); }
    bool PutRow(std::string_view table, std::int64_t id, std::string_view row) override {
        return Append(RowPayload(Op::SetRow, table, id, row));
    }
    bool EraseRow(std::string_view table, std::int64_t id) override {
        return Append(RowPayload(Op::EraseRow, table, id, {}));
    }
    bool ClearTable(std::string_view table) override {
        return Append(RowPayload(Op::ClearTable, table, 0, {}));
    }

    bool BeginBatch() override {
        // Taken before the begin mark, so that a rollback removes the mark too. With end_ at 100,
        // the mark brings it to 109 and a 20-byte record to 129; RollbackBatch cuts back to 100.
        // There is one such position, so batches cannot be nested.
        batchStart_ = end_;
        // Set before the append to keep Append from calling Synced for the mark; a failed append
        // then clears it again.
        inBatch_ = true;
        inBatch_ = Append(MarkPayload(Op::Begin));
        return inBatch_;
    }
    bool CommitBatch() override {
        // Cleared first, so that appending the commit mark calls Synced once for the whole batch.
        inBatch_ = false;
        return Append(MarkPayload(Op::Commit));
    }
    void RollbackBatch() override {
        inBatch_ = false;
        if (Truncate(batchStart_))
            Synced();
    }

    void Flush() override {
        // A failure is logged but not kept in error_, and the caller is not told.
        if (::fsync(fd_) != 0)
            Log::Error(fmt::format("store: could not flush {}: {}", path_, ErrnoText()));
    }

    void Settle(const StoreValues& values, const StoreTables& tables) override {
        // The cheap test comes first, as building the snapshot walks the whole store. Call this
        // outside a batch: a rewrite moves every offset, so batchStart_ would no longer fit, and
        // the snapshot has no begin mark for a later commit. `values` and `tables` must be the
        // full contents, since they replace the file.
        if (end_ < options_.compactAtBytes || end_ < 2 * live_)
            return;
        const std::string snapshot = Snapshot(values, tables);
        // Suppose end_ is 2500 and live_ 1000. A snapshot of 1500 bytes would save too little
        // (2500 < 3000), so live_ becomes 1500 and the next look comes at 3000. A snapshot of 1000
        // bytes is written in the journal's place.
        if (end_ < 2 * snapshot.size()) {
            live_ = snapshot.size();  // most of the file is live: look again once it doubles
            return;
        }
        Rewrite(snapshot);
    }

    std::string Error() const override { return error_; }

private:
    bool Append(const std::string& payload) {
        const std::string record = Framed(payload);
        if (!WriteAll(fd_, record)) {
            error_ = ErrnoText();
            // A record cut short would end every later replay: cut it off again.
            Truncate(end_);
            return false;
        }
        end_ += record.size();
        if (!inBatch_)
            Synced();
        return true;
    }

    bool Truncate(std::size_t size) {
        // ftruncate leaves the write position where it was, so it is moved as well; otherwise the
        // next record would land beyond the new end with zeros in between. end_ changes only when
        // both calls succeed.
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0 ||
            ::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0) {
            error_ = ErrnoText();
            return false;
        }
        end_ = size;
        return true;
    }

    // Writes `snapshot` to a new file and puts it in the journal's place.
    void Rewrite(const std::string& snapshot) {
        const std::string next = path_ + ".next";
        const int fd = ::open(next.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // The order matters: the snapshot is complete and flushed before the rename gives it the
        // journal's name, so a run killed in between still finds the old journal. The new file
        // sits beside the old one because a rename cannot cross file systems.
        const bool written = fd >= 0 && WriteAll(fd, snapshot) && ::fsync(fd) == 0 &&
                             ::rename(next.c_str(), path_.c_str()) == 0;
        if (!written) {
            // The old descriptor is still in use, so the store carries on with the longer file.
            // live_ stays as it was, and the next Settle tries again.
            Log::Warning(
                fmt::format("store: could not rewrite {} shorter: {}", path_, ErrnoText()));
            if (fd >= 0)
                ::close(fd);
            ::unlink(next.c_str());
            return;
        }
        ::close(fd_);
        // WriteAll left this descriptor's position at the end of the snapshot, so appending can go
        // on without a seek.
        fd_ = fd;
        end_ = snapshot.size();
        live_ = snapshot.size();
        Synced();
    }

    void Synced() {
        if (options_.afterDurableWrite)
            options_.afterDurableWrite();
    }

    std::string path_;
    int fd_;
    std::size_t end_;   // the file's length: records are appended here
    std::size_t live_;  // how long the file would be with one record per value, when last seen
    JournalStoreOptions options_;
    bool inBatch_ = false;
    std::size_t batchStart_ = 0;
    // The text of the latest failure; a later success does not clear it.
    std::string error_;
};

struct Replayed {
    std::size_t length = 0;     // of the part that stands, when nothing is damaged
    bool cutShort = false;      // the file ends in a record cut short (a killed write)
    bool damaged = false;       // a record before the end fails its checksum or makes no sense
    std::size_t lostBytes = 0;  // of the damaged parts
    int recovered = 0;          // records read after the first damaged part
};

// The length of the whole, checksummed, well-formed record at `pos`, or 0.
std::size_t RecordAt(const std::string& bytes, std::size_t pos) {
    if (bytes.size() - pos < kRecordHead)
        return 0;
    const std::uint32_t size = GetU32(bytes.data() + pos);
    // Tested before the payload is touched, so a wrong length cannot lead to a read past the end.
    // An empty payload is refused because it has no op byte.
    if (size == 0 || bytes.size() - pos - kRecordHead < size)
        return 0;
    const std::string_view payload(bytes.data() + pos + kRecordHead, size);
    if (Crc32(payload) != GetU32(bytes.data() + pos + 4))
        return 0;
    const auto op = static_cast<Op>(payload[0]);
    if (op == Op::Begin || op == Op::Commit)
        return size == 1 ? kRecordHead + size : 0;
    // Applied to a throwaway store just to learn whether the payload is well-formed; Replay can
    // then ignore the result of its own Apply.
    Contents scratch;
    return Apply(payload, scratch) ? kRecordHead + size : 0;
}

// Replays the records of `bytes` (after the header) into `contents`. A damaged part is stepped
// over: the replay goes on at the next whole record whose checksum holds.
Replayed Replay(const std::string& bytes, Contents& contents) {
    Replayed result;
    result.length = kHeader.size();
    std::size_t pos = kHeader.size();
    std::optional<Contents> batch;  // the contents as the open batch leaves them
    while (pos < bytes.size()) {
        const std::size_t record = RecordAt(bytes, pos);
        if (record == 0) {
            // Searches byte by byte, as the damaged record's own length may be wrong and cannot
            // say where the next one starts.
            std::size_t next = pos + 1;
            while (next < bytes.size() && RecordAt(bytes, next) == 0) ++next;
            if (next == bytes.size()) {
                // Nothing readable follows. A record too short to be whole is what a write cut
                // off by a kill leaves; anything else is damage.
                const bool whole = bytes.size() - pos >= kRecordHead &&
                                   GetU32(bytes.data() + pos) <= bytes.size() - pos - kRecordHead;
                // With 20 bytes left, 12 remain after the record head. A stated length of 30 means
                // the record was cut short, while one of 10 means it is all there and fails its
                // check. Once damage has been seen earlier, a short tail counts as damage too.
                if (whole || result.damaged) {
                    result.damaged = true;
                    result.lostBytes += bytes.size() - pos;
                } else {
                    result.cutShort = true;
                }
                break;
            }
            result.damaged = true;
            result.lostBytes += next - pos;
            pos = next;
            continue;
        }
        const std::string_view payload(bytes.data() + pos + kRecordHead, record - kRecordHead);
        const auto op = static_cast<Op>(payload[0]);
        if (op == Op::Begin) {
            // A batch that records follow was committed, even if its commit was lost.
            if (batch) {
                contents = std::move(*batch);
                result.damaged = true;
            }
            // A full copy, so an uncommitted batch can be dropped at the end without undoing
            // anything in `contents`.
            batch = contents;
        } else if (op == Op::Commit) {
            if (batch) {
                contents = std::move(*batch);
                batch.reset();
            } else {
                result.damaged = true;  // its begin was lost; its writes are already in
            }
        } else {
            Apply(payload, batch ? *batch : contents);
        }
        // Counts marks as well as writes, including a mark that itself revealed the damage.
        if (result.damaged)
            ++result.recovered;
        pos += record;
        // While a batch is open the length stays before its begin mark. A header (8), a set (20),
        // a begin (9) and another set (20) with no commit give 28, not 57, and OpenJournal cuts
        // the file there.
        if (!batch)
            result.length = pos;
    }
    return result;
}

StoreOpened OpenJournal(const std::string& path, const JournalStoreOptions& options) {
    StoreOpened opened;
    const auto fail = [&](StoreOpenOutcome outcome, std::string error, int fd) {
        if (fd >= 0)
            ::close(fd);
        opened.outcome = outcome;
        opened.error = std::move(error);
        // Passes on whatever has been filled in so far, which is how a write-protected file still
        // delivers its values. The error text is built before the call, so closing the descriptor
        // cannot change the errno it reports.
        return std::move(opened);
    };
    bool writable = true;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        writable = false;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        // Something at the path that cannot be opened as a file (a folder) is in the store's way.
        const bool inTheWay = errno == EISDIR;
        return fail(inTheWay ? StoreOpenOutcome::Damaged : StoreOpenOutcome::Failed,
                    fmt::format("cannot open the file: {}", ErrnoText()), -1);
    }
    std::string bytes;
    if (!ReadAll(fd, bytes)) {
        // A folder can be opened for reading only, in which case EISDIR first shows up here.
        const bool inTheWay = errno == EISDIR;
        return fail(inTheWay ? StoreOpenOutcome::Damaged : StoreOpenOutcome::Failed,
                    fmt::format("cannot read the file: {}", ErrnoText()), fd);
    }
    // A file shorter than the header compares unequal as well. An empty one is a new store and
    // gets its header below.
    if (!bytes.empty() && bytes.compare(0, kHeader.size(), kHeader) != 0) {
        return fail(StoreOpenOutcome::Damaged,
                    "the file is not a store journal (its header is missing or wrong)", fd);
    }
    std::size_t end = kHeader.size();
    Contents contents;
    if (!bytes.empty()) {
        const Replayed replayed = Replay(bytes, contents);
        if (replayed.damaged) {
            // The store keeps this file aside as it is and carries what could be read.
            opened.outcome = StoreOpenOutcome::Salvaged;
            opened.error = fmt::format(
                "{} damaged bytes could not be read; the writes before them and {} after them "
                "could",
                replayed.lostBytes, replayed.recovered);
            // This path closes the file and sets no backend, so nothing is appended after the
            // damage.
            opened.values = std::move(contents.values);
            opened.tables = std::move(contents.tables);
            ::close(fd);
            return opened;
        }
        end = replayed.length;
        // A batch left open is what a run killed in the middle of it leaves: no news.
        if (replayed.cutShort) {
            Log::Warning(
                fmt::format("store: {}: dropped its last {} bytes, which do not hold "
                            "whole writes",
                            path, bytes.size() - end));
        }
    }
    opened.values = std::move(contents.values);
    opened.tables = std::move(contents.tables);
    // Checked only after the replay, so the contents are handed over even though no backend is. A
    // damaged file has already returned as Salvaged, writable or not.
    if (!writable) {
        return fail(StoreOpenOutcome::Unwritable,
                    "the file cannot be written (it is write-protected)", fd);
    }
    // Cuts off a short last record and a batch left open, so new records follow directly on whole
    // ones. Reading left the position at the old end, hence the seek.
    const bool ready = bytes.empty() ? WriteAll(fd, kHeader)
                                     : ::ftruncate(fd, static_cast<off_t>(end)) == 0 &&
                                           ::lseek(fd, static_cast<off_t>(end), SEEK_SET) >= 0;
    if (!ready)
        return fail(StoreOpenOutcome::Failed, fmt::format("cannot write the file: {}", ErrnoText()),
                    fd);
    const std::size_t live = Snapshot(opened.values, opened.tables).size();
    opened.backend = std::make_unique<JournalBackend>(path, fd, end, live, options);
    opened.outcome = StoreOpenOutcome::Ok;
    return opened;
}

}  // namespace

StoreFormat JournalStoreFormat(JournalStoreOptions options) {
    StoreFormat format;
    format.open = [options = std::move(options)](const std::string& path) {
        return OpenJournal(path, options);
    };
    // The suffix Rewrite adds to the path; change the two together.
    format.sideFiles = {".next"};
    return format;
}

}  // namespace bb
