// Void: the empty payload of channels that carry no data; all Void values are equal.
#pragma once

#include "platform/reflect/type_registry.h"

struct Void {
    friend bool operator==(const Void&, const Void&) { return true; }
};

// An empty payload is no value at all for the registry and the content files.
template <>
struct bb::ValueTraits<Void> {
    static bb::TypeDesc Describe() { return {}; }
    static bb::Value ToValue(const Void&, const bb::TypeRegistry&) { return {}; }
    static bb::Result<> FromValue(const bb::Value& v, Void&, const bb::TypeRegistry&) {
        if (v.isNone())
            return {};
        return bb::reflect_detail::Mismatch("no value", v);
    }
    static void Copy(const Void&, Void&, const bb::CloneContext&, const bb::TypeRegistry&) {}
};
