// Value: a dynamically typed field value or operation argument (registry, loaders, tools).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace bb {

enum class ValueKind {
    None,
    Bool,
    Int,
    Float,
    String,
    Vector2,
    Vector3,
    Color,
    Reference,
    List,
    Record
};

// "an int", "a list" ... for error messages.
std::string_view DescribeKind(ValueKind kind);
// The name to show for an object: a component shows its game object's name.
std::string DisplayName(const Object& object);

class Value;
struct NamedValue;
using ValueList = std::vector<Value>;
using ValueRecord = std::vector<NamedValue>;  // fields in order

class Value {
public:
    Value() = default;
    Value(bool b);
    Value(int i);
    Value(float f);
    Value(double d);
    Value(std::string s);
    Value(const char* s);
    Value(std::string_view s);
    Value(const Vector2& v);
    Value(const Vector3& v);
    Value(const Color& c);
    // A reference; an empty reference is a Reference value holding nothing.
    Value(Object* object);
    Value(Ref<Object> object);
    Value(ValueList list);
    Value(ValueRecord record);

    ValueKind kind() const { return static_cast<ValueKind>(data_.index()); }
    bool isNone() const { return kind() == ValueKind::None; }

    // Typed reads; nullptr when the value is of another kind.
    const bool* AsBool() const { return std::get_if<bool>(&data_); }
    const int* AsInt() const { return std::get_if<int>(&data_); }
    const float* AsFloat() const { return std::get_if<float>(&data_); }
    const std::string* AsString() const { return std::get_if<std::string>(&data_); }
    const Vector2* AsVector2() const { return std::get_if<Vector2>(&data_); }
    const Vector3* AsVector3() const { return std::get_if<Vector3>(&data_); }
    const Color* AsColor() const { return std::get_if<Color>(&data_); }
    const Ref<Object>* AsReference() const { return std::get_if<Ref<Object>>(&data_); }
    const ValueList* AsList() const { return std::get_if<ValueList>(&data_); }
    const ValueRecord* AsRecord() const { return std::get_if<ValueRecord>(&data_); }
    // A field of a record value; nullptr when absent or not a record.
    const Value* Find(std::string_view field) const;

    // A short text of the value for messages and tools ("3", "\"abc\"", "[1, 2]", "@GameManager").
    std::string ToString() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, bool, int, float, std::string, Vector2, Vector3, Color,
                 Ref<Object>, ValueList, ValueRecord>
        data_;
};

struct NamedValue {
    std::string name;
    Value value;
    friend bool operator==(const NamedValue&, const NamedValue&) = default;
};

// Defined here, where a record's fields are complete types.
inline Value::Value(bool b) : data_(b) {}
inline Value::Value(int i) : data_(i) {}
inline Value::Value(float f) : data_(f) {}
inline Value::Value(double d) : data_(static_cast<float>(d)) {}
inline Value::Value(std::string s) : data_(std::move(s)) {}
inline Value::Value(const char* s) : data_(std::string(s)) {}
inline Value::Value(std::string_view s) : data_(std::string(s)) {}
inline Value::Value(const Vector2& v) : data_(v) {}
inline Value::Value(const Vector3& v) : data_(v) {}
inline Value::Value(const Color& c) : data_(c) {}
inline Value::Value(Object* object) : data_(Ref<Object>(object)) {}
inline Value::Value(Ref<Object> object) : data_(std::move(object)) {}
inline Value::Value(ValueList list) : data_(std::move(list)) {}
inline Value::Value(ValueRecord record) : data_(std::move(record)) {}

}  // namespace bb
