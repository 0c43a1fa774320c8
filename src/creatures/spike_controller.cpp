/*
 * Raises and lowers spikes in two separate ways. SpikeController counts down in Update and at zero
 * starts a routine that switches the animator and spikeActive on, waits, and switches them off.
 * Spike instead shifts its own transform one step per key press or call.
 */
#include "creatures/spike_controller.h"

#include "frontend/dev_mode.h"
#include "platform/animation/animator.h"
#include "platform/core/math.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/reflect/type_registry.h"

// ---- Spike ----------------------------------------------------------------------------------

void Spike::Update() {
    // Development keys on a hardware keyboard (the app's --dev switch).
    if (!DevMode::enabled)
        return;
    if (bb::Input::GetKeyDown(bb::Key::UpArrow))
        ShootSpikes();
    if (bb::Input::GetKeyDown(bb::Key::DownArrow))
        RetractSpikes();
}

// The height is tested before the step, so a spike at local height 0 or above stays where it is.
void Spike::ShootSpikes() {
    const bb::Vector3 p = transform()->localPosition();
    if (p.y < 0.f)
        transform()->SetLocalPosition(p + kStep * bb::vec3::up);
}

void Spike::RetractSpikes() {
    const bb::Vector3 p = transform()->localPosition();
    if (p.y > 0.f)
        transform()->SetLocalPosition(p - kStep * bb::vec3::up);
}

// ---- SpikeController ------------------------------------------------------------------------

void SpikeController::Start() {
    spikeAnim = GetComponentInChildren<bb::Animator>();
    if (spikeAnim)
        spikeAnim->Play("spike idle");
    // Begins with a full interval, so the first rise is not immediate; a countTime set beforehand
    // is overwritten.
    countTime = intervalTime;
}

void SpikeController::Update() {
    // Development keys on a hardware keyboard (the app's --dev switch).
    if (DevMode::enabled) {
        if (bb::Input::GetKeyDown(bb::Key::UpArrow))
            Activate();
        if (bb::Input::GetKeyDown(bb::Key::DownArrow))
            Deactivate();
    }

    countTime -= bb::Time::deltaTime();
    if (countTime <= 0.f) {
        // The cycle runs beside the countdown, so the interval counts from rise to rise:
        // intervalTime 3 and duration 1 leave the spikes down for about 2 s.
        StartRoutine(RiseCycle());
        countTime = intervalTime;  // what ran past zero is dropped
    }
}

void SpikeController::Activate() {
    if (spikeAnim) {
        // The two flags are kept opposite; change them together, here and in Deactivate.
        spikeAnim->SetBool("isActive", true);
        spikeAnim->SetBool("isNotActive", false);
    }
    // Outside the test, so the state changes even without an animator.
    spikeActive = true;
}

void SpikeController::Deactivate() {
    if (spikeAnim) {
        spikeAnim->SetBool("isActive", false);
        spikeAnim->SetBool("isNotActive", true);
    }
    spikeActive = false;
}

// Keep duration below intervalTime: otherwise the next cycle starts before this one ends, and this
// one's Deactivate cuts the new rise short.
bb::Routine SpikeController::RiseCycle() {
    Activate();
    co_await bb::WaitForSeconds{duration};
    Deactivate();
}

void RegisterSpikeController(bb::TypeRegistry& r) {
    r.Class<Spike, bb::Behaviour>("Spike")
        .Operation("ShootSpikes", &Spike::ShootSpikes)
        .Operation("RetractSpikes", &Spike::RetractSpikes);
    r.Class<SpikeController, bb::Behaviour>("SpikeController")
        .Field("spikes", &SpikeController::spikes)
        .Field("spikeActive", &SpikeController::spikeActive)
        .Field("intervalTime", &SpikeController::intervalTime)
        .Field("countTime", &SpikeController::countTime)
        .Field("duration", &SpikeController::duration)
        .Field("spikeAnim", &SpikeController::spikeAnim)
        .Operation("Activate", &SpikeController::Activate)
        .Operation("Deactivate", &SpikeController::Deactivate);
}
