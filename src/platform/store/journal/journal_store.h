// The journal store file: a plain file of checksummed change records, replayed on open.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/store/store_backend.h"

namespace bb {

struct JournalStoreOptions {
    // Called after every write that has become durable in the file (a single write, a batch's
    // commit, a rollback, a rewrite): a build whose files live in memory pushes them to lasting
    // storage here.
    std::function<void()> afterDurableWrite;
    // The file is rewritten as one record per value once it is at least this long and twice as
    // long as such a rewrite would be.
    std::size_t compactAtBytes = 64 * 1024;
};

// The file starts with a header of eight bytes; then come records, each a length (4 bytes,
// little-endian), a CRC-32 of the payload (4 bytes) and the payload: a set (key, type, value), a
// delete (key), a delete-all, a batch begin or a batch commit. Opening replays the records; a
// batch without its commit at the end is dropped, and a last record cut short (what a killed
// write leaves) is cut off the file. A record that fails its checksum or makes no sense is
// damage: the replay steps over it to the next whole record, and the file opens as Salvaged with
// every value read before and after it (the store keeps the file aside and carries them into a
// new one). A file that does not start with the header is damaged (moved aside by the store).
// Every record is written to the file before the call returns, so a killed process keeps it;
// Flush syncs the file to the disk.
StoreFormat JournalStoreFormat(JournalStoreOptions options = {});

}  // namespace bb
