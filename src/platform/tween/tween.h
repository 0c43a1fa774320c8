// Tweens: values eased from a start to an end over a duration, on scaled or real time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace bb {

class Transform;
class TweenRunner;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
};
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eases t in [0, 1].
float Evaluate(Ease ease, float t);

// A handle to a running tween; setters chain. A handle to a finished tween is harmless.
class Tween {
public:
    Tween() = default;
    Tween& SetEase(Ease ease);
    Tween& SetRealTime(bool realTime = true);  // ignore the time scale
    Tween& SetDelay(float seconds);
    Tween& OnComplete(std::function<void()> callback);
    // Ends the tween when this object is destroyed (a transform tween is bound to its transform).
    Tween& SetTarget(const Object* target);
    void Cancel(bool complete = false);  // complete: jump to the end and run the callback
    bool IsActive() const;
    std::uint64_t id() const { return id_; }

private:
    friend class TweenRunner;
    Tween(TweenRunner* runner, std::uint64_t id) : runner_(runner), id_(id) {}
    TweenRunner* runner_ = nullptr;
    std::uint64_t id_ = 0;
};

class TweenRunner {
public:
    // Any setter: from → to over duration seconds.
    Tween To(float from, float to, float duration, std::function<void(float)> setter);
    Tween To(Vector3 from, Vector3 to, float duration, std::function<void(const Vector3&)> setter);
    Tween LocalMove(Transform& t, const Vector3& to, float duration);
    Tween LocalMoveX(Transform& t, float to, float duration);
    Tween LocalMoveY(Transform& t, float to, float duration);
    Tween LocalMoveZ(Transform& t, float to, float duration);
    Tween Scale(Transform& t, const Vector3& to, float duration);
    // Float of any object through a getter and setter (e.g. a material property).
    Tween FloatOf(const Object* target, std::function<float()> getter,
                  std::function<void(float)> setter, float to, float duration);

    // Cancels every tween bound to target.
    void CancelTarget(const Object* target, bool complete = false);
    void CancelAll();
    // Moves every tween on by the frame's time (scaled or real, as each tween asks).
    void Advance(float scaledDelta, float realDelta);
    int activeCount() const;

private:
    friend class Tween;
    struct Record {
        std::uint64_t id;
        float duration;
        float elapsed = 0.f;
        float delay = 0.f;
        Ease ease = kDefaultEase;
        bool realTime = false;
        bool cancelled = false;
        std::function<void(float)> apply;  // eased parameter in [0, 1] (may overshoot)
        std::function<void()> onComplete;
        std::shared_ptr<Lifeline> target;
        bool hasTarget = false;
    };
    Tween Add(float duration, std::function<void(float)> apply);
    Record* FindRecord(std::uint64_t id);
    void Finish(Record& r);

    std::vector<Record> tweens_;
    std::vector<Record> added_;  // started while advancing
    bool advancing_ = false;
    std::uint64_t nextId_ = 1;
};

}  // namespace bb
