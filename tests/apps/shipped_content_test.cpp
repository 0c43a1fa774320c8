// The shipped content as a whole: every file loads, and every name it uses by plain text (scenes,
// models, tags, loading-screen places) names something that exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/brambleby/game_session.h"
#include "platform/content/asset_database.h"
#include "platform/core/scene.h"
#include "platform/render/model.h"
#include "support/test_session.h"

namespace fs = std::filesystem;

namespace {

// Both tests read from this source folder, so they see the content as it is checked in and not a
// copy made by the build.
const fs::path kContent = fs::path(BB_SOURCE_DIR) / "content";

// A missing or malformed file makes the parser throw, which gtest reports as a failure of the
// running test, so no caller checks for an empty document.
nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The generic form uses forward slashes on every platform. The asset names cut from it further
// down rely on that.
std::string Relative(const fs::path& file) {
    return fs::relative(file, kContent).generic_string();
}

// Every JSON file under `folder`, sorted.
std::vector<fs::path> JsonFiles(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == ".json")
            out.push_back(e.path());
    // Directory iteration has no fixed order; sorting keeps the load order and the failure output
    // the same on each machine.
    std::sort(out.begin(), out.end());
    return out;
}

// Calls `fn(key, value, jsonPath)` for every string value in the document.
void ForEachString(
    const nlohmann::json& j, const std::string& at,
    const std::function<void(const std::string&, const std::string&, const std::string&)>& fn,
    const std::string& key = "") {
    if (j.is_object()) {
        // Each member hands its own name down as the key, so a string is always reported under the
        // nearest enclosing member name.
        for (const auto& [k, v] : j.items()) ForEachString(v, at + "." + k, fn, k);
    } else if (j.is_array()) {
        // Array elements keep the key of the array: for {"tag": ["coin"]} the callback gets key
        // "tag", value "coin" and path ".tag[0]".
        for (size_t i = 0; i < j.size(); ++i)
            ForEachString(j[i], at + "[" + std::to_string(i) + "]", fn, key);
    } else if (j.is_string()) {
        // Numbers, booleans and nulls end the walk here without a call.
        fn(key, j.get<std::string>(), at);
    }
}

TEST(ShippedContentTest, EverySceneTemplateAndAssetLoads) {
    GameSession session(TestSessionOptions());
    ASSERT_TRUE(session.Open().ok());
    bb::AssetDatabase& assets = session.assets();
    int loaded = 0;
    const nlohmann::json build = ReadJson(kContent / "scenes/build.json");
    for (const std::string name : build["scenes"]) {
        // A fresh scene for each name, so nothing built for one scene is there when the next is
        // built.
        bb::Scene scene(name, 0);
        const bb::Result<> r = assets.BuildScene(name, scene);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
        ++loaded;
    }
    for (const fs::path& file : JsonFiles(kContent / "templates")) {
        // Templates are asked for by bare file name, even from a subfolder, so the folder is not
        // part of the name.
        const bb::Result<bb::Template*> r = assets.LoadTemplate(file.stem().string());
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
        ++loaded;
    }
    for (const fs::path& file : JsonFiles(kContent / "assets")) {
        // Assets, unlike templates, keep their subfolder: "assets/a/b.json" becomes "a/b.json"
        // here, and dropping the five characters of ".json" gives "a/b". JsonFiles lets only that
        // extension through, so the cut always fits.
        const std::string path = Relative(file).substr(std::string("assets/").size());
        const bb::Result<bb::DataAsset*> r = assets.LoadAsset(path.substr(0, path.size() - 5));
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
        ++loaded;
    }
    // This walk is not recursive: each direct entry of the folder is loaded as one asset, such as
    // "levels/level0".
    for (const auto& e : fs::directory_iterator(kContent / "levels")) {
        const bb::Result<bb::DataAsset*> r =
            assets.LoadAsset("levels/" + e.path().filename().string());
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
        ++loaded;
    }
    // The count includes failed loads, so it measures how much was tried. It catches a folder that
    // has become empty, where the loops would pass without testing anything.
    EXPECT_GT(loaded, 100);
}

TEST(ShippedContentTest, EveryNameGivenAsPlainTextResolves) {
    // The names the loader takes as plain strings: scene names (the loading screen's and the
    // buttons'), model names, tags, and the loading screen's places that buttons ask for.
    std::set<std::string> scenes;
    const nlohmann::json build = ReadJson(kContent / "scenes/build.json");
    for (const std::string name : build["scenes"]) scenes.insert(name);
    // This list is kept by hand and matched exactly, case included. Content that uses a new tag
    // fails until the tag is added here.
    const std::set<std::string> tags = {"Player",    "HenCoop",         "coin",         "money",
                                        "chick",     "Enemy",           "SpeedPowerUp", "shield",
                                        "FryingPan", "MysteryBox",      "slime",        "bush",
                                        "water",     "MovableObstacle", "Obstacles",    "Portal",
                                        "spikes",    "pickup",          "MainCamera",   "Untagged"};
    // The loading screen's places: the scenes of its list, by number.
    size_t places = 0;
    ForEachString(ReadJson(kContent / "scenes/LoadingScene.json"), "",
                  [&](const std::string& key, const std::string&, const std::string&) {
                      // The comparison adds 1 for a match and 0 otherwise. Three matching strings
                      // give places = 3, so the valid numbers are 0 to 2.
                      places += key == "nextSceneName";
                  });
    // Stops the test here, since with no places every numbered button below would fail and hide
    // the real cause.
    ASSERT_GT(places, 0u);

    int checked = 0;
    std::vector<fs::path> files = JsonFiles(kContent / "scenes");
    for (const fs::path& f : JsonFiles(kContent / "templates")) files.push_back(f);
    for (const fs::path& file : files) {
        // The build list is where the scene names came from, so checking it against itself would
        // prove nothing.
        if (file.filename() == "build.json")
            continue;
        const nlohmann::json doc = ReadJson(file);
        const std::string name = Relative(file);
        ForEachString(
            doc, "", [&](const std::string& key, const std::string& value, const std::string& at) {
                const std::string where = name + ": " + at + ": ";
                if (key == "nextSceneName") {
                    EXPECT_TRUE(scenes.count(value)) << where << "no scene '" << value << "'";
                    ++checked;
                } else if ((key == "model" || key == "fenceModel") && !value.empty() &&
                           value[0] != '@') {
                    // Only plain names get this far: empty values and those starting with '@' are
                    // passed over and not counted.
                    const bb::ModelLoad model =
                        bb::LoadModelFile((kContent / "models" / (value + ".json")).string());
                    EXPECT_TRUE(model) << where << "model '" << value << "': " << model.error;
                    ++checked;
                } else if (key == "tag") {
                    EXPECT_TRUE(tags.count(value)) << where << "'" << value << "' is not a tag";
                    ++checked;
                }
            });
        // A button names the scene it opens, or one of the loading screen's places by number.
        std::function<void(const nlohmann::json&, const std::string&)> calls =
            [&](const nlohmann::json& j, const std::string& at) {
                // ForEachString shows one string at a time, but a button's check needs "call" and
                // "arg" from the same object, hence this second walk.
                if (j.is_object()) {
                    if (j.value("call", "") == "Load" && j.contains("arg") &&
                        j["arg"].is_string()) {
                        const std::string scene = j["arg"].get<std::string>();
                        EXPECT_TRUE(scenes.count(scene))
                            << name << ": " << at << ": no scene '" << scene << "' to load";
                        ++checked;
                    }
                    if (j.value("call", "") == "MoveToLoading" && j.contains("arg")) {
                        // The argument must be a number here; a string would throw. Zero is the
                        // first place, and a number equal to the count is already out of range.
                        const int place = j["arg"].get<int>();
                        EXPECT_TRUE(place >= 0 && static_cast<size_t>(place) < places)
                            << name << ": " << at << ": the loading screen has no place " << place;
                        ++checked;
                    }
                    // The walk goes on below an object that matched, so calls nested inside it are
                    // checked too.
                    for (const auto& [k, v] : j.items()) calls(v, at + "." + k);
                } else if (j.is_array()) {
                    for (size_t i = 0; i < j.size(); ++i)
                        calls(j[i], at + "[" + std::to_string(i) + "]");
                }
            };
        calls(doc, "");
    }
    // Guards against a renamed key, which would leave the branches above unvisited and the test
    // passing with little checked.
    EXPECT_GT(checked, 50);
}

}  // namespace
