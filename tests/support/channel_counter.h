// ChannelCounter: counts the raises of a payload-less channel while it lives.
#pragma once

#include "events/game_event.h"

// Keeps a listener list registered with the channel from constructor to destructor; a null channel
// is skipped and the count stays zero.
class ChannelCounter {
public:
    explicit ChannelCounter(GameEvent* channel) : channel_(channel) {
        responses_.AddListener([this](const Void&) { ++count_; });
        if (channel_)
            channel_->RegisterListener(&responses_);
    }
    ~ChannelCounter() {
        if (channel_)
            channel_->UnregisterListener(&responses_);
    }
    // The channel is given the address of `responses_` and the lambda captures `this`, so copying
    // is ruled out.
    ChannelCounter(const ChannelCounter&) = delete;
    ChannelCounter& operator=(const ChannelCounter&) = delete;
    int count() const { return count_; }

private:
    GameEvent* channel_;
    bb::ResponseList<Void> responses_;
    int count_ = 0;
};
