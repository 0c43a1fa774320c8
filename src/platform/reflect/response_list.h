// ResponseList<T>: designer-bound calls plus run-time listeners, invoked with a payload of type T.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "platform/core/object.h"
#include "platform/reflect/result.h"
#include "platform/reflect/value.h"

namespace bb {

struct CloneContext;
struct OperationInfo;
class TypeRegistry;

using ListenerId = std::uint64_t;

// What a bound call passes to its operation.
enum class CallArgument {
    None,     // the operation takes no argument
    Payload,  // the payload of the invoke (the operation takes the list's payload type)
    Fixed,    // a value set by the designer (bool, int, float, string or a reference)
};

// One designer-bound call: an operation of a target object, component or data asset.
struct BoundCall {
    Ref<Object> target;  // weak: a destroyed target is skipped
    std::string operation;
    CallArgument argument = CallArgument::None;
    Value value;                              // the fixed argument
    const OperationInfo* resolved = nullptr;  // set when the call is added
    const TypeRegistry* registry = nullptr;   // the registry it was resolved in
};

// The payload-independent part: bound calls, listener bookkeeping and safe iteration.
class ResponseListBase {
public:
    ResponseListBase();
    virtual ~ResponseListBase();
    // Copies carry the bound calls only; run-time listeners belong to the original.
    ResponseListBase(const ResponseListBase& other);
    ResponseListBase& operator=(const ResponseListBase& other);

    // typeid(void) for a list without payload.
    virtual std::type_index payloadType() const = 0;

    // Binds an operation of target by name, resolved through the registry (Global() by default);
    // fails with a message when the target has no such operation or the argument does not fit.
    Result<> AddBoundCall(Object* target, std::string_view operation,
                          CallArgument argument = CallArgument::None, Value value = {},
                          const TypeRegistry* registry = nullptr);
    // Shorthands: a fixed argument, and the payload as argument.
    Result<> AddBoundCall(Object* target, std::string_view operation, Value fixed,
                          const TypeRegistry* registry = nullptr) {
        return AddBoundCall(target, operation, CallArgument::Fixed, std::move(fixed), registry);
    }
    Result<> AddPayloadCall(Object* target, std::string_view operation,
                            const TypeRegistry* registry = nullptr) {
        return AddBoundCall(target, operation, CallArgument::Payload, {}, registry);
    }
    void ClearBoundCalls();
    int boundCallCount() const;
    // The live bound calls, in order (entries cleared during an invoke are left out).
    std::vector<const BoundCall*> boundCalls() const;
    // The same calls with their targets remapped into a copied hierarchy.
    void CopyBoundCallsFrom(const ResponseListBase& from, const CloneContext& ctx);

    // Expires when the list is destroyed (for holders that keep plain pointers to lists).
    std::weak_ptr<const bool> lifetime() const { return alive_; }

    void RemoveListener(ListenerId id);
    void RemoveAllListeners();
    int listenerCount() const;

protected:
    using Erased = std::function<void(const void* payload)>;
    ListenerId AddErased(Erased fn);
    // Bound calls in order, then listeners in the order added. payload points at a T (or is null
    // for a list without payload).
    void InvokeErased(const void* payload);

private:
    struct Listener {
        ListenerId id;  // 0 once removed
        Erased fn;
    };
    struct Call {
        BoundCall call;
        bool removed = false;
    };
    void Compact();

    // Deques keep the entries in place while a callback adds more during an invoke.
    std::deque<Call> calls_;
    std::deque<Listener> listeners_;
    ListenerId nextId_ = 1;
    int depth_ = 0;  // nested invokes in progress
    bool dirty_ = false;
    std::shared_ptr<bool> alive_;  // false once destroyed (a callback may destroy the list's owner)
};

template <typename T = void>
class ResponseList : public ResponseListBase {
public:
    using Payload = T;
    std::type_index payloadType() const override { return typeid(T); }

    ListenerId AddListener(std::function<void(const T&)> fn) {
        return AddErased([f = std::move(fn)](const void* p) { f(*static_cast<const T*>(p)); });
    }
    ListenerId AddListener(std::function<void()> fn) {
        return AddErased([f = std::move(fn)](const void*) { f(); });
    }
    void Invoke(const T& payload) { InvokeErased(&payload); }
};

template <>
class ResponseList<void> : public ResponseListBase {
public:
    using Payload = void;
    std::type_index payloadType() const override { return typeid(void); }

    ListenerId AddListener(std::function<void()> fn) {
        return AddErased([f = std::move(fn)](const void*) { f(); });
    }
    void Invoke() { InvokeErased(nullptr); }
};

}  // namespace bb
