/*
 * Finds types, fields and operations by name or C++ type, converts field contents to Values and
 * back, and calls operations named in text. Declare makes one TypeInfo per type; lookups then
 * climb from a type through its bases, so a derived entry is met first. GetField, SetField and
 * Call start from an object's run-time type, so that type must have been declared. CallPath finds
 * its object with FindTarget and continues in Call. Failures travel as Result messages, and Nest
 * puts the path to the failing part in front on the way out.
 */
#include "platform/reflect/type_registry.h"

#include <algorithm>
#include <cassert>

#include "platform/core/scene.h"

namespace bb {

// ---- Descriptions ---------------------------------------------------------------------------

std::string DescribeType(const TypeDesc& desc, const TypeRegistry& registry) {
    // The phrases carry their own article because they are set into sentences such as "expected a
    // float, got ...".
    switch (desc.kind) {
        case FieldKind::None:
            return "nothing";
        case FieldKind::Bool:
            return "a bool";
        case FieldKind::Int:
            return "an int";
        case FieldKind::Float:
            return "a float";
        case FieldKind::String:
            return "a string";
        case FieldKind::Vector2:
            return "a 2-vector";
        case FieldKind::Vector3:
            return "a 3-vector";
        case FieldKind::Color:
            return "a colour";
        case FieldKind::Enum: {
            std::string out = "one of " + registry.NameOf(desc.type);
            // An enum that was not registered is still described, but without its list of names. A
            // registered one reads like "one of Mode (Off, On)".
            if (const EnumInfo* e = registry.FindEnum(desc.type)) {
                out += " (";
                for (size_t i = 0; i < e->entries.size(); ++i)
                    out += (i ? ", " : "") + e->entries[i].first;
                out += ")";
            }
            return out;
        }
        case FieldKind::Reference:
            return "a reference to a " + registry.NameOf(desc.type);
        case FieldKind::List: {
            std::string element = desc.element ? DescribeType(*desc.element, registry) : "values";
            // A negative fixedSize means that the length is free. Three floats read "a list of 3
            // (each a float)", and nested lists are described by the recursion above.
            if (desc.fixedSize >= 0)
                return "a list of " + std::to_string(desc.fixedSize) + " (each " + element + ")";
            return "a list (each " + element + ")";
        }
        case FieldKind::Record:
            return "a " + registry.NameOf(desc.type) + " record";
        case FieldKind::Responses:
            return "a response list";
    }
    return "a value";
}

// If two names share a value, the one declared first is returned. The pointer leads into entries,
// so it is valid only as long as they are unchanged.
const std::string* EnumInfo::NameOf(long long value) const {
    for (const auto& e : entries)
        if (e.second == value)
            return &e.first;
    return nullptr;
}

const long long* EnumInfo::ValueOf(std::string_view entryName) const {
    for (const auto& e : entries)
        if (e.first == entryName)
            return &e.second;
    return nullptr;
}

// ---- TypeInfo -------------------------------------------------------------------------------

const TypeInfo* TypeInfo::base() const {
    // Looked up on each call instead of being cached, so a base may be declared after the types
    // derived from it. A base that is not declared ends the chain as if there were none.
    return base_ ? registry_->Find(*base_) : nullptr;
}

// The walk starts at the type itself, so a type counts as being its own kind.
bool TypeInfo::IsA(std::string_view typeName) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t->name_ == typeName)
            return true;
    return false;
}

bool TypeInfo::IsA(std::type_index type) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t->type_ == type)
            return true;
    return false;
}

const FieldInfo* TypeInfo::FindOwnField(std::string_view name) const {
    for (const FieldInfo& f : fields_)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Compares the whole signature, so overloads of one name stay apart. Bases are not searched.
const OperationInfo* TypeInfo::FindOwnOperation(std::string_view name, std::type_index argument,
                                                bool hasArgument) const {
    for (const OperationInfo& op : operations_)
        if (op.name == name && op.hasArgument == hasArgument && op.argumentType == argument)
            return &op;
    return nullptr;
}

// The most derived field of that name wins, which agrees with the hiding done in Fields.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (const FieldInfo* f = t->FindOwnField(name))
            return f;
    return nullptr;
}

// Base fields come first, in their order. A field declared again in a derived type takes the place
// of the hidden one: a base with a, b and a derived type with b, c give a, the derived b, c.
std::vector<const FieldInfo*> TypeInfo::Fields() const {
    std::vector<const FieldInfo*> out;
    if (const TypeInfo* b = base())
        out = b->Fields();
    for (const FieldInfo& f : fields_) {
        auto hidden = std::find_if(out.begin(), out.end(),
                                   [&](const FieldInfo* g) { return g->name == f.name; });
        if (hidden != out.end())
            *hidden = &f;
        else
            out.push_back(&f);
    }
    return out;
}

// Returns every overload, derived types before their bases and without removing hidden ones.
// ResolveOperation depends on this order: it takes the first match, so a derived overload beats a
// base overload that fits equally well.
std::vector<const OperationInfo*> TypeInfo::FindOperations(std::string_view name) const {
    std::vector<const OperationInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base())
        for (const OperationInfo& op : t->operations_)
            if (op.name == name)
                out.push_back(&op);
    return out;
}

// Unlike Fields, this runs from the derived type to the base and keeps operations of the same
// name, since they may be overloads.
std::vector<const OperationInfo*> TypeInfo::Operations() const {
    std::vector<const OperationInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base())
        for (const OperationInfo& op : t->operations_) out.push_back(&op);
    return out;
}

// ---- Conversions ----------------------------------------------------------------------------

namespace reflect_detail {

Error Mismatch(std::string_view expected, const Value& got) {
    std::string text =
        "expected " + std::string(expected) + ", got " + std::string(DescribeKind(got.kind()));
    // Lists and records are named by kind only, which keeps a large value out of the message.
    if (!got.isNone() && got.kind() != ValueKind::List && got.kind() != ValueKind::Record)
        text += " (" + got.ToString() + ")";
    return Fail(std::move(text));
}

// Builds a path from the inside out. A segment that starts with a bracket or dot is joined
// directly, anything else after a colon: "[2]" around "expected an int" gives "[2]: expected an
// int", and "items" around that gives "items[2]: expected an int". An inner message must therefore
// not start with one of those characters unless it is a path.
Error Nest(const std::string& segment, const std::string& inner) {
    if (!inner.empty() && (inner.front() == '[' || inner.front() == '.'))
        return Fail(segment + inner);
    return Fail(segment + ": " + inner);
}

// Prefers the name; a value without one, or of an unregistered enum, is written as a number.
Value EnumToValue(long long value, std::type_index type, const TypeRegistry& registry) {
    if (const EnumInfo* e = registry.FindEnum(type))
        if (const std::string* name = e->NameOf(value))
            return Value(*name);
    return Value(static_cast<int>(value));
}

Result<> EnumFromValue(const Value& v, std::type_index type, const TypeRegistry& registry,
                       long long& out) {
    const EnumInfo* e = registry.FindEnum(type);
    TypeDesc desc;
    desc.kind = FieldKind::Enum;
    desc.type = type;
    if (const std::string* s = v.AsString()) {
        // A name can only be matched through the registered entries, so a string for an
        // unregistered enum is a mismatch.
        if (e)
            if (const long long* value = e->ValueOf(*s)) {
                out = *value;
                return {};
            }
        return Mismatch(DescribeType(desc, registry), v);
    }
    if (const int* i = v.AsInt()) {
        // For a registered enum a number must be one of its declared values: with 0, 1 and 2
        // declared, 3 is refused. Without registration there is nothing to check against, and the
        // number is taken as it is.
        if (!e || e->NameOf(*i)) {
            out = *i;
            return {};
        }
    }
    return Mismatch(DescribeType(desc, registry), v);
}

Result<> ReferenceFromValue(const Value& v, const TypeDesc& desc, const TypeRegistry& registry,
                            Object*& out) {
    // No value is a valid way to clear a reference, so it gives null and success.
    if (v.isNone()) {
        out = nullptr;
        return {};
    }
    const Ref<Object>* ref = v.AsReference();
    if (!ref)
        return Mismatch(DescribeType(desc, registry), v);
    Object* o = ref->get();
    // Only a live object is tested. An empty reference passes as null, and a description without
    // an accepts function lets every object through.
    if (o && desc.accepts && !desc.accepts(o)) {
        return Fail("expected " + DescribeType(desc, registry) + ", got " +
                    registry.NameOf(typeid(*o)) + " '" + DisplayName(*o) + "'");
    }
    out = o;
    return {};
}

// An unregistered type gives an empty record rather than an error, as there is no Result to carry
// one.
Value RecordToValue(const void* record, std::type_index type, const TypeRegistry& registry) {
    const TypeInfo* t = registry.Find(type);
    ValueRecord out;
    if (!t)
        return Value(std::move(out));
    for (const FieldInfo* f : t->Fields()) out.push_back({f->name, f->get(record, registry)});
    return Value(std::move(out));
}

// Sets only the fields that the value names; others keep their contents. It stops at the first
// error, and fields set before it stay changed, so a caller that needs all or nothing has to work
// on a temporary record.
Result<> RecordFromValue(const Value& v, void* record, std::type_index type,
                         const TypeRegistry& registry) {
    const TypeInfo* t = registry.Find(type);
    if (!t)
        return Fail("the record type " + registry.NameOf(type) + " is not registered");
    const ValueRecord* fields = v.AsRecord();
    if (!fields)
        return Mismatch("a " + t->name() + " record", v);
    for (const NamedValue& nv : *fields) {
        const FieldInfo* f = t->FindField(nv.name);
        // An unknown name is an error, so a misspelt field is reported instead of being dropped.
        if (!f)
            return Nest("." + nv.name, t->name() + " has no field '" + nv.name + "'");
        Result<> res = f->set(record, nv.value, registry);
        if (!res)
            return Nest("." + nv.name, res.error());
    }
    return {};
}

void RecordCopyFields(const void* from, void* to, std::type_index type, const CloneContext& ctx,
                      const TypeRegistry& registry) {
    const TypeInfo* t = registry.Find(type);
    // Without a description there are no fields to go through, and the destination is left
    // untouched.
    if (!t)
        return;
    for (const FieldInfo* f : t->Fields()) f->copy(from, to, ctx, registry);
}

// A bound call as a Value is a record with the keys of content files: "target" (a reference),
// "call" (the operation's name), and "arg" (a fixed argument) or "payload": true. These are
// the only reader and the only checks of that form; the content loader hands its calls here.
Value ResponsesToValue(const ResponseListBase& list) {
    ValueList out;
    for (const BoundCall* c : list.boundCalls()) {
        ValueRecord r;
        // Only the name is written, not the resolved operation or its registry, so reading the
        // call back resolves it again.
        r.push_back({"target", Value(c->target.get())});
        r.push_back({"call", Value(c->operation)});
        if (c->argument == CallArgument::Fixed)
            r.push_back({"arg", c->value});
        else if (c->argument == CallArgument::Payload)
            r.push_back({"payload", Value(true)});
        out.push_back(Value(std::move(r)));
    }
    return Value(std::move(out));
}

// Works in two passes, so that a bad entry leaves the list as it was: the first checks and
// resolves the calls into parsed, the second replaces the list's calls with them. Messages carry
// the position, as in "[1].target: the target is missing" for the second call.
Result<> ResponsesFromValue(const Value& v, ResponseListBase& list, const TypeRegistry& registry) {
    const ValueList* calls = v.AsList();
    if (!calls)
        return Mismatch("a list of calls", v);
    struct Parsed {
        Object* target;
        std::string operation;
        CallArgument argument;
        Value value;
    };
    std::vector<Parsed> parsed;
    for (size_t i = 0; i < calls->size(); ++i) {
        const std::string at = "[" + std::to_string(i) + "]";
        const Value& call = (*calls)[i];
        if (!call.AsRecord())
            return Nest(
                at,
                Mismatch("a call {\"target\", \"call\", \"arg\" or \"payload\"}", call).message);
        for (const NamedValue& nv : *call.AsRecord())
            if (nv.name != "target" && nv.name != "call" && nv.name != "arg" &&
                nv.name != "payload")
                return Nest(at + "." + nv.name, "unknown key '" + nv.name +
                                                    "' (a call has target, call, arg, payload)");
        const Value* target = call.Find("target");
        const Ref<Object>* ref = target ? target->AsReference() : nullptr;
        if (!ref)
            return Nest(at + ".target", target
                                            ? Mismatch("a reference to the target", *target).message
                                            : "expected a reference to the target");
        // The value is a reference, but its object is null or gone; a call could not be bound to
        // it.
        if (!ref->get())
            return Nest(at + ".target", "the target is missing");
        const Value* op = call.Find("call");
        if (!op || !op->AsString())
            return Nest(at + ".call", op ? Mismatch("the name of an operation", *op).message
                                         : "expected the name of an operation");
        const Value* value = call.Find("arg");
        CallArgument argument = value ? CallArgument::Fixed : CallArgument::None;
        // "payload": false counts as if the key were absent. With "arg": 3 beside it the call is
        // Fixed with 3, and with no "arg" it passes nothing.
        if (const Value* payload = call.Find("payload")) {
            if (payload->kind() != ValueKind::Bool)
                return Nest(at + ".payload", Mismatch("a bool", *payload).message);
            if (*payload->AsBool() && value)
                return Nest(at + ".arg", "a call takes the payload or a fixed argument, not both");
            if (*payload->AsBool())
                argument = CallArgument::Payload;
        }
        Object* obj = ref->get();
        const TypeInfo* type = registry.TypeOf(*obj);
        if (!type)
            return Nest(at + ".target", "'" + DisplayName(*obj) + "' is of an unregistered type (" +
                                            registry.NameOf(typeid(*obj)) + ")");
        // Uses the same arguments that AddBoundCall will use below, so a call that passes here is
        // expected to bind there.
        Result<const OperationInfo*> resolved = registry.ResolveOperation(
            *type, *op->AsString(), argument, value ? *value : Value{}, list.payloadType());
        // The message points at the part to correct: at "arg" if the operation exists but does not
        // take the fixed value, otherwise at "call".
        if (!resolved)
            return Nest(at + (argument == CallArgument::Fixed &&
                                      !type->FindOperations(*op->AsString()).empty()
                                  ? ".arg"
                                  : ".call"),
                        resolved.error());
        parsed.push_back({obj, *op->AsString(), argument, value ? *value : Value{}});
    }
    // Replacing starts only here, once every entry has been accepted.
    list.ClearBoundCalls();
    for (Parsed& p : parsed) {
        // The registry is passed on because AddBoundCall would otherwise resolve in Global(),
        // which may not know these types.
        Result<> res =
            list.AddBoundCall(p.target, p.operation, p.argument, std::move(p.value), &registry);
        assert(res && "a bound call resolved once resolves again");
        (void)res;
    }
    return {};
}

}  // namespace reflect_detail

// ---- Registry -------------------------------------------------------------------------------

namespace {
// A function-local static is built on first use. The TypeRegistry constructor makes that use, so
// the vector is complete before a static registry is, and is destroyed after it; the destructor
// can still remove its entry at program exit.
std::vector<const TypeRegistry*>& LiveRegistries() {
    static std::vector<const TypeRegistry*> live;
    return live;
}
}  // namespace

TypeRegistry::TypeRegistry() {
    LiveRegistries().push_back(this);
}

TypeRegistry::~TypeRegistry() {
    auto& live = LiveRegistries();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Compares addresses without reading through the pointer, so it can be asked about a registry that
// has been destroyed.
bool TypeRegistry::StillAlive(const TypeRegistry* registry) {
    const auto& live = LiveRegistries();
    return std::find(live.begin(), live.end(), registry) != live.end();
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

// Declaring a type again under the same name returns the existing TypeInfo, and the category given
// the second time is ignored. A name may belong to one type only.
TypeInfo& TypeRegistry::Declare(std::string name, std::type_index type, TypeCategory category) {
    auto byType = byType_.find(type);
    if (byType != byType_.end()) {
        assert(byType->second->name() == name && "a type is registered under two names");
        return *byType->second;
    }
    assert(byName_.find(name) == byName_.end() && "two types are registered under one name");
    // Held by unique_ptr, so a TypeInfo keeps its address when types_ grows; both maps and the
    // callers hold plain pointers to it.
    types_.push_back(std::unique_ptr<TypeInfo>(new TypeInfo(*this, name, type, category)));
    TypeInfo* info = types_.back().get();
    byName_[std::move(name)] = info;
    byType_[type] = info;
    return *info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = enumsByType_.find(type);
    return it == enumsByType_.end() ? nullptr : it->second;
}

// Matches the exact run-time type. An object of an unregistered class gives null even if its base
// class is registered.
const TypeInfo* TypeRegistry::TypeOf(const Object& object) const {
    return Find(typeid(object));
}

// Registered names come before the built-in ones. The last resort is type.name(), whose text
// depends on the compiler, so it suits messages but not stored content.
std::string TypeRegistry::NameOf(std::type_index type) const {
    if (type == typeid(void))
        return "nothing";
    if (const TypeInfo* t = Find(type))
        return t->name();
    if (const EnumInfo* e = FindEnum(type))
        return e->name;
    if (type == typeid(bool))
        return "bool";
    if (type == typeid(int))
        return "int";
    if (type == typeid(float))
        return "float";
    if (type == typeid(std::string))
        return "string";
    return std::string("unregistered type ") + type.name();
}

Result<Component*> TypeRegistry::AddComponent(GameObject& go, std::string_view typeName) const {
    const TypeInfo* t = Find(typeName);
    if (!t)
        return Fail("unknown component type '" + std::string(typeName) + "'");
    // This check is what makes the static_cast to Component below valid.
    if (t->category() != TypeCategory::Component)
        return Fail("'" + std::string(typeName) + "' is not a component type");
    if (!t->canCreate())
        return Fail("'" + std::string(typeName) + "' is an abstract component type");
    std::unique_ptr<Object> made = t->create_();
    // A unique_ptr to Object does not convert to one of a derived class, so ownership is released
    // and taken up again at once.
    std::unique_ptr<Component> component(static_cast<Component*>(made.release()));
    return go.AddComponent(std::move(component), t->type(), t->phases());
}

Result<std::unique_ptr<DataAsset>> TypeRegistry::CreateAsset(std::string_view typeName) const {
    const TypeInfo* t = Find(typeName);
    if (!t)
        return Fail("unknown data asset type '" + std::string(typeName) + "'");
    if (t->category() != TypeCategory::Asset)
        return Fail("'" + std::string(typeName) + "' is not a data asset type");
    if (!t->canCreate())
        return Fail("'" + std::string(typeName) + "' is an abstract data asset type");
    // The same hand-over as in AddComponent, made valid by the Asset category check above.
    std::unique_ptr<Object> made = t->create_();
    return std::unique_ptr<DataAsset>(static_cast<DataAsset*>(made.release()));
}

Result<Value> TypeRegistry::GetField(const Object& object, std::string_view field) const {
    const TypeInfo* t = TypeOf(object);
    if (!t)
        return Fail("objects of type " + NameOf(typeid(object)) + " have no registered fields");
    // Fields of base types are found as well, since FindField climbs the chain.
    const FieldInfo* f = t->FindField(field);
    if (!f)
        return Fail(t->name() + " has no field '" + std::string(field) + "'");
    return f->get(static_cast<const void*>(&object), *this);
}

Result<> TypeRegistry::SetField(Object& object, std::string_view field, const Value& value) const {
    const TypeInfo* t = TypeOf(object);
    if (!t)
        return Fail("objects of type " + NameOf(typeid(object)) + " have no registered fields");
    const FieldInfo* f = t->FindField(field);
    if (!f)
        return Fail(t->name() + " has no field '" + std::string(field) + "'");
    Result<> res = f->set(static_cast<void*>(&object), value, *this);
    // Only errors of the setter get the field name in front; the messages above already name what
    // is missing.
    if (!res)
        return reflect_detail::Nest(std::string(field), res.error());
    return res;
}

namespace {
// Whether a value is of the very kind an argument takes (before looser conversions).
bool ExactKind(const TypeDesc& d, const Value& v) {
    switch (d.kind) {
        case FieldKind::None:
            return v.isNone();
        case FieldKind::Bool:
            return v.kind() == ValueKind::Bool;
        case FieldKind::Int:
            return v.kind() == ValueKind::Int;
        case FieldKind::Float:
            return v.kind() == ValueKind::Float;
        case FieldKind::String:
            return v.kind() == ValueKind::String;
        case FieldKind::Enum:
            // An enum takes its name or its number, so both kinds count as exact.
            return v.kind() == ValueKind::String || v.kind() == ValueKind::Int;
        case FieldKind::Vector2:
            return v.kind() == ValueKind::Vector2;
        case FieldKind::Vector3:
            return v.kind() == ValueKind::Vector3;
        case FieldKind::Color:
            return v.kind() == ValueKind::Color;
        case FieldKind::Reference:
            return v.kind() == ValueKind::Reference;
        case FieldKind::List:
            return v.kind() == ValueKind::List;
        case FieldKind::Record:
            return v.kind() == ValueKind::Record;
        case FieldKind::Responses:
            // A response list is not something a fixed value can stand for, so it has no exact
            // kind.
            return false;
    }
    return false;
}
}  // namespace

// Picks one overload for the way the call gets its argument. Candidates arrive derived first, and
// each mode returns the first that fits. The returned pointer belongs to the TypeInfo that
// declared the operation.
Result<const OperationInfo*> TypeRegistry::ResolveOperation(const TypeInfo& type,
                                                            std::string_view operation,
                                                            CallArgument mode, const Value& fixed,
                                                            std::type_index payload) const {
    std::vector<const OperationInfo*> ops = type.FindOperations(operation);
    const std::string qualified = type.name() + "." + std::string(operation);
    if (ops.empty())
        return Fail(type.name() + " has no operation '" + std::string(operation) + "'");
    switch (mode) {
        case CallArgument::None: {
            for (const OperationInfo* op : ops)
                if (!op->hasArgument)
                    return op;
            // Reached only if every overload takes an argument. One whose argument kind is None
            // can still be used, and the caller then passes an empty Value.
            for (const OperationInfo* op : ops)
                if (op->argument.kind == FieldKind::None)
                    return op;
            return Fail("'" + qualified + "' takes " + DescribeType(ops.front()->argument, *this) +
                        "; the call gives no argument");
        }
        case CallArgument::Payload: {
            if (payload == typeid(void))
                return Fail("'" + qualified + "' is bound to the payload, but the list has none");
            // The payload goes through as a raw pointer without conversion, so its type must match
            // exactly: an int payload does not fit an operation that takes a float.
            for (const OperationInfo* op : ops)
                if (op->hasArgument && op->argumentType == payload)
                    return op;
            return Fail("'" + qualified + "' does not take the payload (" + NameOf(payload) + ")");
        }
        case CallArgument::Fixed: {
            // The exact pass comes first so that declaration order does not decide between
            // overloads. If a float overload whose check also accepts an int stands before an int
            // overload, a fixed 3 still reaches the int one.
            for (const OperationInfo* op : ops)
                if (op->hasArgument && ExactKind(op->argument, fixed) && op->check(fixed, *this))
                    return op;
            const OperationInfo* withArgument = nullptr;
            int candidates = 0;
            for (const OperationInfo* op : ops) {
                if (!op->hasArgument)
                    continue;
                // Second pass: the first overload whose check accepts the value by conversion.
                if (op->check(fixed, *this))
                    return op;
                withArgument = op;
                ++candidates;
            }
            if (!withArgument)
                return Fail("'" + qualified + "' takes no argument");
            // With a single candidate its own reason is the most useful message, so the check is
            // run again to get it. With several, no one reason would speak for all of them.
            if (candidates == 1) {
                Result<> why = withArgument->check(fixed, *this);
                return Fail("the argument of '" + qualified + "': " + why.error());
            }
            return Fail("no overload of '" + qualified + "' takes " +
                        std::string(DescribeKind(fixed.kind())));
        }
    }
    return Fail("unknown argument mode");
}

Result<> TypeRegistry::Call(Object& object, std::string_view operation,
                            const Value& argument) const {
    const TypeInfo* t = TypeOf(object);
    if (!t)
        return Fail("objects of type " + NameOf(typeid(object)) + " have no registered operations");
    // An empty argument means a call without one. There is no payload here, hence typeid(void) as
    // the payload type.
    CallArgument mode = argument.isNone() ? CallArgument::None : CallArgument::Fixed;
    Result<const OperationInfo*> op = ResolveOperation(*t, operation, mode, argument, typeid(void));
    if (!op)
        return Fail(op.error());
    return op.value()->call(static_cast<void*>(&object), argument, *this);
}

Result<Object*> TypeRegistry::FindTarget(std::string_view target) const {
    if (!Runtime::HasCurrent())
        return Fail("no runtime is running");
    std::string_view objectPath = target;
    std::string_view component;
    // "Door#Hinge" splits into the object path "Door" and the component "Hinge". Without a '#', or
    // with nothing after it, the game object itself is the target.
    if (size_t hash = target.find('#'); hash != std::string_view::npos) {
        objectPath = target.substr(0, hash);
        component = target.substr(hash + 1);
    }
    SceneManager& scenes = Runtime::Current().scenes();
    // The general search goes first; the two fallbacks also reach inactive objects, in the active
    // scene and then in the persistent one.
    GameObject* go = scenes.Find(objectPath);
    if (!go)
        go = scenes.activeScene().FindIncludingInactive(objectPath);
    if (!go)
        go = scenes.persistentScene().FindIncludingInactive(objectPath);
    if (!go)
        return Fail("no object '" + std::string(objectPath) + "' in the loaded scenes");
    if (component.empty())
        return static_cast<Object*>(go);
    for (const auto& c : go->components()) {
        if (c->isDestroyed())
            continue;
        const TypeInfo* t = TypeOf(*c);
        // IsA lets a base type's name select a component derived from it. The first match in
        // component order is taken, and components of unregistered types are passed over.
        if (t && t->IsA(component))
            return static_cast<Object*>(c.get());
    }
    return Fail("'" + std::string(objectPath) + "' has no component " + std::string(component));
}

Result<> TypeRegistry::CallPath(std::string_view path, const Value& argument) const {
    size_t hash = path.find('#');
    // The last dot separates the operation. In "Door#Hinge.Open" the '#' is at 4 and the dot at
    // 10, giving the target "Door#Hinge" and the operation "Open".
    size_t dot = path.rfind('.');
    // A dot before the '#' belongs to the object path, so "Level.1#Door" names no operation and is
    // refused. Without a '#' the operation is one of the game object, as in "Door.SetActive".
    if (dot == std::string_view::npos || (hash != std::string_view::npos && dot < hash))
        return Fail("'" + std::string(path) + "' is not of the form Object#Component.Operation");
    Result<Object*> target = FindTarget(path.substr(0, dot));
    if (!target)
        return Fail(target.error());
    return Call(*target.value(), path.substr(dot + 1), argument);
}

// ---- Core types -----------------------------------------------------------------------------

void RegisterCoreTypes(TypeRegistry& r) {
    // No base is named here, so IsA stops at GameObject itself.
    r.Class<GameObject>("GameObject")
        .Property("tag", &GameObject::tag, &GameObject::SetTag)
        .Property("layer", &GameObject::layer, &GameObject::SetLayer)
        .Operation<bool>("SetActive", &GameObject::SetActive);
    r.Class<Component>("Component").Abstract();
    // Types that name Behaviour as their base get "enabled" through FindField and need not declare
    // it again.
    r.Class<Behaviour, Component>("Behaviour")
        .Abstract()
        .Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);
    // The pose is exposed in local space only, so setting these fields places an object relative
    // to its parent.
    r.Class<Transform, Component>("Transform")
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
        .Property("localEulerAngles", &Transform::localEulerAngles,
                  &Transform::SetLocalEulerAngles);
    r.Class<DataAsset>("DataAsset").Abstract();
}

}  // namespace bb
