// The physics of this build: Bullet.
#include "platform/physics/bullet/bullet_physics.h"
#include "platform/physics/physics_world.h"

namespace bb {

PhysicsWorld::PhysicsWorld() : PhysicsWorld(MakeBulletPhysics()) {}

}  // namespace bb
