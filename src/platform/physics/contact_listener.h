// ContactListener: the contact hooks of a behaviour, called by the physics system.
#pragma once

namespace bb {

class Collider;
struct Collision;

// A behaviour that wants to hear of contacts derives from this as well as from Behaviour. The
// physics system calls the hooks on every such behaviour of both objects of a pair (and of the
// object holding the rigid body the collider is attached to).
class ContactListener {
public:
    virtual ~ContactListener() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
};

}  // namespace bb
