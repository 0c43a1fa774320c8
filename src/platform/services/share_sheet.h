// ShareSheet: the phone's native share sheet — files, a subject, a text and a link, with an
// optional callback saying how it ended and which app the player chose.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bb {

enum class ShareResult { Unknown, Shared, NotShared };
const char* NameOf(ShareResult result);

struct ShareRequest {
    std::vector<std::string> files;
    std::string subject;
    std::string text;
    std::string url;
};

class ShareSheet {
public:
    using Callback = std::function<void(ShareResult result, const std::string& target)>;
    virtual ~ShareSheet() = default;
    // Opens the sheet; the callback (when given) runs on the main thread once it closes.
    virtual void Share(const ShareRequest& request, Callback done = {}) = 0;
};

// LocalShareSheet: reports what would be shared (the files, subject, text and link) in the log
// and answers "Shared" to the "log" target; a missing file is "NotShared".
class LocalShareSheet final : public ShareSheet {
public:
    void Share(const ShareRequest& request, Callback done = {}) override;
    // Every request so far, oldest first.
    const std::vector<ShareRequest>& requests() const { return requests_; }

private:
    std::vector<ShareRequest> requests_;
};

}  // namespace bb
