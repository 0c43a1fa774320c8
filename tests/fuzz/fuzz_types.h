// Types the scene-loader fuzzer registers: one field of every kind the loader reads.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/content/asset_database.h"
#include "platform/content/template.h"
#include "platform/content/texture.h"
#include "platform/reflect/type_registry.h"

namespace bb::fuzz {

// Supplies the scene-loader fuzzer with components, a data asset, a record and an enum whose
// members span plain values, object and asset pointers, nested records, lists and response lists.
// RegisterFuzzTypes ties each member to the name a scene text uses for it. Once a scene is built,
// the fuzzer invokes onCount and onPoke on its widgets, so listeners wired by the input run
// between two frames.
enum class Kind { A, B, C };

struct Entry {
    std::string text;
    int weight = 1;
    Vector2 offset{0.f};
    GameObject* who = nullptr;
};

class Sign : public Behaviour {
public:
    std::string text;
    bool lit = false;
    void SetText(std::string t) { text = std::move(t); }
    void Light(bool on) { lit = on; }
};

class Widget : public Behaviour {
public:
    int count = 0;
    float speed = 0.f;
    Kind kind = Kind::A;
    Vector3 offset{0.f};
    Color tint;
    LayerMask mask;
    GameObject* other = nullptr;
    Sign* sign = nullptr;
    Ref<Widget> peer;
    Template* spawn = nullptr;
    DataAsset* settings = nullptr;
    // Each element holds a GameObject pointer of its own, so object references also occur inside
    // list elements, not just directly on a component.
    std::vector<Entry> entries;
    std::array<float, 3> triple{};
    ResponseList<int> onCount;
    ResponseList<> onPoke;
    void Poke() { ++count; }
    // The two overloads change different members, count for int and speed for float, so a call
    // bound to the wrong one lands in the wrong field.
    void Add(int n) { count += n; }
    void Add(float f) { speed += f; }
};

class Settings : public DataAsset {
public:
    int level = 0;
    Texture* map = nullptr;
    // A Settings may point to another Settings or to itself, so the type allows chains and cycles.
    Settings* next = nullptr;
    std::vector<Template*> templates;
};

// A member that is not listed here has no registered name. Add is registered twice under one name,
// and the explicit int or float argument picks the overload, because &Widget::Add alone is
// ambiguous.
inline void RegisterFuzzTypes(TypeRegistry& r) {
    RegisterCoreTypes(r);
    RegisterContentTypes(r);
    r.Enum<Kind>("Kind").Entry("A", Kind::A).Entry("B", Kind::B).Entry("C", Kind::C);
    r.Record<Entry>("Entry")
        .Field("text", &Entry::text)
        .Field("weight", &Entry::weight)
        .Field("offset", &Entry::offset)
        .Field("who", &Entry::who);
    r.Class<Sign, Behaviour>("Sign")
        .Field("text", &Sign::text)
        .Field("lit", &Sign::lit)
        .Operation("SetText", &Sign::SetText)
        .Operation("Light", &Sign::Light);
    r.Class<Widget, Behaviour>("Widget")
        .Field("count", &Widget::count)
        .Field("speed", &Widget::speed)
        .Field("kind", &Widget::kind)
        .Field("offset", &Widget::offset)
        .Field("tint", &Widget::tint)
        .Field("mask", &Widget::mask)
        .Field("other", &Widget::other)
        .Field("sign", &Widget::sign)
        .Field("peer", &Widget::peer)
        .Field("spawn", &Widget::spawn)
        .Field("settings", &Widget::settings)
        .Field("entries", &Widget::entries)
        .Field("triple", &Widget::triple)
        .Field("onCount", &Widget::onCount)
        .Field("onPoke", &Widget::onPoke)
        .Operation("Poke", &Widget::Poke)
        .Operation<int>("Add", &Widget::Add)
        .Operation<float>("Add", &Widget::Add);
    r.Class<Settings, DataAsset>("Settings")
        .Field("level", &Settings::level)
        .Field("map", &Settings::map)
        .Field("next", &Settings::next)
        .Field("templates", &Settings::templates);
}

}  // namespace bb::fuzz
