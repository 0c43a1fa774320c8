// A runtime with a physics world, object builders and a behaviour that logs its contact hooks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_listener.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bb::testing {

// Logs "enter:Other", "stay:Other", "exit:Other", "hit:Other" into a shared journal.
class ContactLog : public Behaviour, public ContactListener {
public:
    // Not owned, and null until someone sets it; while it is null, Note drops its lines.
    std::vector<std::string>* journal = nullptr;
    // Copies of the collisions received, kept even without a journal, for tests that need more
    // than the names.
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerStay(Collider& other) override { Note("stay", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        Note("hit", *c.collider);
    }

private:
    // A line starts with the name of the object that owns this log, as in "Mover enter:Target", so
    // one journal can tell both sides of a contact apart.
    void Note(const char* what, Collider& other) {
        if (journal)
            journal->push_back(gameObject()->name() + " " + what + ":" +
                               other.gameObject()->name());
    }
};

// None leaves an object with its collider alone, which makes it static.
enum class BodyKind { None, Kinematic, Dynamic };

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { runtime.AddSystem(&world); }

    GameObject* Make(const std::string& name, const Vector3& at) {
        GameObject* go = ActiveScene().CreateGameObject(name);
        go->transform()->SetPosition(at);
        return go;
    }
    BoxCollider* Box(GameObject* go, const Vector3& size, bool trigger = false) {
        auto* c = go->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return c;
    }
    SphereCollider* Sphere(GameObject* go, float radius, bool trigger = false) {
        auto* c = go->AddComponent<SphereCollider>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        return c;
    }
    // Returns null for BodyKind::None, so a caller that passes it must not use the result. Gravity
    // is off unless asked for, which keeps dynamic bodies where a test puts them.
    Rigidbody* Body(GameObject* go, BodyKind kind, bool gravity = false) {
        if (kind == BodyKind::None)
            return nullptr;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(kind == BodyKind::Kinematic);
        rb->SetUseGravity(gravity);
        return rb;
    }
    // Adds a new log at each call, so an object logged twice writes its lines twice. The logs
    // share one journal, which keeps the order of hooks across objects.
    ContactLog* Log(GameObject* go) {
        auto* log = go->AddComponent<ContactLog>();
        log->journal = &journal;
        return log;
    }
    // Ticks by exactly one fixed time step at a time, so tests can count hooks step by step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) runtime.Tick(Time::fixedDeltaTime());
    }
    // The journal since the last call, then cleared.
    std::vector<std::string> Take() {
        // Swapping empties the journal but leaves the vector itself in place, so the pointers held
        // by the logs stay good.
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
    // Keeps the order of the query's results, so a comparison checks order as well as content.
    static std::vector<std::string> NamesOf(const std::vector<Collider*>& colliders) {
        std::vector<std::string> out;
        for (Collider* c : colliders) out.push_back(c->gameObject()->name());
        return out;
    }

    Runtime runtime;
    // Declared after the runtime, so it is destroyed before it.
    PhysicsWorld world;
    std::vector<std::string> journal;
};

}  // namespace bb::testing
