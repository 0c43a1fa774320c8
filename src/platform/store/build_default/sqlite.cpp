// The store file of a native build: SQLite.
#include "platform/store/key_value_store.h"
#include "platform/store/sqlite/sqlite_store.h"

namespace bb {

std::unique_ptr<KeyValueStore> KeyValueStore::OpenFile(const std::string& path) {
    return OpenFile(path, SqliteStoreFormat());
}

}  // namespace bb
