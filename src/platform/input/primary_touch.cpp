/*
 * Reduces many surface pointers to finger 0 of an InputFeed. Down picks the pointer to follow, and
 * events with other ids are dropped until Up or Cancel clears it. The choice is tracked even
 * without a feed.
 */
#include "platform/input/primary_touch.h"

#include "platform/input/input_system.h"

namespace bb {

Vector2 LayoutToDrawable(const Vector2& point, const Vector2& layoutSize,
                         const Vector2& drawableSize) {
    // An axis without a layout size keeps scale 1, avoiding a division by zero. With layout 400 ×
    // 800 and drawable 800 × 1600, point (100, 200) lands on (200, 1200).
    const float sx = layoutSize.x > 0.f ? drawableSize.x / layoutSize.x : 1.f;
    const float sy = layoutSize.y > 0.f ? drawableSize.y / layoutSize.y : 1.f;
    return {point.x * sx, drawableSize.y - point.y * sy};
}

void PrimaryTouch::SetFeed(InputFeed* feed) {
    // Cancelling before the switch sends the cancel to the old feed, which saw the finger go down.
    CancelAll();
    feed_ = feed;
}

void PrimaryTouch::Down(long id, const Vector2& at) {
    if (followed_)
        return;
    followed_ = id;
    if (feed_)
        feed_->TouchDown(0, at);
}

void PrimaryTouch::Move(long id, const Vector2& at) {
    if (followed_ == id && feed_)
        feed_->TouchMove(0, at);
}

void PrimaryTouch::Up(long id, const Vector2& at) {
    if (followed_ != id)
        return;
    followed_.reset();
    if (feed_)
        feed_->TouchUp(0, at);
}

void PrimaryTouch::Cancel(long id) {
    if (followed_ != id)
        return;
    followed_.reset();
    if (feed_)
        feed_->TouchCancel(0);
}

void PrimaryTouch::CancelAll() {
    if (followed_)
        Cancel(*followed_);
}

}  // namespace bb
