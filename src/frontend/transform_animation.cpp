/*
 * Drives a local position or scale between a start and an end value. TransformPulse keeps the
 * clock and turns it into an amount from 0 to 1, and the subclasses apply that amount and restore
 * the value they saved in Awake. That saving has to come before the first Apply, which overwrites
 * the transform. Disabling puts the saved value back, and enabling again begins a new pulse from
 * the start value.
 */
#include "frontend/transform_animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"

namespace {
constexpr float kPi = 3.14159265358979f;
}

float TransformPulse::Amount() const {
    float a = 0.f;
    if (pingPong) {
        // Squared sine peaks halfway through a pulse and returns smoothly to 0. At 2 pulses a
        // second, 0.25 s gives 1 and 0.5 s gives 0 again.
        const float s = std::sin(currentPulseTime * pulsePerSecond * kPi);
        a = s * s;
    } else {
        const float x = currentPulseTime * pulsePerSecond;
        // Keeps only the fraction of the pulse count: at 2 pulses a second, 0.3 s gives 0.6, and
        // 0.5 s drops back to 0.
        a = x - std::floor(x);
    }
    return std::clamp(a, 0.f, 1.f);
}

void TransformPulse::Start() {
    started = true;
    Apply(0.f);
}

void TransformPulse::OnEnable() {
    // Before Start has run there is no pulse to rewind; Start applies the start value itself.
    if (!started)
        return;
    currentPulseTime = 0.f;
    Apply(0.f);
    // Moves the clock mark up to now, so the time spent disabled is not added to the pulse by the
    // next Update.
    lastRealtime = bb::Time::realtimeSinceStartup();
}

void TransformPulse::OnDisable() {
    // Without a Start nothing has been applied, so there is nothing to undo.
    if (started)
        RestoreDefault();
}

void TransformPulse::Update() {
    if (realtime) {
        const float now = bb::Time::realtimeSinceStartup();
        // Adds the clock's advance since the last mark, which does not depend on the scaled frame
        // time used below.
        currentPulseTime += now - lastRealtime;
        lastRealtime = now;
    } else {
        currentPulseTime += bb::Time::deltaTime();
    }
    Apply(Amount());
}

void TransformPositionAnimation::Awake() {
    defaultPosition = transform()->localPosition();
}

void TransformPositionAnimation::Apply(float a) {
    transform()->SetLocalPosition(startPosition + (endPosition - startPosition) * a);
}

void TransformPositionAnimation::RestoreDefault() {
    transform()->SetLocalPosition(defaultPosition);
}

void TransformScaleAnimation::Awake() {
    defaultScale = transform()->localScale();
}

void TransformScaleAnimation::Apply(float a) {
    transform()->SetLocalScale(startScale + (endScale - startScale) * a);
}

void TransformScaleAnimation::RestoreDefault() {
    transform()->SetLocalScale(defaultScale);
}

// The pulse fields are listed for both classes, so a new field in TransformPulse needs an entry in
// each list.
void RegisterTransformAnimations(bb::TypeRegistry& r) {
    r.Class<TransformPositionAnimation, bb::Behaviour>("TransformPositionAnimation")
        .Field("realtime", &TransformPositionAnimation::realtime)
        .Field("pingPong", &TransformPositionAnimation::pingPong)
        .Field("pulsePerSecond", &TransformPositionAnimation::pulsePerSecond)
        .Field("startPosition", &TransformPositionAnimation::startPosition)
        .Field("endPosition", &TransformPositionAnimation::endPosition)
        .Field("currentPulseTime", &TransformPositionAnimation::currentPulseTime)
        .Field("started", &TransformPositionAnimation::started)
        .Field("defaultPosition", &TransformPositionAnimation::defaultPosition)
        .Field("lastRealtime", &TransformPositionAnimation::lastRealtime);
    r.Class<TransformScaleAnimation, bb::Behaviour>("TransformScaleAnimation")
        .Field("realtime", &TransformScaleAnimation::realtime)
        .Field("pingPong", &TransformScaleAnimation::pingPong)
        .Field("pulsePerSecond", &TransformScaleAnimation::pulsePerSecond)
        .Field("startScale", &TransformScaleAnimation::startScale)
        .Field("endScale", &TransformScaleAnimation::endScale)
        .Field("currentPulseTime", &TransformScaleAnimation::currentPulseTime)
        .Field("started", &TransformScaleAnimation::started)
        .Field("defaultScale", &TransformScaleAnimation::defaultScale)
        .Field("lastRealtime", &TransformScaleAnimation::lastRealtime);
}
