// Composite models: the JSON loader's errors, part poses, and the models the game ships.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/runtime.h"
#include "platform/render/model_renderer.h"
#include "platform/render/render_frame.h"

namespace bb {
namespace {

// Checks composite models from JSON text to drawn instances. Broken inputs must give an error made
// of the file, the JSON path and the reason, in that order. A good model goes through ParseModel
// into a ModelRenderer, whose Collect adds one instance per part to a frame without needing a
// camera. The last test loads the shipped files by name through ModelLibrary, whose directory is
// static and so shared by the whole process.
struct BrokenModel {
    const char* json;
    const char* where;  // the JSON path the error must name
    const char* what;   // and a fragment of what it says
};

class ModelLoaderRejects : public ::testing::TestWithParam<BrokenModel> {};

TEST_P(ModelLoaderRejects, NamingTheFileAndTheJsonPath) {
    const BrokenModel& c = GetParam();
    const std::string path = std::string(BB_TEST_BINARY_DIR) + "/broken_model.json";
    {
        // The inner scope closes the stream, so the text is on disk before the loader opens the
        // file.
        std::ofstream out(path);
        out << c.json;
    }
    ModelLoad load = LoadModelFile(path);
    ASSERT_FALSE(load) << c.json;
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // error begins with the file's path.
    EXPECT_EQ(load.error.rfind(path + ": ", 0), 0u) << load.error;
    // The separators on both sides make the JSON path match whole: an error at /parts/0/shape does
    // not pass for /parts/0.
    EXPECT_NE(load.error.find(std::string(": ") + c.where + ": "), std::string::npos) << load.error;
    EXPECT_NE(load.error.find(c.what), std::string::npos) << load.error;
}

// The path goes as deep as the fault can be placed. In the colour [1, 0, 2] the last number is out
// of range, so the path ends in /color/2, while a scale with two numbers has no single wrong
// element and is named as a whole. Parts count from 0, and a fault in the root itself is reported
// at "/".
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelLoaderRejects,
    ::testing::Values(
        BrokenModel{R"({"parts": [{"shape": "sphere"}, {"shape": "blob"}]})", "/parts/1/shape",
                    "expected one of box, sphere"},
        BrokenModel{R"({"parts": [{"shape": "box", "scale": [1, 2]}]})", "/parts/0/scale",
                    "3 numbers"},
        BrokenModel{R"({"parts": [{"shape": "box", "position": [0, "up", 0]}]})",
                    "/parts/0/position/1", "expected a number"},
        BrokenModel{R"({"parts": [{"shape": "box", "color": "#12345"}]})", "/parts/0/color",
                    "#rrggbb"},
        BrokenModel{R"({"parts": [{"shape": "box", "color": [1, 0, 2]}]})", "/parts/0/color/2",
                    "0–1"},
        BrokenModel{R"({"parts": [{"shape": "box", "colour": "#123456"}]})", "/parts/0/colour",
                    "unknown key"},
        BrokenModel{R"({"parts": [{"shape": "box", "parent": "body"}]})", "/parts/0/parent",
                    "no earlier part"},
        BrokenModel{R"({"parts": [{"name": "a", "shape": "box"}, {"name": "a", "shape": "box"}]})",
                    "/parts/1/name", "already exists"},
        BrokenModel{R"({"parts": [{"position": [0, 0, 0]}]})", "/parts/0", "needs a \"shape\""},
        BrokenModel{R"({"parts": []})", "/parts", "non-empty array"},
        BrokenModel{R"({"parts": [{"shape": "box"}], "scale": 2})", "/scale", "unknown key"},
        BrokenModel{R"([1, 2])", "/", "expected an object"}));

TEST(ModelLoaderTest, ReportsInvalidJsonAndMissingFiles) {
    ModelLoad bad = ParseModel(R"({"parts": [)", "x.json");
    EXPECT_FALSE(bad);
    // A syntax error leaves no document to point into, so the reason follows the file name with no
    // JSON path between.
    EXPECT_EQ(bad.error.rfind("x.json: not valid JSON", 0), 0u) << bad.error;
    ModelLoad missing = LoadModelFile("/nonexistent/model.json");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("/nonexistent/model.json"), std::string::npos);
}

// A child's offset is in model units from its parent's pivot: the parent's rotation carries it,
// the parent's own scale does not.
TEST(ModelRendererTest, ChildPartsFollowTheParentPivotButNotItsScale) {
    ModelLoad load = ParseModel(R"({"parts": [
        {"name": "body", "shape": "box", "position": [0, 1, 0], "rotation": [0, 90, 0],
         "scale": [4, 1, 1], "color": "#ff0000"},
        {"name": "head", "shape": "sphere", "position": [0, 0, 1], "parent": "body",
         "color": [0, 1, 0, 0.5]}]})",
                                "m.json");
    ASSERT_TRUE(load) << load.error;
    Runtime rt;
    GameObject* go = ActiveScene().CreateGameObject("m");
    go->transform()->SetPosition({10, 0, 0});
    auto* r = go->AddComponent<ModelRenderer>();
    r->SetModel(load.model);

    RenderFrame frame;
    RenderSettings settings;
    // The builder writes straight into the frame, so the renderer is tested without BuildFrame,
    // culling or a camera.
    FrameBuilder builder(frame, settings);
    r->Collect(builder);
    ASSERT_EQ(frame.opaque[static_cast<int>(PrimitiveType::Box)].size(), 1u);
    ASSERT_EQ(frame.transparent.size(), 1u);  // the half-transparent head
    // Column 3 of the model matrix is the translation. The object stands at x 10, the body's pivot
    // is 1 up, and the head's offset (0, 0, 1) turns into (1, 0, 0), which gives (11, 1, 0).
    Vector3 head = Vector3(frame.transparent[0].instance.model[3]);
    EXPECT_NEAR(Distance(head, {11, 1, 0}), 0.f, 1e-4f) << "the body's 90° turn moves +z to +x";
    // Column 0 is the head's x axis, with its scale as length. This is the check that catches an
    // inherited scale: the body's 4 is along x and would not show in an offset along z.
    EXPECT_NEAR(glm::length(Vector3(frame.transparent[0].instance.model[0])), 1.f, 1e-4f);

    // Posing a named part moves its children; the material tints every part.
    ASSERT_TRUE(r->SetPartRotation("body", {0, 0, 0}));
    // An unknown part name is reported by the return value.
    EXPECT_FALSE(r->SetPartRotation("tail", {0, 0, 0}));
    r->material().SetColor({0.5f, 0.5f, 0.5f, 1.f});
    // Collect appends, so without this index 0 would still hold the instances of the old pose and
    // colour.
    frame.Clear();
    r->Collect(builder);
    head = Vector3(frame.transparent[0].instance.model[3]);
    EXPECT_NEAR(Distance(head, {10, 1, 1}), 0.f, 1e-4f);
    // The body's red of 1 times the material's 0.5.
    EXPECT_FLOAT_EQ(frame.opaque[static_cast<int>(PrimitiveType::Box)][0].color.r, 0.5f);
}

TEST(ModelLibraryTest, EveryShippedModelLoads) {
    const std::filesystem::path dir = std::filesystem::path(BB_SOURCE_DIR) / "content/models";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    ModelLibrary::SetDirectory(dir.string());
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json")
            continue;
        ++count;
        // A model is asked for by its file name without the extension. A failure here doesn't stop
        // the loop, so one run reports every broken model and still reaches the reset at the end.
        ModelLoad load = ModelLibrary::Get(entry.path().stem().string());
        EXPECT_TRUE(load) << load.error;
    }
    // An empty directory would otherwise pass without having loaded anything.
    EXPECT_GT(count, 0);
    ModelLibrary::SetDirectory("");
}

}  // namespace
}  // namespace bb
