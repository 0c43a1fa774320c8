// The SQLite store file: one table of (key, type, value) rows, written through a write-ahead log.
#pragma once

#include "platform/store/store_backend.h"

namespace bb {

// Every write is one transaction in the log before the call returns, so a killed process keeps
// it; a batch is one transaction. Flush folds the log into the file and syncs it.
StoreFormat SqliteStoreFormat();

}  // namespace bb
