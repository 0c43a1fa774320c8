// The store file of a build without SQLite (the browser): the journal file.
#include "platform/store/journal/journal_store.h"
#include "platform/store/key_value_store.h"

namespace bb {

std::unique_ptr<KeyValueStore> KeyValueStore::OpenFile(const std::string& path) {
    return OpenFile(path, JournalStoreFormat());
}

}  // namespace bb
