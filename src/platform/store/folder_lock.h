// FolderLock: one game at a time on a data folder, held through a lock file in the folder.
#pragma once

#include <memory>
#include <string>

namespace bb {

// The lock file in a data folder.
inline constexpr const char* kFolderLockFile = "brambleby.lock";

// A held lock; letting go of the object releases it. The operating system releases it too when
// the process dies, however it dies, so a killed game never keeps its folder from the next one.
class FolderLock {
public:
    virtual ~FolderLock() = default;
};

enum class FolderLockOutcome {
    Taken,   // this process holds the folder now
    Held,    // another running game holds it
    Failed,  // no lock could be made (a folder that cannot be written, say)
};

struct FolderLockResult {
    FolderLockOutcome outcome = FolderLockOutcome::Failed;
    std::unique_ptr<FolderLock> lock;  // when Taken
    std::string message;               // when Held: who holds it ("process 1234"); when Failed: why
};

// Takes the folder with an advisory lock (flock) on "<folder>/brambleby.lock", which is created
// and names the holding process. Never waits: a folder held by another process is Held at once.
// The lock file is never followed through a symbolic link.
FolderLockResult LockFolderWithFile(const std::string& folder);

}  // namespace bb
