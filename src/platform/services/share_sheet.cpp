/*
 * Stands in for a native share sheet by recording each request, logging its contents and posting
 * the outcome through MainThread. The callback therefore runs in a later drain or round, not
 * inside Share.
 */
#include "platform/services/share_sheet.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/services/main_thread.h"

namespace bb {

const char* NameOf(ShareResult result) {
    switch (result) {
        case ShareResult::Unknown:
            return "Unknown";
        case ShareResult::Shared:
            return "Shared";
        case ShareResult::NotShared:
            return "NotShared";
    }
    return "Unknown";
}

void LocalShareSheet::Share(const ShareRequest& request, Callback done) {
    requests_.push_back(request);
    ShareResult result = ShareResult::Shared;
    for (const std::string& file : request.files) {
        std::error_code ec;
        // The error_code overload reports an unreadable path as false instead of throwing; a
        // directory also counts as missing. One such file makes the whole request NotShared, while
        // a request without files stays Shared.
        const bool there = std::filesystem::is_regular_file(file, ec);
        Log::Info("Share sheet: file '" + file + "'" + (there ? "" : " (missing)"));
        if (!there)
            result = ShareResult::NotShared;
    }
    Log::Info("Share sheet: subject '" + request.subject + "', text '" + request.text +
              "', link '" + request.url + "'");
    if (done)
        MainThread::Post(
            [done, result] { done(result, result == ShareResult::Shared ? "log" : ""); });
}

}  // namespace bb
