// The Bullet physics backend: a PhysicsWorld simulated by Bullet's discrete dynamics world.
#pragma once

#include <memory>

#include "platform/physics/physics_backend.h"

namespace bb {

std::unique_ptr<PhysicsBackend> MakeBulletPhysics();

}  // namespace bb
