/*
 * Collects the references of scene files in a queue and preloads them from the front, one per
 * Step, either within a time budget at a frame's end or all at once.
 */
#include "platform/content/content_preloader.h"

#include "platform/content/asset_database.h"
#include "platform/core/log.h"

namespace bb {

void ContentPreloader::QueueScenes(const std::vector<std::string>& scenes) {
    for (const std::string& scene : scenes) {
        Result<std::vector<std::string>> refs = assets_->SceneReferences(scene);
        if (!refs) {
            Log::Warning("preloading: " + refs.error());
            continue;
        }
        for (std::string& ref : refs.value()) queue_.push_back(std::move(ref));
    }
}

bool ContentPreloader::Step() {
    if (queue_.empty())
        return false;
    const std::string ref = std::move(queue_.front());
    queue_.pop_front();
    // A broken file is reported again, with the player's scene, when that scene loads it.
    if (Result<> r = assets_->Preload(ref); !r)
        Log::Warning("preloading " + ref + ": " + r.error());
    // True means an item was taken, even if it failed to load, so one broken file does not end the
    // loops below.
    return true;
}

void ContentPreloader::Finish() {
    while (Step()) {
    }
}

void ContentPreloader::EndOfFrame() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // The clock is read only between items, so one slow item can overrun the budget.
    while (Step() && Clock::now() - start < budget_) {
    }
}

}  // namespace bb
