/*
 * Runs timed value changes: a runner keeps records with a duration, an ease and an apply function,
 * and hands out handles that find their record by id. Each Advance call adds time to the live
 * records, passes the eased progress to apply, and sends those that reach their end through
 * Finish. Cancelling only marks a record; Advance erases the marked ones after its loop. Tweens
 * added while it loops wait in a second list and join the main one at the end of the pass.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/transform.h"

namespace bb {

// Progress is clamped to 0..1, but the result is not: the Back and Elastic curves leave that range
// on purpose, so setters must accept values past either end.
float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    constexpr float c1 = 1.70158f;
    constexpr float c2 = c1 * 1.525f;
    constexpr float c3 = c1 + 1.f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.f) / 2.f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad:
            // The two halves meet in the middle: at t = 0.5 the second gives 1 - 1/2 = 0.5, just
            // as 2 * 0.25 does.
            return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1.f + c3 * std::pow(t - 1.f, 3.f) + c1 * std::pow(t - 1.f, 2.f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2.f * t, 2.f) * ((c2 + 1.f) * 2.f * t - c2)) / 2.f
                            : (std::pow(2.f * t - 2.f, 2.f) * ((c2 + 1.f) * (t * 2.f - 2.f) + c2) +
                               2.f) /
                                  2.f;
        // Four arcs of one parabola, each shifted to its own centre and raised. For t = 0.5 the
        // second arc applies: t becomes about -0.045, and 7.5625 * t * t + 0.75 gives about 0.766.
        case Ease::OutBounce: {
            constexpr float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1.f / d1)
                return n1 * t * t;
            if (t < 2.f / d1) {
                t -= 1.5f / d1;
                return n1 * t * t + 0.75f;
            }
            if (t < 2.5f / d1) {
                t -= 2.25f / d1;
                return n1 * t * t + 0.9375f;
            }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
        case Ease::OutElastic: {
            // The formula misses the end slightly, giving about 1.0005 at t = 1, so both ends are
            // returned exactly.
            if (t == 0.f || t == 1.f)
                return t;
            constexpr float c4 = (2.f * kPi) / 3.f;
            return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * c4) + 1.f;
        }
    }
    return t;
}

// ---- Tween handle -----------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    // The record is looked up on each call because the vectors move their records as they grow and
    // shrink. Once it has been erased, the setters do nothing.
    if (runner_)
        if (auto* r = runner_->FindRecord(id_))
            r->ease = ease;
    return *this;
}
Tween& Tween::SetRealTime(bool realTime) {
    if (runner_)
        if (auto* r = runner_->FindRecord(id_))
            r->realTime = realTime;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (runner_)
        if (auto* r = runner_->FindRecord(id_))
            r->delay = seconds;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (runner_)
        if (auto* r = runner_->FindRecord(id_))
            r->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::SetTarget(const Object* target) {
    if (runner_)
        if (auto* r = runner_->FindRecord(id_)) {
            // hasTarget is kept apart from the lifeline so that a tween that never had a target
            // still runs, while one whose target has gone is dropped.
            r->target = target ? target->lifeline() : nullptr;
            r->hasTarget = target != nullptr;
        }
    return *this;
}
void Tween::Cancel(bool complete) {
    if (!runner_)
        return;
    if (auto* r = runner_->FindRecord(id_)) {
        if (complete) {
            // Completing applies the end value and runs the callback before Cancel returns, even
            // if a delay is still running.
            runner_->Finish(*r);
        } else {
            r->cancelled = true;
        }
    }
}
bool Tween::IsActive() const {
    if (!runner_)
        return false;
    auto* r = runner_->FindRecord(id_);
    return r && !r->cancelled;
}

// ---- Runner -----------------------------------------------------------------------------------

TweenRunner::Record* TweenRunner::FindRecord(std::uint64_t id) {
    for (auto& r : tweens_)
        if (r.id == id)
            return &r;
    for (auto& r : added_)
        if (r.id == id)
            return &r;
    return nullptr;
}

// A negative duration becomes 0, which finishes on the first Advance after any delay. During
// Advance the record goes to added_, because growing tweens_ would invalidate the reference the
// loop holds.
Tween TweenRunner::Add(float duration, std::function<void(float)> apply) {
    Record r;
    r.id = nextId_++;
    r.duration = std::max(duration, 0.f);
    r.apply = std::move(apply);
    (advancing_ ? added_ : tweens_).push_back(std::move(r));
    return Tween(this, nextId_ - 1);
}

Tween TweenRunner::To(float from, float to, float duration, std::function<void(float)> setter) {
    return Add(duration, [=, s = std::move(setter)](float e) { s(from + (to - from) * e); });
}

Tween TweenRunner::To(Vector3 from, Vector3 to, float duration,
                      std::function<void(const Vector3&)> setter) {
    return Add(duration, [=, s = std::move(setter)](float e) { s(from + (to - from) * e); });
}

namespace {
// Starting values are taken when the tween first runs (after any delay).
template <typename Get, typename Set, typename V>
std::function<void(float)> FromCurrent(Get get, Set set, V to) {
    // The start value is shared between copies of the function. Advance calls a copy on each pass,
    // so a start held by value would be lost and read again every time.
    auto start = std::make_shared<std::optional<V>>();
    return [=](float e) {
        if (!*start)
            *start = get();
        set(**start + (to - **start) * e);
    };
}
}  // namespace

Tween TweenRunner::LocalMove(Transform& t, const Vector3& to, float duration) {
    Transform* tp = &t;
    // Setting the target makes Advance and Finish check that the transform still exists before the
    // captured pointer is used.
    return Add(duration, FromCurrent([tp] { return tp->localPosition(); },
                                     [tp](const Vector3& v) { tp->SetLocalPosition(v); }, to))
        .SetTarget(&t);
}

namespace {
Tween AxisMove(TweenRunner& runner, Transform& t, int axis, float to, float duration) {
    Transform* tp = &t;
    return runner.FloatOf(
        &t, [tp, axis] { return tp->localPosition()[axis]; },
        [tp, axis](float v) {
            // The whole position is read again on each step, so tweens on different axes of one
            // transform can run together.
            Vector3 p = tp->localPosition();
            p[axis] = v;
            tp->SetLocalPosition(p);
        },
        to, duration);
}
}  // namespace

Tween TweenRunner::LocalMoveX(Transform& t, float to, float duration) {
    return AxisMove(*this, t, 0, to, duration);
}
Tween TweenRunner::LocalMoveY(Transform& t, float to, float duration) {
    return AxisMove(*this, t, 1, to, duration);
}
Tween TweenRunner::LocalMoveZ(Transform& t, float to, float duration) {
    return AxisMove(*this, t, 2, to, duration);
}

Tween TweenRunner::Scale(Transform& t, const Vector3& to, float duration) {
    Transform* tp = &t;
    return Add(duration, FromCurrent([tp] { return tp->localScale(); },
                                     [tp](const Vector3& v) { tp->SetLocalScale(v); }, to))
        .SetTarget(&t);
}

Tween TweenRunner::FloatOf(const Object* target, std::function<float()> getter,
                           std::function<void(float)> setter, float to, float duration) {
    return Add(duration, FromCurrent(std::move(getter), std::move(setter), to)).SetTarget(target);
}

void TweenRunner::Finish(Record& r) {
    if (r.cancelled)
        return;
    // Marked before any callback runs, so cancelling or finishing the same tween from inside one
    // has no further effect.
    r.cancelled = true;  // removed on the next pass
    if (!r.hasTarget || (r.target && r.target->target)) {
        if (r.apply)
            r.apply(Evaluate(r.ease, 1.f));
        if (r.onComplete) {
            // Moved to a local first: the callback may start a tween, and a growing vector would
            // move the record while it runs.
            auto cb = std::move(r.onComplete);
            r.onComplete = nullptr;
            cb();
        }
    }
}

void TweenRunner::CancelTarget(const Object* target, bool complete) {
    if (!target)
        return;
    auto cancel = [&](std::vector<Record>& list) {
        // Indexed, with the size read each time, because a callback run by Finish may append to
        // this list.
        for (size_t i = 0; i < list.size(); ++i) {
            Record& r = list[i];
            if (!r.hasTarget || !r.target || r.target->target != target)
                continue;
            if (complete)
                Finish(r);
            else
                r.cancelled = true;
        }
    };
    cancel(tweens_);
    cancel(added_);
}

void TweenRunner::CancelAll() {
    for (auto& r : tweens_) r.cancelled = true;
    for (auto& r : added_) r.cancelled = true;
}

void TweenRunner::Advance(float scaledDelta, float realDelta) {
    advancing_ = true;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Record& r = tweens_[i];
        if (r.cancelled)
            continue;
        // A tween whose target has gone ends silently, with neither a final value nor its
        // completion callback.
        if (r.hasTarget && !(r.target && r.target->target)) {
            r.cancelled = true;
            continue;
        }
        float dt = r.realTime ? realDelta : scaledDelta;
        if (r.delay > 0.f) {
            r.delay -= dt;
            if (r.delay > 0.f)
                continue;
            // Time left over from the delay counts towards the tween: a delay of 0.1 and a step of
            // 0.25 leave 0.15 to add to elapsed.
            dt = -r.delay;
            r.delay = 0.f;
        }
        r.elapsed += dt;
        if (r.duration <= 0.f || r.elapsed >= r.duration) {
            Finish(tweens_[i]);
        } else {
            // Copy the function: a setter may start new tweens (they land in added_).
            auto apply = r.apply;
            apply(Evaluate(r.ease, r.elapsed / r.duration));
        }
    }
    advancing_ = false;
    tweens_.erase(
        std::remove_if(tweens_.begin(), tweens_.end(), [](const Record& r) { return r.cancelled; }),
        tweens_.end());
    // Appended only after the loop, so new tweens get their first step on the next Advance.
    for (auto& r : added_) tweens_.push_back(std::move(r));
    added_.clear();
}

// Tweens still waiting out a delay count as active; cancelled ones not yet erased do not.
int TweenRunner::activeCount() const {
    int n = 0;
    for (const auto& r : tweens_) n += r.cancelled ? 0 : 1;
    for (const auto& r : added_) n += r.cancelled ? 0 : 1;
    return n;
}

}  // namespace bb
