/*
 * Stores bound calls and run-time listeners and runs them, calls first, with an untyped pointer to
 * the payload. AddBoundCall has a TypeRegistry resolve the operation's name and keeps the result,
 * so InvokeErased can hand the call to RunBoundCall without another lookup by name. Invokes may
 * nest: depth_ counts them, and while it is above zero a removal only marks entries and sets
 * dirty_. The outermost invoke then lets Compact erase what was marked. The alive_ flag is shared
 * with a running invoke, which is how it learns that a callback destroyed the list.
 */
#include "platform/reflect/response_list.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/reflect/type_registry.h"

namespace bb {

ResponseListBase::ResponseListBase() : alive_(std::make_shared<bool>(true)) {}

// An invoke in progress holds its own share of the flag, so a weak_ptr from lifetime() has not
// expired yet at this point; the false value is what that invoke reads.
ResponseListBase::~ResponseListBase() {
    *alive_ = false;
}

// The copy gets a flag of its own; with a shared one, destroying either list would mark both as
// dead.
ResponseListBase::ResponseListBase(const ResponseListBase& other)
    : alive_(std::make_shared<bool>(true)) {
    for (const Call& c : other.calls_)
        if (!c.removed)
            calls_.push_back({c.call, false});
}

// Replaces the bound calls and leaves this list's listeners and its alive_ flag as they are.
ResponseListBase& ResponseListBase::operator=(const ResponseListBase& other) {
    // Clearing comes before copying, so a self-assignment would lose the calls.
    if (this == &other)
        return *this;
    ClearBoundCalls();
    for (const Call& c : other.calls_)
        if (!c.removed)
            calls_.push_back({c.call, false});
    return *this;
}

Result<> ResponseListBase::AddBoundCall(Object* target, std::string_view operation,
                                        CallArgument argument, Value value,
                                        const TypeRegistry* registry) {
    const TypeRegistry& reg = registry ? *registry : TypeRegistry::Global();
    // Has to come before TypeOf, which reads the run-time type through the pointer.
    if (!target || !target->IsAlive())
        return Fail("the target of the call to '" + std::string(operation) + "' is missing");
    const TypeInfo* type = reg.TypeOf(*target);
    if (!type)
        return Fail("'" + DisplayName(*target) + "' is of a type the registry does not know (" +
                    reg.NameOf(typeid(*target)) + ")");
    Result<const OperationInfo*> op =
        reg.ResolveOperation(*type, operation, argument, value, payloadType());
    if (!op)
        return Fail(op.error());
    BoundCall call;
    call.target.Reset(target);
    call.operation = std::string(operation);
    call.argument = argument;
    if (argument == CallArgument::Fixed)
        call.value = std::move(value);
    // The operation and the registry are kept as plain pointers, so the registry must outlive the
    // calls bound through it.
    call.resolved = op.value();
    call.registry = &reg;
    calls_.push_back({std::move(call), false});
    return {};
}

// During an invoke the loop still holds a reference into calls_, so entries are marked instead of
// erased. Calls added after the clear are unmarked and survive Compact.
void ResponseListBase::ClearBoundCalls() {
    if (depth_ > 0) {
        for (Call& c : calls_) c.removed = true;
        dirty_ = true;
    } else {
        calls_.clear();
    }
}

int ResponseListBase::boundCallCount() const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.removed; }));
}

std::vector<const BoundCall*> ResponseListBase::boundCalls() const {
    std::vector<const BoundCall*> out;
    for (const Call& c : calls_)
        if (!c.removed)
            out.push_back(&c.call);
    return out;
}

void ResponseListBase::CopyBoundCallsFrom(const ResponseListBase& from, const CloneContext& ctx) {
    if (&from == this)
        return;
    ClearBoundCalls();
    for (const Call& c : from.calls_) {
        if (c.removed)
            continue;
        // The resolved operation is copied, not looked up again, so Remap has to give an object
        // that the same operation fits.
        BoundCall copy = c.call;
        copy.target.Reset(ctx.Remap(c.call.target.get()));
        // A fixed argument can itself refer to an object in the copied hierarchy, so it is
        // remapped like the target.
        if (const Ref<Object>* ref = c.call.value.AsReference())
            copy.value = Value(ctx.Remap(ref->get()));
        calls_.push_back({std::move(copy), false});
    }
}

// Ids count up from 1 and are not reused, which leaves 0 free as the mark of a removed listener.
ListenerId ResponseListBase::AddErased(Erased fn) {
    ListenerId id = nextId_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
}

void ResponseListBase::RemoveListener(ListenerId id) {
    // Searching for 0 would match a listener that is already marked as removed.
    if (id == 0)
        return;
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->id != id)
            continue;
        if (depth_ > 0) {
            it->id = 0;  // the function may be running right now; it goes after the invoke
            dirty_ = true;
        } else {
            listeners_.erase(it);
        }
        return;
    }
}

void ResponseListBase::RemoveAllListeners() {
    if (depth_ > 0) {
        for (Listener& l : listeners_) l.id = 0;
        dirty_ = true;
    } else {
        listeners_.clear();
    }
}

int ResponseListBase::listenerCount() const {
    return static_cast<int>(std::count_if(listeners_.begin(), listeners_.end(),
                                          [](const Listener& l) { return l.id != 0; }));
}

void ResponseListBase::Compact() {
    calls_.erase(
        std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.removed; }),
        calls_.end());
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const Listener& l) { return l.id == 0; }),
                     listeners_.end());
    dirty_ = false;
}

namespace {

void RunBoundCall(const BoundCall& call, Object* target, const void* payload) {
    const OperationInfo* op = call.resolved;
    const TypeRegistry& reg = call.registry ? *call.registry : TypeRegistry::Global();
    void* self = target;
    Result<> res;
    switch (call.argument) {
        case CallArgument::None:
            res = op->call(self, Value{}, reg);
            break;
        // callRaw reports no result: ResolveOperation matched the argument type to the list's
        // payload type at binding, so nothing is converted here and res stays a success.
        case CallArgument::Payload:
            op->callRaw(self, payload);
            break;
        case CallArgument::Fixed:
            res = op->call(self, call.value, reg);
            break;
    }
    if (!res)
        Log::Error("Call to '" + op->owner->name() + "." + call.operation + "' on '" +
                   DisplayName(*target) + "' failed: " + res.error());
}

}  // namespace

void ResponseListBase::InvokeErased(const void* payload) {
    // Entries added during the invoke wait for the next one; entries removed during it are
    // skipped from then on. A callback may even destroy the list: alive tells.
    std::shared_ptr<bool> alive = alive_;
    ++depth_;
    // Taken before the loop, so calls appended by a callback are not run in this pass. Indices
    // stay valid because nothing is erased while depth_ is above zero.
    const size_t callCount = calls_.size();
    for (size_t i = 0; i < callCount; ++i) {
        const Call& c = calls_[i];
        if (c.removed)
            continue;
        Object* target = c.call.target.get();
        if (!target)
            continue;
        RunBoundCall(c.call, target, payload);
        // Must come before any member is touched again, the loop condition and depth_ included,
        // since they are gone with the list.
        if (!*alive)
            return;
    }
    const size_t listenerCount = listeners_.size();
    for (size_t i = 0; i < listenerCount; ++i) {
        Listener& l = listeners_[i];
        if (l.id == 0)
            continue;
        l.fn(payload);
        if (!*alive)
            return;
    }
    // With two nested invokes depth_ goes 2, 1, 0, and only the step to 0 may erase, as the outer
    // loop still relies on its indices.
    if (--depth_ == 0 && dirty_)
        Compact();
}

}  // namespace bb
