// ContentPreloader: loads the content that scenes name a little each frame, so that a scene
// opened later finds its assets, templates and textures (and the sounds made from them) at hand
// instead of making them in the frame it opens.
#pragma once

#include <chrono>
#include <deque>
#include <string>

#include "platform/core/runtime.h"

namespace bb {

class AssetDatabase;

class ContentPreloader : public System {
public:
    // Spends about `budget` of each frame's end (at least one item) on the queue.
    explicit ContentPreloader(AssetDatabase& assets,
                              std::chrono::microseconds budget = std::chrono::microseconds(6000))
        : assets_(&assets), budget_(budget) {}

    // Queues every reference of these scenes (a scene file that cannot be read is logged and
    // left to its own load, which reports it to the player's log as before).
    void QueueScenes(const std::vector<std::string>& scenes);
    bool done() const { return queue_.empty(); }
    // Loads everything still queued now.
    void Finish();

    void EndOfFrame() override;

private:
    bool Step();

    AssetDatabase* assets_;
    std::chrono::microseconds budget_;
    std::deque<std::string> queue_;
};

}  // namespace bb
