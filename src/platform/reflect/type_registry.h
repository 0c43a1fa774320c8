// TypeRegistry: the fields, operations and factories of engine and game types, by name.
//
// Every behaviour, data-asset class and plain record registers itself in one explicit function
// beside the class:
//
//   void RegisterGameManager(bb::TypeRegistry& r) {
//     r.Class<GameManager, bb::Behaviour>("GameManager")
//       .Field("currentLevelId", &GameManager::currentLevelId)
//       .Field("OnGameStart", &GameManager::OnGameStart)
//       .Operation("StartGame", &GameManager::StartGame)
//       .Operation("SelectLevel", &GameManager::SelectLevel);
//   }
//
// Overloaded operations name their argument type: .Operation<float>("Invoke", &T::Invoke).
// Registering the same field or operation again is ignored, so register functions may run twice.
// The loaders, the response lists and the tools read and write fields and call operations through
// the registry with dynamically typed Values. Depends on core and nothing else.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/data_asset.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/runtime.h"
#include "platform/reflect/response_list.h"
#include "platform/reflect/result.h"
#include "platform/reflect/value.h"

namespace bb {

class TypeRegistry;
class TypeInfo;

// ---- Type descriptions ----------------------------------------------------------------------

enum class FieldKind {
    None,  // an empty payload
    Bool,
    Int,
    Float,
    String,
    Enum,
    Vector2,
    Vector3,
    Color,
    Reference,
    List,
    Record,
    Responses,
};

// What a reference points at.
enum class RefKind { GameObject, Component, Asset, Object };

struct TypeDesc {
    FieldKind kind = FieldKind::None;
    // Enum or record: its C++ type. Reference: the target type. Responses: the payload type.
    std::type_index type = typeid(void);
    RefKind refKind = RefKind::Object;
    bool (*accepts)(const Object*) = nullptr;  // references: whether an object fits
    std::shared_ptr<const TypeDesc> element;   // lists
    int fixedSize = -1;                        // lists: the size of a std::array; −1 for a vector
};

// "an int", "a reference to a GameEvent", "a list of ConversationBlock" ...
std::string DescribeType(const TypeDesc& desc, const TypeRegistry& registry);

// The instance a field or operation works on, as a void*: for classes the Object*, for records
// the record itself.
struct FieldInfo {
    std::string name;
    TypeDesc type;
    const TypeInfo* owner = nullptr;
    std::function<Value(const void* self, const TypeRegistry&)> get;
    std::function<Result<>(void* self, const Value&, const TypeRegistry&)> set;
    std::function<void(const void* from, void* to, const CloneContext&, const TypeRegistry&)> copy;
    // Response-list fields: the list itself (nullptr for other kinds).
    std::function<ResponseListBase*(void* self)> responses;
};

struct OperationInfo {
    std::string name;
    const TypeInfo* owner = nullptr;
    bool hasArgument = false;
    TypeDesc argument;
    std::type_index argumentType = typeid(void);
    // Converts the argument (ignored without one) and calls.
    std::function<Result<>(void* self, const Value& argument, const TypeRegistry&)> call;
    // Calls with an argument of exactly argumentType (the payload of a response list).
    std::function<void(void* self, const void* argument)> callRaw;
    // Whether a Value converts to the argument, without calling.
    std::function<Result<>(const Value& argument, const TypeRegistry&)> check;
};

enum class TypeCategory { Record, GameObject, Component, Asset, Object };

class TypeInfo {
public:
    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    TypeCategory category() const { return category_; }
    const TypeInfo* base() const;
    // Whether this type is, or derives from, the registered type of that name / C++ type.
    bool IsA(std::string_view typeName) const;
    bool IsA(std::type_index type) const;

    // Own fields first, then inherited ones (a derived field hides a base one of the same name).
    const FieldInfo* FindField(std::string_view name) const;
    // Every field, inherited ones first, in registration order.
    std::vector<const FieldInfo*> Fields() const;
    // Overloads of an operation: own first, then inherited.
    std::vector<const OperationInfo*> FindOperations(std::string_view name) const;
    std::vector<const OperationInfo*> Operations() const;

    bool canCreate() const { return static_cast<bool>(create_); }
    unsigned phases() const { return phases_; }

private:
    friend class TypeRegistry;
    template <typename T>
    friend class TypeBuilder;
    TypeInfo(const TypeRegistry& registry, std::string name, std::type_index type,
             TypeCategory category)
        : registry_(&registry), name_(std::move(name)), type_(type), category_(category) {}
    const FieldInfo* FindOwnField(std::string_view name) const;
    const OperationInfo* FindOwnOperation(std::string_view name, std::type_index argument,
                                          bool hasArgument) const;

    const TypeRegistry* registry_;
    std::string name_;
    std::type_index type_;
    TypeCategory category_;
    std::optional<std::type_index> base_;
    // Deques keep FieldInfo and OperationInfo addresses stable (bound calls keep pointers).
    std::deque<FieldInfo> fields_;
    std::deque<OperationInfo> operations_;
    std::function<std::unique_ptr<Object>()> create_;
    unsigned phases_ = 0;
};

struct EnumInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<std::pair<std::string, long long>> entries;
    const std::string* NameOf(long long value) const;
    const long long* ValueOf(std::string_view entryName) const;
};

// ---- Value conversions ----------------------------------------------------------------------

namespace reflect_detail {
// "expected an int, got a string".
Error Mismatch(std::string_view expected, const Value& got);
// Prefixes a nested error with its path segment ("[2]", ".speed").
Error Nest(const std::string& segment, const std::string& inner);
Value EnumToValue(long long value, std::type_index type, const TypeRegistry& registry);
Result<> EnumFromValue(const Value& v, std::type_index type, const TypeRegistry& registry,
                       long long& out);
Result<> ReferenceFromValue(const Value& v, const TypeDesc& desc, const TypeRegistry& registry,
                            Object*& out);
Value RecordToValue(const void* record, std::type_index type, const TypeRegistry& registry);
Result<> RecordFromValue(const Value& v, void* record, std::type_index type,
                         const TypeRegistry& registry);
void RecordCopyFields(const void* from, void* to, std::type_index type, const CloneContext& ctx,
                      const TypeRegistry& registry);
Value ResponsesToValue(const ResponseListBase& list);
Result<> ResponsesFromValue(const Value& v, ResponseListBase& list, const TypeRegistry& registry);

template <typename T>
RefKind RefKindOf() {
    if constexpr (std::is_base_of_v<GameObject, T>)
        return RefKind::GameObject;
    if constexpr (std::is_base_of_v<Component, T>)
        return RefKind::Component;
    if constexpr (std::is_base_of_v<DataAsset, T>)
        return RefKind::Asset;
    return RefKind::Object;
}
template <typename T>
TypeDesc ReferenceDesc() {
    static_assert(std::is_base_of_v<Object, T>,
                  "references point at objects, components or assets");
    TypeDesc d;
    d.kind = FieldKind::Reference;
    d.type = typeid(T);
    d.refKind = RefKindOf<T>();
    d.accepts = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    return d;
}
}  // namespace reflect_detail

// How a C++ type maps to Values. Specialise it for a new payload type (an empty payload is
// FieldKind::None); the primary template handles enums, response lists and registered records.
template <typename T, typename Enable = void>
struct ValueTraits {
    static_assert(!std::is_base_of_v<Object, T>,
                  "objects are held by pointer or Ref, never by value");
    static_assert(std::is_class_v<T> || std::is_enum_v<T>, "no Value conversion for this type");

    static TypeDesc Describe() {
        TypeDesc d;
        if constexpr (std::is_enum_v<T>) {
            d.kind = FieldKind::Enum;
            d.type = typeid(T);
        } else if constexpr (std::is_base_of_v<ResponseListBase, T>) {
            d.kind = FieldKind::Responses;
            d.type = typeid(typename T::Payload);
        } else {
            d.kind = FieldKind::Record;
            d.type = typeid(T);
        }
        return d;
    }
    static Value ToValue(const T& v, const TypeRegistry& r) {
        if constexpr (std::is_enum_v<T>)
            return reflect_detail::EnumToValue(static_cast<long long>(v), typeid(T), r);
        else if constexpr (std::is_base_of_v<ResponseListBase, T>)
            return reflect_detail::ResponsesToValue(v);
        else
            return reflect_detail::RecordToValue(&v, typeid(T), r);
    }
    static Result<> FromValue(const Value& v, T& out, const TypeRegistry& r) {
        if constexpr (std::is_enum_v<T>) {
            long long raw = 0;
            Result<> res = reflect_detail::EnumFromValue(v, typeid(T), r, raw);
            if (res)
                out = static_cast<T>(raw);
            return res;
        } else if constexpr (std::is_base_of_v<ResponseListBase, T>) {
            return reflect_detail::ResponsesFromValue(v, out, r);
        } else {
            return reflect_detail::RecordFromValue(v, &out, typeid(T), r);
        }
    }
    static void Copy(const T& from, T& to, const CloneContext& ctx, const TypeRegistry& r) {
        if constexpr (std::is_enum_v<T>) {
            to = from;
        } else if constexpr (std::is_base_of_v<ResponseListBase, T>) {
            to.CopyBoundCallsFrom(from, ctx);
        } else {
            static_assert(std::is_copy_assignable_v<T>, "records must be copyable");
            to = from;
            reflect_detail::RecordCopyFields(&from, &to, typeid(T), ctx, r);
        }
    }
};

// Plain values: bool, int, float, string, vectors, colours.
template <typename T, FieldKind K, ValueKind VK>
struct PlainValueTraits {
    static TypeDesc Describe() {
        TypeDesc d;
        d.kind = K;
        return d;
    }
    static Value ToValue(const T& v, const TypeRegistry&) { return Value(v); }
    static Result<> FromValue(const Value& v, T& out, const TypeRegistry&) {
        if (v.kind() == VK) {
            if constexpr (VK == ValueKind::Bool)
                out = *v.AsBool();
            if constexpr (VK == ValueKind::Int)
                out = *v.AsInt();
            if constexpr (VK == ValueKind::Float)
                out = *v.AsFloat();
            if constexpr (VK == ValueKind::String)
                out = *v.AsString();
            if constexpr (VK == ValueKind::Vector2)
                out = *v.AsVector2();
            if constexpr (VK == ValueKind::Vector3)
                out = *v.AsVector3();
            if constexpr (VK == ValueKind::Color)
                out = *v.AsColor();
            return {};
        }
        if constexpr (VK == ValueKind::Float) {
            if (const int* i = v.AsInt()) {  // an int literal for a float is fine
                out = static_cast<float>(*i);
                return {};
            }
        }
        return reflect_detail::Mismatch(DescribeKind(VK), v);
    }
    static void Copy(const T& from, T& to, const CloneContext&, const TypeRegistry&) { to = from; }
};

template <>
struct ValueTraits<bool> : PlainValueTraits<bool, FieldKind::Bool, ValueKind::Bool> {};
template <>
struct ValueTraits<int> : PlainValueTraits<int, FieldKind::Int, ValueKind::Int> {};
template <>
struct ValueTraits<float> : PlainValueTraits<float, FieldKind::Float, ValueKind::Float> {};
template <>
struct ValueTraits<std::string>
    : PlainValueTraits<std::string, FieldKind::String, ValueKind::String> {};
template <>
struct ValueTraits<Vector2> : PlainValueTraits<Vector2, FieldKind::Vector2, ValueKind::Vector2> {};
template <>
struct ValueTraits<Vector3> : PlainValueTraits<Vector3, FieldKind::Vector3, ValueKind::Vector3> {};
template <>
struct ValueTraits<Color> : PlainValueTraits<Color, FieldKind::Color, ValueKind::Color> {};

// A layer mask is its bits as an int.
template <>
struct ValueTraits<LayerMask> {
    static TypeDesc Describe() {
        TypeDesc d;
        d.kind = FieldKind::Int;
        return d;
    }
    static Value ToValue(const LayerMask& m, const TypeRegistry&) {
        return Value(static_cast<int>(m.bits));
    }
    static Result<> FromValue(const Value& v, LayerMask& out, const TypeRegistry&) {
        if (const int* i = v.AsInt()) {
            out.bits = static_cast<std::uint32_t>(*i);
            return {};
        }
        return reflect_detail::Mismatch("an int (layer bits)", v);
    }
    static void Copy(const LayerMask& from, LayerMask& to, const CloneContext&,
                     const TypeRegistry&) {
        to = from;
    }
};

// References: T* and Ref<T> to a game object, a component or a data asset. Copies into an
// instantiated hierarchy point at the copies of objects inside it.
template <typename T>
struct ValueTraits<T*> {
    static TypeDesc Describe() { return reflect_detail::ReferenceDesc<std::remove_const_t<T>>(); }
    static Value ToValue(T* const& p, const TypeRegistry&) {
        return Value(const_cast<Object*>(static_cast<const Object*>(p)));
    }
    static Result<> FromValue(const Value& v, T*& out, const TypeRegistry& r) {
        Object* o = nullptr;
        Result<> res = reflect_detail::ReferenceFromValue(v, Describe(), r, o);
        if (res)
            out = o ? dynamic_cast<T*>(o) : nullptr;
        return res;
    }
    static void Copy(T* const& from, T*& to, const CloneContext& ctx, const TypeRegistry&) {
        to = ctx.Remap(const_cast<std::remove_const_t<T>*>(from));
    }
};

template <typename T>
struct ValueTraits<Ref<T>> {
    static TypeDesc Describe() { return reflect_detail::ReferenceDesc<T>(); }
    static Value ToValue(const Ref<T>& p, const TypeRegistry&) {
        return Value(static_cast<Object*>(p.get()));
    }
    static Result<> FromValue(const Value& v, Ref<T>& out, const TypeRegistry& r) {
        Object* o = nullptr;
        Result<> res = reflect_detail::ReferenceFromValue(v, Describe(), r, o);
        if (res)
            out.Reset(o ? dynamic_cast<T*>(o) : nullptr);
        return res;
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const CloneContext& ctx, const TypeRegistry&) {
        to.Reset(ctx.Remap(from.get()));
    }
};

namespace reflect_detail {
template <typename E, typename Container>
Value ListToValue(const Container& c, const TypeRegistry& r) {
    ValueList out;
    out.reserve(c.size());
    for (const auto& e : c) out.push_back(ValueTraits<E>::ToValue(e, r));
    return Value(std::move(out));
}
template <typename E, typename Container>
Result<> ListElementsFromValue(const ValueList& list, Container& out, const TypeRegistry& r) {
    for (size_t i = 0; i < list.size(); ++i) {
        E element = out[i];
        Result<> res = ValueTraits<E>::FromValue(list[i], element, r);
        if (!res)
            return Nest("[" + std::to_string(i) + "]", res.error());
        out[i] = std::move(element);
    }
    return {};
}
}  // namespace reflect_detail

template <typename E>
struct ValueTraits<std::vector<E>> {
    static TypeDesc Describe() {
        TypeDesc d;
        d.kind = FieldKind::List;
        d.element = std::make_shared<const TypeDesc>(ValueTraits<E>::Describe());
        return d;
    }
    static Value ToValue(const std::vector<E>& v, const TypeRegistry& r) {
        return reflect_detail::ListToValue<E>(v, r);
    }
    static Result<> FromValue(const Value& v, std::vector<E>& out, const TypeRegistry& r) {
        const ValueList* list = v.AsList();
        if (!list)
            return reflect_detail::Mismatch("a list", v);
        std::vector<E> fresh(list->size());
        Result<> res = reflect_detail::ListElementsFromValue<E>(*list, fresh, r);
        if (res)
            out = std::move(fresh);
        return res;
    }
    static void Copy(const std::vector<E>& from, std::vector<E>& to, const CloneContext& ctx,
                     const TypeRegistry& r) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) {
            E element = to[i];
            ValueTraits<E>::Copy(from[i], element, ctx, r);
            to[i] = std::move(element);
        }
    }
};

template <typename E, std::size_t N>
struct ValueTraits<std::array<E, N>> {
    static TypeDesc Describe() {
        TypeDesc d;
        d.kind = FieldKind::List;
        d.element = std::make_shared<const TypeDesc>(ValueTraits<E>::Describe());
        d.fixedSize = static_cast<int>(N);
        return d;
    }
    static Value ToValue(const std::array<E, N>& v, const TypeRegistry& r) {
        return reflect_detail::ListToValue<E>(v, r);
    }
    static Result<> FromValue(const Value& v, std::array<E, N>& out, const TypeRegistry& r) {
        const ValueList* list = v.AsList();
        if (!list || list->size() != N)
            return reflect_detail::Mismatch("a list of " + std::to_string(N) + " values", v);
        std::array<E, N> fresh = out;
        Result<> res = reflect_detail::ListElementsFromValue<E>(*list, fresh, r);
        if (res)
            out = std::move(fresh);
        return res;
    }
    static void Copy(const std::array<E, N>& from, std::array<E, N>& to, const CloneContext& ctx,
                     const TypeRegistry& r) {
        for (size_t i = 0; i < N; ++i) ValueTraits<E>::Copy(from[i], to[i], ctx, r);
    }
};

// ---- Builders -----------------------------------------------------------------------------

namespace reflect_detail {
// Where a data member sits in an instance: its member pointer, kept as bytes, and the function
// (one per class and member type) that applies it.
struct MemberSlot {
    void* (*locate)(const void* self, const unsigned char* member) = nullptr;
    alignas(std::max_align_t) unsigned char member[16] = {};
    void* At(const void* self) const { return locate(self, member); }
};
// A data field's accessors, one set per member type.
template <typename M>
struct FieldGet {
    MemberSlot slot;
    Value operator()(const void* self, const TypeRegistry& r) const {
        return ValueTraits<M>::ToValue(*static_cast<const M*>(slot.At(self)), r);
    }
};
template <typename M>
struct FieldSet {
    MemberSlot slot;
    Result<> operator()(void* self, const Value& v, const TypeRegistry& r) const {
        return ValueTraits<M>::FromValue(v, *static_cast<M*>(slot.At(self)), r);
    }
};
template <typename M>
struct FieldCopy {
    MemberSlot slot;
    void operator()(const void* from, void* to, const CloneContext& ctx,
                    const TypeRegistry& r) const {
        ValueTraits<M>::Copy(*static_cast<const M*>(slot.At(from)), *static_cast<M*>(slot.At(to)),
                             ctx, r);
    }
};
template <typename M>
struct FieldResponses {
    MemberSlot slot;
    ResponseListBase* operator()(void* self) const { return static_cast<M*>(slot.At(self)); }
};

// An operation: its member function pointer, kept as bytes, and the function (one per class and
// signature) that calls it with an argument of exactly its type (ignored without one).
struct CallSlot {
    using Invoke = void (*)(void* self, const unsigned char* function, const void* argument);
    Invoke invoke = nullptr;
    alignas(std::max_align_t) unsigned char function[16] = {};
};
// Converts the argument, then calls (one per argument type; void: no argument).
template <typename D>
struct OperationCall {
    CallSlot slot;
    Result<> operator()(void* self, const Value& arg, const TypeRegistry& r) const {
        if constexpr (std::is_void_v<D>) {
            slot.invoke(self, slot.function, nullptr);
            return {};
        } else {
            D value{};
            Result<> res = ValueTraits<D>::FromValue(arg, value, r);
            if (!res)
                return res;
            slot.invoke(self, slot.function, &value);
            return {};
        }
    }
};
struct OperationCallRaw {
    CallSlot slot;
    void operator()(void* self, const void* arg) const { slot.invoke(self, slot.function, arg); }
};
template <typename D>
Result<> CheckArgument(const Value& arg, const TypeRegistry& r) {
    D value{};
    return ValueTraits<D>::FromValue(arg, value, r);
}
}  // namespace reflect_detail

template <typename T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(&registry), info_(&info) {}

    // A data member of T (or of a base of T).
    template <typename M, typename C>
    TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(!std::is_function_v<M>, "use Operation for member functions");
        static_assert(std::is_base_of_v<C, T>, "the member must belong to T or a base of T");
        if (info_->FindOwnField(name))
            return *this;
        FieldInfo f;
        f.name = std::move(name);
        f.type = ValueTraits<M>::Describe();
        f.owner = info_;
        // The accessors are shared by every field of type M; only the member's place is this
        // field's own (a plain function per member), which keeps each registration small.
        reflect_detail::MemberSlot slot;
        static_assert(sizeof(member) <= sizeof(slot.member), "a member pointer fits the slot");
        std::memcpy(slot.member, &member, sizeof(member));
        slot.locate = &LocateMember<M, C>;
        f.get = reflect_detail::FieldGet<M>{slot};
        f.set = reflect_detail::FieldSet<M>{slot};
        f.copy = reflect_detail::FieldCopy<M>{slot};
        if constexpr (std::is_base_of_v<ResponseListBase, M>)
            f.responses = reflect_detail::FieldResponses<M>{slot};
        info_->fields_.push_back(std::move(f));
        return *this;
    }

    // A value read and written through member functions ("enabled" through SetEnabled). A
    // setter that returns Result<> may refuse the value; its message becomes the field's error.
    template <typename G, typename C1, typename R, typename S, typename C2>
    TypeBuilder& Property(std::string name, G (C1::*getter)() const, R (C2::*setter)(S)) {
        using V = std::remove_cvref_t<G>;
        static_assert(std::is_same_v<V, std::remove_cvref_t<S>>, "getter and setter must agree");
        static_assert(std::is_void_v<R> || std::is_same_v<R, Result<>>,
                      "a setter returns nothing or Result<>");
        if (info_->FindOwnField(name))
            return *this;
        FieldInfo f;
        f.name = std::move(name);
        f.type = ValueTraits<V>::Describe();
        f.owner = info_;
        f.get = [getter](const void* self, const TypeRegistry& r) {
            return ValueTraits<V>::ToValue((Self(self)->*getter)(), r);
        };
        f.set = [getter, setter](void* self, const Value& v, const TypeRegistry& r) {
            V value = (Self(self)->*getter)();
            Result<> res = ValueTraits<V>::FromValue(v, value, r);
            if (!res)
                return res;
            if constexpr (std::is_void_v<R>) {
                (Self(self)->*setter)(value);
                return res;
            } else {
                return (Self(self)->*setter)(value);
            }
        };
        f.copy = [getter, setter](const void* from, void* to, const CloneContext& ctx,
                                  const TypeRegistry& r) {
            V value = (Self(to)->*getter)();
            ValueTraits<V>::Copy((Self(from)->*getter)(), value, ctx, r);
            // The value came from a live object, so the setter has taken it before.
            static_cast<void>((Self(to)->*setter)(value));
        };
        info_->fields_.push_back(std::move(f));
        return *this;
    }

    // A public operation without argument (a result, if any, is dropped).
    template <typename R, typename C>
    TypeBuilder& Operation(std::string name, R (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>, "the operation must belong to T or a base of T");
        if (info_->FindOwnOperation(name, typeid(void), false))
            return *this;
        OperationInfo op;
        op.name = std::move(name);
        op.owner = info_;
        const reflect_detail::CallSlot slot = Slot(fn, &InvokeNoArgument<R, C>);
        op.call = reflect_detail::OperationCall<void>{slot};
        op.callRaw = reflect_detail::OperationCallRaw{slot};
        info_->operations_.push_back(std::move(op));
        return *this;
    }

    // A public operation with one argument; name the argument type for overloads:
    // .Operation<int>("Invoke", &TextEventInvoker::Invoke).
    template <typename A, typename R, typename C>
    TypeBuilder& Operation(std::string name, R (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>, "the operation must belong to T or a base of T");
        using D = std::remove_cvref_t<A>;
        if (info_->FindOwnOperation(name, typeid(D), true))
            return *this;
        OperationInfo op;
        op.name = std::move(name);
        op.owner = info_;
        op.hasArgument = true;
        op.argument = ValueTraits<D>::Describe();
        op.argumentType = typeid(D);
        const reflect_detail::CallSlot slot = Slot(fn, &InvokeWithArgument<A, R, C>);
        op.call = reflect_detail::OperationCall<D>{slot};
        op.check = &reflect_detail::CheckArgument<D>;
        op.callRaw = reflect_detail::OperationCallRaw{slot};
        info_->operations_.push_back(std::move(op));
        return *this;
    }

    // No factory: a base class that is never made on its own.
    TypeBuilder& Abstract() {
        info_->create_ = nullptr;
        return *this;
    }

    const TypeInfo& info() const { return *info_; }

private:
    template <typename F>
    static reflect_detail::CallSlot Slot(F fn, reflect_detail::CallSlot::Invoke invoke) {
        reflect_detail::CallSlot slot;
        static_assert(sizeof(fn) <= sizeof(slot.function), "a member function pointer fits");
        std::memcpy(slot.function, &fn, sizeof(fn));
        slot.invoke = invoke;
        return slot;
    }
    template <typename R, typename C>
    static void InvokeNoArgument(void* self, const unsigned char* bytes, const void*) {
        R (C::*fn)();
        std::memcpy(&fn, bytes, sizeof(fn));
        (Self(self)->*fn)();
    }
    template <typename A, typename R, typename C>
    static void InvokeWithArgument(void* self, const unsigned char* bytes, const void* arg) {
        using D = std::remove_cvref_t<A>;
        R (C::*fn)(A);
        std::memcpy(&fn, bytes, sizeof(fn));
        if constexpr (std::is_lvalue_reference_v<A> &&
                      !std::is_const_v<std::remove_reference_t<A>>) {
            D copy = *static_cast<const D*>(arg);
            (Self(self)->*fn)(copy);
        } else {
            (Self(self)->*fn)(*static_cast<const D*>(arg));
        }
    }
    template <typename M, typename C>
    static void* LocateMember(const void* self, const unsigned char* bytes) {
        M C::*member;
        std::memcpy(&member, bytes, sizeof(member));
        return &(const_cast<T*>(Self(self))->*member);
    }
    static T* Self(void* p) {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(static_cast<Object*>(p));
        else
            return static_cast<T*>(p);
    }
    static const T* Self(const void* p) {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<const T*>(static_cast<const Object*>(p));
        else
            return static_cast<const T*>(p);
    }

    TypeRegistry* registry_;
    TypeInfo* info_;
};

template <typename E>
class EnumBuilder {
public:
    explicit EnumBuilder(EnumInfo& info) : info_(&info) {}
    EnumBuilder& Entry(std::string name, E value) {
        if (!info_->ValueOf(name))
            info_->entries.emplace_back(std::move(name), static_cast<long long>(value));
        return *this;
    }

private:
    EnumInfo* info_;
};

// ---- The registry ---------------------------------------------------------------------------

class TypeRegistry {
public:
    TypeRegistry();
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // The registry of this process; the apps fill it at start-up (RegisterCoreTypes ...).
    static TypeRegistry& Global();

    // A class derived from Object: a component, a data asset or the game object. Base, when
    // given, must be registered too (in any order) for its fields and operations to show.
    // Concrete components get a factory and a cloner for Runtime::Instantiate; concrete data
    // assets get a factory.
    template <typename T, typename Base = void>
    TypeBuilder<T> Class(std::string name);
    // A plain serialisable record held by value in other types' fields.
    template <typename T>
    TypeBuilder<T> Record(std::string name);
    template <typename E>
    EnumBuilder<E> Enum(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <typename T>
    const TypeInfo* Find() const {
        return Find(typeid(T));
    }
    const EnumInfo* FindEnum(std::type_index type) const;
    // The registered type of an object: its exact dynamic type.
    const TypeInfo* TypeOf(const Object& object) const;
    // The registered name of a C++ type, or a readable stand-in for unregistered ones.
    std::string NameOf(std::type_index type) const;

    // Factories.
    Result<Component*> AddComponent(GameObject& go, std::string_view typeName) const;
    Result<std::unique_ptr<DataAsset>> CreateAsset(std::string_view typeName) const;

    // Generic access by name.
    Result<Value> GetField(const Object& object, std::string_view field) const;
    Result<> SetField(Object& object, std::string_view field, const Value& value) const;
    // Calls an operation: with a None argument the overload without argument (or one taking an
    // empty payload), else the overload the argument fits (exact kind first, then int → float).
    Result<> Call(Object& object, std::string_view operation, const Value& argument = {}) const;
    // Picks the overload of an operation on a type for a bound call; payload is the payload type
    // of the response list (used with CallArgument::Payload).
    Result<const OperationInfo*> ResolveOperation(const TypeInfo& type, std::string_view operation,
                                                  CallArgument mode, const Value& fixed,
                                                  std::type_index payload) const;

    // Targets in the loaded scenes: "Canvas/HUD/CoinText" (the object) or
    // "Canvas/HUD/CoinText#Text" (its first component of that type).
    Result<Object*> FindTarget(std::string_view target) const;
    // "GameManager#GameManager.StartPlayerRevive": FindTarget, then Call.
    Result<> CallPath(std::string_view path, const Value& argument = {}) const;

private:
    // Cloners outlive short-lived registries (tests); they fall back to Global().
    static bool StillAlive(const TypeRegistry* registry);
    TypeInfo& Declare(std::string name, std::type_index type, TypeCategory category);
    template <typename T>
    void InstallFactories(TypeInfo& info);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::vector<std::unique_ptr<EnumInfo>> enums_;
    std::unordered_map<std::type_index, EnumInfo*> enumsByType_;
};

// Registers GameObject, Component, Behaviour and Transform.
void RegisterCoreTypes(TypeRegistry& registry);

// ---- Template members -----------------------------------------------------------------------

template <typename T>
void TypeRegistry::InstallFactories(TypeInfo& info) {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                  !std::is_same_v<T, Transform>) {
        if constexpr (std::is_base_of_v<Component, T>) {
            info.create_ = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
            info.phases_ = PhasesOf<T>();
            const TypeRegistry* self = this;
            ComponentCloner cloner;
            cloner.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
            cloner.copy = [self](const Component& from, Component& to, const CloneContext& ctx) {
                const TypeRegistry& reg = StillAlive(self) ? *self : Global();
                const TypeInfo* t = reg.Find(typeid(T));
                if (!t)
                    return;
                const void* src = static_cast<const Object*>(&from);
                void* dst = static_cast<Object*>(&to);
                for (const FieldInfo* f : t->Fields()) f->copy(src, dst, ctx, reg);
            };
            cloner.phases = PhasesOf<T>();
            Runtime::SetCloner(typeid(T), std::move(cloner));
        } else if constexpr (std::is_base_of_v<DataAsset, T>) {
            info.create_ = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
        }
    }
}

template <typename T, typename Base>
TypeBuilder<T> TypeRegistry::Class(std::string name) {
    static_assert(std::is_base_of_v<Object, T>, "Class is for objects; use Record for plain data");
    static_assert(std::is_void_v<Base> || std::is_base_of_v<Base, T>, "Base must be a base of T");
    TypeCategory category = std::is_base_of_v<GameObject, T>  ? TypeCategory::GameObject
                            : std::is_base_of_v<Component, T> ? TypeCategory::Component
                            : std::is_base_of_v<DataAsset, T> ? TypeCategory::Asset
                                                              : TypeCategory::Object;
    TypeInfo& info = Declare(std::move(name), typeid(T), category);
    if constexpr (!std::is_void_v<Base>)
        info.base_ = std::type_index(typeid(Base));
    InstallFactories<T>(info);
    return TypeBuilder<T>(*this, info);
}

template <typename T>
TypeBuilder<T> TypeRegistry::Record(std::string name) {
    static_assert(!std::is_base_of_v<Object, T>, "records are plain data; use Class for objects");
    static_assert(std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>,
                  "records must be default-constructible and copyable");
    TypeInfo& info = Declare(std::move(name), typeid(T), TypeCategory::Record);
    return TypeBuilder<T>(*this, info);
}

template <typename E>
EnumBuilder<E> TypeRegistry::Enum(std::string name) {
    static_assert(std::is_enum_v<E>, "Enum is for enumerations");
    auto it = enumsByType_.find(typeid(E));
    if (it != enumsByType_.end())
        return EnumBuilder<E>(*it->second);
    auto info = std::make_unique<EnumInfo>();
    info->name = std::move(name);
    info->type = typeid(E);
    EnumInfo* raw = info.get();
    enums_.push_back(std::move(info));
    enumsByType_[typeid(E)] = raw;
    return EnumBuilder<E>(*raw);
}

}  // namespace bb
