/*
 * Emits and moves particles on the CPU. Update passes the frame time to Simulate, which ages the
 * live particles, then works out how many new ones the burst and the rate call for and has Emit
 * create them. CollectParticles hands the result to a renderer. Stopping ends emission only, so
 * later Simulate calls still carry the remaining particles to their end.
 */
#include "platform/animation/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace bb {

ParticleEffect::ParticleEffect() {
    // The seed depends on the instance id alone, so effects with different ids generally get
    // different sequences.
    random_.seed(static_cast<std::uint32_t>(InstanceId() * 2654435761u + 1u));
}

void ParticleEffect::Play() {
    if (playing_ && emitting_)
        return;  // already playing: keeps going
    if (!playing_)
        time_ = 0.f;
    playing_ = true;
    emitting_ = true;
    // The burst is only marked here; the next Simulate emits it.
    burstDue_ = time_ == 0.f;
    pending_ = 0.f;
}

void ParticleEffect::End() {
    emitting_ = false;
    playing_ = false;
    time_ = 0.f;
    pending_ = 0.f;
    burstDue_ = false;
}

void ParticleEffect::Stop() {
    End();
}

void ParticleEffect::StopAndClear() {
    End();
    particles_.clear();
}

void ParticleEffect::OnEnable() {
    if (playOnAwake)
        Play();
}

void ParticleEffect::Update() {
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleEffect::Emit(int count) {
    // Requests beyond the cap are dropped, not owed: with 995 alive and a maximum of 1000, asking
    // for 10 creates 5.
    count = std::min(count, std::max(maxParticles, 0) - particleCount());
    if (count <= 0)
        return;
    const Transform* t = transform();
    const Vector3 origin = t->position();
    const Quaternion rotation = t->rotation();
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    const float spread = Clamp(spreadAngle, 0.f, 180.f) * kDeg2Rad;
    for (int n = 0; n < count; ++n) {
        // A direction in the cone around +y, evenly over its cap.
        const float cosTheta = 1.f - unit(random_) * (1.f - std::cos(spread));
        const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
        const float phi = unit(random_) * 2.f * kPi;
        const Vector3 local{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
        Particle p;
        p.position = origin;
        p.velocity = rotation * local * startSpeed;
        // Kept above 0 because CollectParticles divides by it.
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleEffect::Simulate(float dt) {
    if (dt < 0.f)
        dt = 0.f;
    // Live particles move and age.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!emitting_) {
        if (playing_ && particles_.empty())
            playing_ = false;
        return;
    }
    // Emission over this step, cycle by cycle.
    float left = dt;
    const float cycle = std::max(duration, 1e-3f);
    // One step may span several short cycles; the limit bounds the work, and time left after 64 of
    // them is dropped.
    for (int guard = 0; guard < 64; ++guard) {
        if (burstDue_) {
            burstDue_ = false;
            Emit(burstCount);
        }
        const float step = std::min(left, cycle - time_);
        // Fractions carry over: at 10 per second and steps of 0.016 s, 0.16 is added each time,
        // and the seventh step reaches 1.12, emits one and keeps about 0.12.
        pending_ += std::max(emissionRate, 0.f) * step;
        const int whole = static_cast<int>(std::floor(pending_));
        pending_ -= static_cast<float>(whole);
        Emit(whole);
        time_ += step;
        left -= step;
        if (time_ < cycle)
            break;
        if (!loop) {
            emitting_ = false;
            time_ = cycle;
            break;
        }
        time_ = 0.f;
        burstDue_ = true;
        // When the step ends exactly on a cycle's end, the next burst waits for the next call.
        if (left <= 0.f)
            break;
    }
    if (!emitting_ && particles_.empty())
        playing_ = false;
}

void ParticleEffect::CollectParticles(std::vector<ParticleDraw>& out) const {
    // Appends to the list without clearing it, so several sources can share one. A particle a
    // quarter through its life keeps 0.75 of its alpha.
    for (const Particle& p : particles_) {
        Color c = p.color;
        c.a *= Clamp01(1.f - p.age / p.lifetime);  // fades over its life
        out.push_back({p.position, p.size, c});
    }
}

}  // namespace bb
