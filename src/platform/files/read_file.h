// ReadRegularFile: the bytes of a plain file, bounded in size; folders, pipes and devices refused.
#pragma once

#include <cstddef>
#include <string>

#include "platform/reflect/result.h"

namespace bb {

// The whole file at `path` when it is a plain file of at most `maxBytes` bytes. Errors start with
// the path and say what was wrong (missing, a folder, a pipe, too long, no permission). Opening
// never waits (a pipe at the path is refused, not read), and nothing throws. `missing`, when
// given, tells a file that is not there from one that cannot be read.
Result<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes,
                                    bool* missing = nullptr);

}  // namespace bb
