// Test types and a temporary content folder for the content loader tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "platform/content/asset_database.h"
#include "platform/content/template.h"
#include "platform/content/texture.h"
#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"

namespace bb::testing_content {

// Supplies sample components and a data asset whose fields cover many kinds a content loader may
// fill: numbers, an enum, a list of records, a colour, and pointers to objects, components,
// textures and templates. RegisterTestContentTypes exposes them by name through a TypeRegistry,
// and ContentFolder puts test files on disk. The counters awakes and loaded are left unregistered,
// so they count hook calls rather than hold loaded data.
enum class Mood { Calm, Angry };

struct Line {
    std::string text;
    int weight = 1;
};

class Label : public Behaviour {
public:
    std::string text;
    int awakes = 0;
    void Awake() override { ++awakes; }
    void SetText(std::string t) { text = std::move(t); }
};

class Speaker : public Behaviour {
public:
    float speed = 1.f;
    Mood mood = Mood::Calm;
    GameObject* buddy = nullptr;
    Label* label = nullptr;
    Template* spawn = nullptr;
    std::vector<Line> lines;
    ResponseList<int> onSay;
    // Not registered as a field, so a changed value shows that Say really ran, for instance
    // through onSay.
    int said = 0;
    void Say(int n) { said = n; }
    void Update() override {}
};

// Records the order its fields are set in.
class OrderProbe : public Behaviour {
public:
    std::vector<std::string> order;
    int zeta() const { return 0; }
    void SetZeta(int) { order.push_back("zeta"); }
    int alpha() const { return 0; }
    void SetAlpha(int) { order.push_back("alpha"); }
};

class Settings : public DataAsset {
public:
    int count = 0;
    Color tint;
    Texture* map = nullptr;
    Template* spawn = nullptr;
    Settings* next = nullptr;
    int loaded = 0;
    void OnLoaded() override { ++loaded; }
};

// The core and content types go in first because the classes below name Behaviour and DataAsset as
// bases; Mood and Line likewise precede Speaker, which has fields of both.
inline void RegisterTestContentTypes(TypeRegistry& r) {
    RegisterCoreTypes(r);
    RegisterContentTypes(r);
    r.Enum<Mood>("Mood").Entry("Calm", Mood::Calm).Entry("Angry", Mood::Angry);
    r.Record<Line>("Line").Field("text", &Line::text).Field("weight", &Line::weight);
    r.Class<Label, Behaviour>("Label")
        .Field("text", &Label::text)
        .Operation("SetText", &Label::SetText);
    r.Class<Speaker, Behaviour>("Speaker")
        .Field("speed", &Speaker::speed)
        .Field("mood", &Speaker::mood)
        .Field("buddy", &Speaker::buddy)
        .Field("label", &Speaker::label)
        .Field("spawn", &Speaker::spawn)
        .Field("lines", &Speaker::lines)
        .Field("onSay", &Speaker::onSay)
        .Operation("Say", &Speaker::Say);
    // zeta is registered before alpha, against alphabetical order, so OrderProbe::order can tell
    // setting by registration (zeta, alpha) from setting by sorted name (alpha, zeta).
    r.Class<OrderProbe, Behaviour>("OrderProbe")
        .Property("zeta", &OrderProbe::zeta, &OrderProbe::SetZeta)
        .Property("alpha", &OrderProbe::alpha, &OrderProbe::SetAlpha);
    r.Class<Settings, DataAsset>("Settings")
        .Field("count", &Settings::count)
        .Field("tint", &Settings::tint)
        .Field("map", &Settings::map)
        .Field("spawn", &Settings::spawn)
        .Field("next", &Settings::next);
}

// A content folder under the test's binary folder, emptied for each test.
class ContentFolder {
public:
    explicit ContentFolder(const std::string& name)
        : root_(std::filesystem::path(BB_TEST_BINARY_DIR) / "content_fixtures" / name) {
        // Clears leftovers of an earlier run, since no destructor removes the folder. Two live
        // ContentFolders must not share a name, or the second wipes the first's files.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    const std::filesystem::path& root() const { return root_; }
    void Write(const std::string& relative, const std::string& text) const {
        auto p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        // Binary mode keeps newlines as given on every platform. The temporary stream closes at
        // the end of this statement, so the file is complete when Write returns.
        std::ofstream(p, std::ios::binary) << text;
    }
    // rows are given top row first, as they appear in the image file.
    void WritePng(const std::string& relative, int w, int h,
                  const std::vector<std::uint8_t>& rgbaTopFirst) const {
        auto p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        // The last argument is the row stride in bytes: a 2x2 image has rows of 8 bytes and needs
        // 16 bytes in rgbaTopFirst.
        stbi_write_png(p.string().c_str(), w, h, 4, rgbaTopFirst.data(), w * 4);
    }

private:
    std::filesystem::path root_;
};

}  // namespace bb::testing_content
