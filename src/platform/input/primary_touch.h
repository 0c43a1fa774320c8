// PrimaryTouch: a multi-touch surface seen as one finger — the first that went down is finger 0,
// the others are ignored until it lifts (a second thumb never moves the joystick or presses).
#pragma once

#include <optional>

#include "platform/core/math.h"

namespace bb {

class InputFeed;

// Where a point of a surface laid out in CSS pixels (origin top-left, y down) lands on the
// drawable (pixels, origin bottom-left, y up): scaled by drawable / layout size on each axis.
Vector2 LayoutToDrawable(const Vector2& point, const Vector2& layoutSize,
                         const Vector2& drawableSize);

class PrimaryTouch {
public:
    // Surface pointer ids are the surface's own (a browser's touch identifiers; −1 for a mouse).
    void SetFeed(InputFeed* feed);
    void Down(long id, const Vector2& at);
    void Move(long id, const Vector2& at);
    void Up(long id, const Vector2& at);
    void Cancel(long id);
    // The surface stopped listening (focus lost, page hidden): the followed finger is cancelled.
    void CancelAll();

    bool following() const { return followed_.has_value(); }

private:
    InputFeed* feed_ = nullptr;
    std::optional<long> followed_;
};

}  // namespace bb
