/*
 * Turns dynamically typed values into readable text, looks up record fields and compares values.
 * The text and kind names switch on the kind, which is the index of the variant held in the value,
 * so the order of the enumerators and of the variant's alternatives must stay the same. Lists and
 * records are printed by recursion, while references print just the name of the object they hold.
 */
#include "platform/reflect/value.h"

#include <fmt/format.h>

#include "platform/core/game_object.h"

namespace bb {

std::string_view DescribeKind(ValueKind kind) {
    switch (kind) {
        case ValueKind::None:
            return "nothing";
        case ValueKind::Bool:
            return "a bool";
        case ValueKind::Int:
            return "an int";
        case ValueKind::Float:
            return "a float";
        case ValueKind::String:
            return "a string";
        case ValueKind::Vector2:
            return "a 2-vector";
        case ValueKind::Vector3:
            return "a 3-vector";
        case ValueKind::Color:
            return "a colour";
        case ValueKind::Reference:
            return "a reference";
        case ValueKind::List:
            return "a list";
        case ValueKind::Record:
            return "a record";
    }
    // Reached for a number outside the enumerators; with no default label, a compiler can warn
    // when a new kind has no case.
    return "a value";
}

// A component without a game object falls through to its own name.
std::string DisplayName(const Object& object) {
    if (auto* c = dynamic_cast<const Component*>(&object))
        if (c->gameObject())
            return c->gameObject()->name();
    return object.name();
}

// A linear scan, so the first of two fields with the same name wins. The result points into this
// value's record and dangles once that record is changed or destroyed.
const Value* Value::Find(std::string_view field) const {
    const ValueRecord* record = AsRecord();
    if (!record)
        return nullptr;
    for (const NamedValue& f : *record)
        if (f.name == field)
            return &f.value;
    return nullptr;
}

std::string Value::ToString() const {
    // The typed reads below are dereferenced unchecked: the kind has just been matched, so the
    // pointer can't be null.
    switch (kind()) {
        case ValueKind::None:
            return "none";
        case ValueKind::Bool:
            return *AsBool() ? "true" : "false";
        case ValueKind::Int:
            return std::to_string(*AsInt());
        case ValueKind::Float:
            return fmt::format("{}", *AsFloat());
        case ValueKind::String:
            return "\"" + *AsString() + "\"";
        case ValueKind::Vector2:
            return fmt::format("({}, {})", AsVector2()->x, AsVector2()->y);
        case ValueKind::Vector3:
            return fmt::format("({}, {}, {})", AsVector3()->x, AsVector3()->y, AsVector3()->z);
        case ValueKind::Color: {
            const Color& c = *AsColor();
            return fmt::format("rgba({}, {}, {}, {})", c.r, c.g, c.b, c.a);
        }
        case ValueKind::Reference: {
            // The object is named, not descended into, so objects that refer to each other can't
            // cause endless recursion.
            const Object* o = AsReference()->get();
            return o ? "@" + DisplayName(*o) : "null";
        }
        case ValueKind::List: {
            std::string out = "[";
            const ValueList& list = *AsList();
            for (size_t i = 0; i < list.size(); ++i) {
                // The separator goes before all elements but the first: 1 and 2 give "[1, 2]", an
                // empty list "[]".
                if (i)
                    out += ", ";
                out += list[i].ToString();
            }
            return out + "]";
        }
        case ValueKind::Record: {
            std::string out = "{";
            const ValueRecord& record = *AsRecord();
            for (size_t i = 0; i < record.size(); ++i) {
                if (i)
                    out += ", ";
                out += record[i].name + ": " + record[i].value.ToString();
            }
            return out + "}";
        }
    }
    return "?";
}

bool operator==(const Value& a, const Value& b) {
    // Variants compare their alternative first, so Int 1 and Float 1 are unequal. Lists and
    // records compare in order, so the same fields in another order are unequal too.
    return a.data_ == b.data_;
}

}  // namespace bb
