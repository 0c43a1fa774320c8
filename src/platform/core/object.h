// Object and Ref<T>: the base of everything the scene owns, and weak references to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace bb {

class Object;

// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct Lifeline {
    Object* target = nullptr;
};

// Base of game objects, components and data assets: a name, a unique id and a lifeline.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::uint64_t InstanceId() const { return id_; }

    const std::shared_ptr<Lifeline>& lifeline() const { return lifeline_; }
    bool IsAlive() const { return lifeline_->target != nullptr; }

protected:
    // Cuts every Ref before the object goes; called by whoever destroys it (or the destructor).
    void CutLifeline() { lifeline_->target = nullptr; }

private:
    std::string name_;
    std::uint64_t id_;
    std::shared_ptr<Lifeline> lifeline_;
};

// A weak reference that turns false once its target is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <typename U>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    void Reset(T* target = nullptr) {
        if (target && target->IsAlive()) {
            ptr_ = target;
            life_ = target->lifeline();
        } else {
            ptr_ = nullptr;
            life_.reset();
        }
    }

    T* get() const { return (life_ && life_->target) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Lifeline> life_;
};

}  // namespace bb
