// ParticleEffect: a simple emitter that plays and stops, simulated so that a renderer can draw it.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/particles.h"

namespace bb {

struct Particle {
    Vector3 position{0.f};  // world
    Vector3 velocity{0.f};
    float age = 0.f;
    float lifetime = 1.f;
    float size = 0.1f;
    Color color = Color::White();
};

// A play runs for `duration` seconds (again and again when looping), emitting `emissionRate`
// particles per second plus `burstCount` at the start of each cycle. Stop ends the play at once
// and lets the live particles die out (or clears them). A non-looping play counts as playing
// until its duration has passed and its last particle has died. Particles start at the effect's
// position and fly along its up axis within a cone; random numbers are the effect's own, so
// effects never disturb the game's random sequence.
class ParticleEffect : public Behaviour, public ParticleSource {
public:
    float duration = 1.f;
    bool loop = true;
    bool playOnAwake = true;  // plays whenever it is enabled
    float emissionRate = 10.f;
    int burstCount = 0;
    float startLifetime = 1.f;
    float startSpeed = 1.f;
    float startSize = 0.1f;
    Color startColor = Color::White();
    float spreadAngle = 25.f;  // degrees from the up axis
    float gravity = 0.f;       // world units per second², pulling down
    int maxParticles = 1000;
    bool useUnscaledTime = false;

    ParticleEffect();

    void Play();
    void Stop();
    void StopAndClear();
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }  // seconds into the current cycle
    const std::vector<Particle>& particles() const { return particles_; }

    void Simulate(float deltaTime);
    void OnEnable() override;
    void Update() override;
    void CollectParticles(std::vector<ParticleDraw>& out) const override;

private:
    void Emit(int count);
    void End();

    std::vector<Particle> particles_;
    float time_ = 0.f;
    float pending_ = 0.f;  // fractional particles owed by the emission rate
    bool playing_ = false;
    bool emitting_ = false;
    bool burstDue_ = false;
    std::minstd_rand random_{12345u};
};

}  // namespace bb
