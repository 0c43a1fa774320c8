// Looping pulses of an object's local position or local scale (pulsing buttons, bobbing hints).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bb {
class TypeRegistry;
}

// The shared pulse: a there-and-back (ping-pong, sin²) or a sweep that jumps back, `pulsePerSecond`
// times a second, in scaled game time or in real time.
class TransformPulse : public bb::Behaviour {
public:
    bool realtime = false;
    bool pingPong = false;
    float pulsePerSecond = 1.f;
    float currentPulseTime = 0.f;
    bool started = false;
    float lastRealtime = 0.f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // How far along the pulse is, 0 at the start value and 1 at the end value.
    float Amount() const;

protected:
    virtual void Apply(float amount) = 0;
    virtual void RestoreDefault() = 0;
};

class TransformPositionAnimation : public TransformPulse {
public:
    bb::Vector3 startPosition{0.f};
    bb::Vector3 endPosition{1.f};
    bb::Vector3 defaultPosition{0.f};

    void Awake() override;

protected:
    void Apply(float amount) override;
    void RestoreDefault() override;
};

class TransformScaleAnimation : public TransformPulse {
public:
    bb::Vector3 startScale{0.f};
    bb::Vector3 endScale{1.f};
    bb::Vector3 defaultScale{1.f};

    void Awake() override;

protected:
    void Apply(float amount) override;
    void RestoreDefault() override;
};

void RegisterTransformAnimations(bb::TypeRegistry& registry);
