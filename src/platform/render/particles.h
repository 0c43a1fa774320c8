// Particles as the renderer draws them: camera-facing soft discs, gathered from particle sources.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace bb {

// One particle of this frame: centre in world space, diameter in world units, colour.
struct ParticleDraw {
    Vector3 position{0.f};
    float size = 0.1f;
    Color color = Color::White();
};

// Implemented by components that emit particles (particle effects). The render system asks
// every active and enabled one for its live particles once per drawn frame. Header-only, so an
// emitter needs no link to the renderer.
class ParticleSource {
public:
    virtual ~ParticleSource() = default;
    virtual void CollectParticles(std::vector<ParticleDraw>& out) const = 0;
};

}  // namespace bb
