// Loading data assets, templates, textures and scenes from JSON; errors; instances of templates.
#include <gtest/gtest.h>

#include <cstdlib>

#include "content_test_support.h"
#include "platform/core/crc32.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace bb::testing_content {
namespace {

// Writes small content folders to disk, loads them through an AssetDatabase and checks the live
// scene, templates, assets and textures that result, or the error that explains a failure. The
// type registry and runtime are members of the fixture, so each test starts with its own pair. The
// registry is filled before the test body runs and is then handed to the database, which uses it
// to turn type and field names in JSON into objects. The last tests skip the database and feed
// bytes straight to the PNG reader, some of them built chunk by chunk by two helpers.
class ContentTest : public ::testing::Test {
protected:
    // Runs before each test body, so names such as "Speaker" and "Label" are already known when a
    // database is built on the registry.
    void SetUp() override { RegisterTestContentTypes(reg); }
    TypeRegistry reg;
    Runtime rt;
};

// Shared by three tests. Object paths inside a template start at its own root, so the shell is
// "Egg/Shell". The values are picked to be told apart later: speed 2.5 is the template's own, and
// the text "whole" turns into "cracked" once onSay has run.
constexpr const char* kEggTemplate = R"({
  "name": "Egg", "tag": "coin", "position": [1, 0, 2], "rotation": [0, 90, 0],
  "components": [{"type": "Speaker", "fields": {
      "speed": 2.5, "buddy": "@object:Egg/Shell", "label": "@object:Egg/Shell#Label",
      "onSay": [{"target": "@object:Egg/Shell#Label", "call": "SetText", "arg": "cracked"}]}}],
  "children": [{"name": "Shell", "components": [{"type": "Label", "fields": {"text": "whole"}}]}]
})";

TEST_F(ContentTest, SceneWithAssetsTemplatesTexturesAndReferencesLoadsAndWakes) {
    ContentFolder c("scene_ok");
    // Four different colours, so that swapped rows or columns would show up in the pixel checks at
    // the end of the test.
    c.WritePng("levels/map.png", 2, 2,
               {255, 0, 0, 255, 0, 255, 0, 255,        // top row: red, green
                0, 0, 255, 255, 255, 255, 255, 128});  // bottom: blue, white
    // main and other name each other as next, which makes a cycle the loader has to close instead
    // of following it forever.
    c.Write("assets/settings/main.json", R"({"type": "Settings", "fields": {
        "count": 3, "tint": "#FF800040", "map": "@texture:levels/map",
        "spawn": "@template:egg", "next": "@asset:settings/other"}})");
    // The tint is written as a list of three numbers here and as a hex string in main; both
    // spellings have to load.
    c.Write(
        "assets/settings/other.json",
        R"({"type": "Settings", "fields": {"next": "@asset:settings/main", "tint": [1, 0, 0]}})");
    c.Write("templates/egg.json", kEggTemplate);
    // Talker's onSay holds both kinds of call: one with a fixed argument, one that passes the
    // payload on. FirstEgg changes its template in two ways: a component listed on the placement
    // itself reaches the root's Speaker, while an entry in overrides reaches a child by a path
    // relative to the placed root, "Shell" and not "Egg/Shell".
    c.Write("scenes/Main.json", R"({"objects": [
      {"name": "Canvas", "layer": 5, "children": [
        {"name": "HUD", "components": [{"type": "Label"}]}]},
      {"name": "Talker", "tag": "Player", "position": [0, 1, 0], "components": [
        {"type": "Speaker", "fields": {"mood": "Angry", "buddy": "@object:Canvas/HUD",
          "label": "@object:Canvas/HUD#Label", "spawn": "@template:egg",
          "lines": [{"text": "hi"}, {"text": "bye", "weight": 3}],
          "onSay": [{"target": "@object:Canvas/HUD#Label", "call": "SetText", "arg": "said"},
                    {"target": "@object:Talker#Speaker", "call": "Say", "payload": true}]}}]},
      {"template": "egg", "name": "FirstEgg", "position": [5, 0, 5],
       "components": [{"type": "Speaker", "fields": {"speed": 9}}],
       "overrides": [{"path": "Shell", "components": [{"type": "Label", "fields": {"text": "painted"}}]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Label"}]}
    ]})");
    AssetDatabase db(c.root(), reg);
    Scene& scene = ActiveScene();
    Result<> built = db.BuildScene("Main", scene);
    // Stops the test here on failure, because the lines below use the results of Find without a
    // null check.
    ASSERT_TRUE(built) << built.error();

    auto* talker = scene.Find("Talker")->GetComponent<Speaker>();
    auto* hud = scene.Find("Canvas/HUD")->GetComponent<Label>();
    EXPECT_EQ(scene.Find("Canvas")->layer(), 5);
    EXPECT_EQ(talker->gameObject()->tag(), "Player");
    EXPECT_EQ(talker->mood, Mood::Angry);
    // The same path gives the object itself for buddy and, with "#Label" added, the component on
    // it for label.
    EXPECT_EQ(talker->buddy, hud->gameObject());
    EXPECT_EQ(talker->label, hud);
    ASSERT_EQ(talker->lines.size(), 2u);
    EXPECT_EQ(talker->lines[1].weight, 3);
    // The first line leaves its weight out and keeps the default of 1, while the second reads 3
    // from the file.
    EXPECT_EQ(talker->lines[0].weight, 1);
    EXPECT_EQ(hud->awakes, 1) << "the scene is live once loaded";
    // The object is inactive, so it is looked up with the search that includes such objects.
    EXPECT_EQ(scene.FindIncludingInactive("Hidden")->GetComponent<Label>()->awakes, 0)
        << "inactive objects wait";
    // One Invoke runs both calls: SetText gets its fixed "said" and ignores the 4, and Say
    // receives the 4 as its argument.
    talker->onSay.Invoke(4);
    EXPECT_EQ(hud->text, "said");
    EXPECT_EQ(talker->said, 4);

    // The placed template: its own pose and tag are defaults, the placement overrides them.
    GameObject* egg = scene.Find("FirstEgg");
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->tag(), "coin");
    EXPECT_EQ(egg->transform()->position(), (Vector3{5, 0, 5}));
    // The placement gives no rotation, so the 90 degrees about y come from the template, whereas
    // its position [1, 0, 2] was replaced by [5, 0, 5].
    EXPECT_NEAR(egg->transform()->eulerAngles().y, 90.f, 1e-3f);
    auto* eggSpeaker = egg->GetComponent<Speaker>();
    // The template says 2.5 and the placement 9; the placement is applied on top.
    EXPECT_FLOAT_EQ(eggSpeaker->speed, 9.f);
    auto* shell = egg->transform()->Find("Shell")->gameObject()->GetComponent<Label>();
    EXPECT_EQ(shell->text, "painted");
    EXPECT_EQ(eggSpeaker->label, shell) << "template references point into the instance";
    eggSpeaker->onSay.Invoke(0);
    // The text has gone from "whole" in the template to "painted" by the override, and now to
    // "cracked" by the call the template brought along. That shows the call's target was moved to
    // this instance's shell as well.
    EXPECT_EQ(shell->text, "cracked");
    EXPECT_EQ(egg->GetComponents<Speaker>().size(), 1u)
        << "a named component is the template's own";

    // Assets: loaded once, shared, cycles allowed, textures bottom row first.
    auto main = db.Load<Settings>("settings/main");
    ASSERT_TRUE(main) << main.error();
    Settings* s = main.value();
    // Checks two things in one line: if the talker's spawn had stayed null, the expected value
    // would be nullptr and the comparison would fail; otherwise the database must hand out the
    // same pointer from FindAsset as from Load.
    EXPECT_EQ(s, talker->spawn ? db.FindAsset("settings/main") : nullptr);
    EXPECT_EQ(s->count, 3);
    // In "#FF800040" the pairs are red FF, green 80, blue 00 and alpha 40, so green is 128 / 255
    // and alpha 64 / 255.
    EXPECT_NEAR(s->tint.g, 128 / 255.f, 1e-6f);
    EXPECT_NEAR(s->tint.a, 64 / 255.f, 1e-6f);
    ASSERT_NE(s->next, nullptr);
    // Following main to other and back must end at the very same object, not at a second copy of
    // main.
    EXPECT_EQ(s->next->next, s);
    // The reference back from other and the later Load call must not load it again.
    EXPECT_EQ(s->loaded, 1);
    // The asset and the scene component both name "@template:egg" and must share one Template.
    EXPECT_EQ(s->spawn, talker->spawn);
    ASSERT_NE(s->map, nullptr);
    EXPECT_EQ(s->map->width(), 2);
    // Row 0 is the bottom one, so (0, 0) is the blue pixel that the PNG stores first in its second
    // row, and (1, 1) is the green one at the top right.
    EXPECT_EQ(s->map->GetPixel(0, 0), (Color{0, 0, 1, 1}));
    EXPECT_EQ(s->map->GetPixel(1, 0), (Color{1, 1, 1, 128 / 255.f}));
    EXPECT_EQ(s->map->GetPixel(1, 1), (Color{0, 1, 0, 1}));
    // A second Load answers with the object already held, so pointers can be compared for
    // identity.
    EXPECT_EQ(db.Load<Settings>("settings/main").value(), s);
    // The name exists and is loaded, but as Settings, so asking for it as a Template has to fail
    // instead of returning a wrongly typed pointer.
    EXPECT_FALSE(db.Load<Template>("settings/main")) << "the type is checked";
}

TEST_F(ContentTest, PreloadingASceneLoadsWhatItNamesWithoutBuildingIt) {
    ContentFolder c("preload");
    c.Write("assets/settings/main.json", R"({"type": "Settings", "fields": {"count": 3}})");
    c.Write("templates/egg.json", kEggTemplate);
    // The egg is named twice, once as a field value and once as a placement, and must be listed
    // once. Talker has no Label, which does no harm because object references are not resolved
    // here. Odd puts an asset reference into a text field, and it is listed all the same.
    c.Write("scenes/Main.json", R"({"objects": [
      {"name": "Talker", "components": [{"type": "Speaker", "fields": {
          "spawn": "@template:egg", "label": "@object:Talker#Label"}}]},
      {"template": "egg", "name": "Egg2"},
      {"name": "Odd", "components": [{"type": "Label", "fields": {"text": "@asset:settings/main"}}]}
    ]})");
    // The file is well formed and only the asset it names does not exist, which separates listing
    // references from loading them.
    c.Write("scenes/Broken.json", R"({"objects": [{"name": "X", "components": [
      {"type": "Label", "fields": {"text": "@asset:settings/missing"}}]}]})");
    AssetDatabase db(c.root(), reg);
    Result<std::vector<std::string>> refs = db.SceneReferences("Main");
    ASSERT_TRUE(refs) << refs.error();
    // Object references are the scene's own; each content reference once, in file order.
    EXPECT_EQ(refs.value(), (std::vector<std::string>{"@template:egg", "@asset:settings/main"}));
    // Compared with the count after preloading, so the check does not depend on the scene being
    // empty at this point.
    const int before = ActiveScene().objectCount();
    for (const std::string& ref : refs.value()) EXPECT_TRUE(db.Preload(ref)) << ref;
    EXPECT_NE(db.FindAsset("settings/main"), nullptr);
    EXPECT_EQ(ActiveScene().objectCount(), before) << "nothing of the scene is built";

    // Listing succeeds although the asset is missing; the error comes only when the reference is
    // preloaded, and it names the asset.
    Result<std::vector<std::string>> broken = db.SceneReferences("Broken");
    ASSERT_TRUE(broken);
    Result<> missing = db.Preload(broken.value().front());
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("settings/missing"), std::string::npos) << missing.error();
    // An object reference means something only inside a scene, so there is no content to load for
    // it.
    EXPECT_FALSE(db.Preload("@object:Talker"));
    EXPECT_FALSE(db.SceneReferences("NoScene"));
}

TEST_F(ContentTest, TemplateInstancesAreIndependentHierarchies) {
    ContentFolder c("template_twice");
    c.Write("templates/egg.json", kEggTemplate);
    AssetDatabase db(c.root(), reg);
    auto loaded = db.LoadTemplate("egg");
    ASSERT_TRUE(loaded) << loaded.error();
    Template* egg = loaded.value();

    // Without arguments the instance takes the template's position; the next call passes a
    // position and replaces it.
    GameObject* a = egg->Instantiate();
    GameObject* b = egg->Instantiate(Vector3{9, 0, 9}, Identity());
    EXPECT_EQ(a->transform()->position(), (Vector3{1, 0, 2})) << "the template's own pose";
    EXPECT_EQ(a->tag(), "coin");
    EXPECT_EQ(b->transform()->position(), (Vector3{9, 0, 9}));
    auto* sa = a->GetComponent<Speaker>();
    auto* sb = b->GetComponent<Speaker>();
    auto* la = a->transform()->GetChild(0)->gameObject()->GetComponent<Label>();
    auto* lb = b->transform()->GetChild(0)->gameObject()->GetComponent<Label>();
    // Each label must be the shell under its own root. References copied as they stand from the
    // prototype would make both instances share one shell.
    EXPECT_EQ(sa->label, la);
    EXPECT_EQ(sb->label, lb);
    EXPECT_EQ(sb->buddy, lb->gameObject());
    EXPECT_EQ(la->awakes, 1);

    // Changes one instance, then fires the other's event. If anything were shared, the second
    // speed would read 100 or the first text would become "cracked".
    sa->speed = 100.f;
    la->text = "changed";
    sb->onSay.Invoke(1);
    EXPECT_EQ(lb->text, "cracked");
    EXPECT_EQ(la->text, "changed") << "each instance's calls target its own objects";
    EXPECT_FLOAT_EQ(sb->speed, 2.5f);
    EXPECT_EQ(egg->root()->GetComponent<Speaker>()->speed, 2.5f) << "the prototype is untouched";
    EXPECT_EQ(egg->root()->transform()->GetChild(0)->gameObject()->GetComponent<Label>()->awakes, 0)
        << "the prototype never runs";

    GameObject* parent = ActiveScene().CreateGameObject("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    // The template's position is taken as local to the parent. Keeping the world position instead
    // would give (-9, 0, 2) under a parent at x = 10.
    GameObject* child = egg->Instantiate(parent->transform());
    EXPECT_EQ(child->transform()->localPosition(), (Vector3{1, 0, 2}));
}

TEST_F(ContentTest, FieldsAreSetInTheOrderOfTheFile) {
    ContentFolder c("field_order");
    AssetDatabase db(c.root(), reg);
    Scene& scene = ActiveScene();
    // zeta stands before alpha on purpose: a loader that walked its keys in sorted order would set
    // alpha first and fail the check below.
    ASSERT_TRUE(db.BuildSceneFromText(
        R"({"objects": [{"name": "P", "components": [{"type": "OrderProbe",
            "fields": {"zeta": 1, "alpha": 2, "enabled": false}}]}]})",
        "inline.json", scene));
    auto* probe = scene.Find("P")->GetComponent<OrderProbe>();
    EXPECT_EQ(probe->order, (std::vector<std::string>{"zeta", "alpha"}));
    EXPECT_FALSE(probe->enabled()) << "inherited fields are set too";
}

struct BrokenCase {
    const char* name;
    // Content-relative path to file text; each entry is written into the case's folder before
    // loading.
    std::map<std::string, std::string> files;
    const char* file;     // the file the error names
    const char* path;     // the JSON path it names
    const char* message;  // what it says was expected
};

TEST_F(ContentTest, BrokenFilesFailAsAWholeNamingFilePathAndExpectation) {
    // Stops right after "fields": so each case adds the fields object and then }]}]} to close the
    // component, its list, object B, the object list and the file. B is the second object, hence
    // the paths starting with objects[1]; A comes first and is valid, so there is something to
    // undo when B fails, and it gives references a target.
    const std::string sceneWith = R"({"objects": [{"name": "A", "components": [{"type": "Label"}]},
        {"name": "B", "components": [{"type": "Speaker", "fields": )";
    const BrokenCase cases[] = {
        {"malformed json", {{"scenes/S.json", R"({"objects": [)"}}, "S.json", "", "malformed JSON"},
        {"not an object list",
         {{"scenes/S.json", R"({"objects": 3})"}},
         "S.json",
         "objects",
         "expected a list of objects"},
        {"unknown scene key",
         {{"scenes/S.json", R"({"objects": [], "camera": 1})"}},
         "S.json",
         "camera",
         "unknown key"},
        {"unknown component type",
         {{"scenes/S.json", R"({"objects": [{"name": "A"}, {"components": [{"type": "Nope"}]}]})"}},
         "S.json",
         "objects[1].components[0].type",
         "unknown component type 'Nope'"},
        {"unknown field",
         {{"scenes/S.json", sceneWith + R"({"sped": 1}}]}]})"}},
         "S.json",
         "objects[1].components[0].fields.sped",
         "Speaker has no field 'sped'"},
        {"wrong value type",
         {{"scenes/S.json", sceneWith + R"({"speed": "fast"}}]}]})"}},
         "S.json",
         "objects[1].components[0].fields.speed",
         "expected a float, got a string"},
        {"unknown enum name",
         {{"scenes/S.json", sceneWith + R"({"mood": "Sleepy"}}]}]})"}},
         "S.json",
         "objects[1].components[0].fields.mood",
         "expected one of Mood (Calm, Angry)"},
        {"bad record field",
         {{"scenes/S.json", sceneWith + R"({"lines": [{"text": "a"}, {"weight": "x"}]}}]}]})"}},
         "S.json",
         "objects[1].components[0].fields.lines[1].weight",
         "expected an int"},
        {"reference to nothing",
         {{"scenes/S.json", sceneWith + R"({"buddy": "@object:Nobody"}}]}]})"}},
         "S.json",
         "objects[1].components[0].fields.buddy",
         "no object 'Nobody'"},
        {"reference of the wrong type",
         {{"scenes/S.json", sceneWith + R"({"label": "@object:A"}}]}]})"}},
         "S.json",
         "objects[1].components[0].fields.label",
         "expected a reference to a Label, got GameObject 'A'"},
        {"missing component on the object",
         {{"scenes/S.json", sceneWith + R"({"label": "@object:B#Label"}}]}]})"}},
         "S.json",
         "objects[1].components[0].fields.label",
         "'B' has no component Label"},
        {"unknown operation",
         {{"scenes/S.json",
           sceneWith + R"({"onSay": [{"target": "@object:A#Label", "call": "Shout"}]}}]}]})"}},
         "S.json",
         "objects[1].components[0].fields.onSay[0].call",
         "Label has no operation 'Shout'"},
        {"wrong argument",
         {{"scenes/S.json",
           sceneWith +
               R"({"onSay": [{"target": "@object:A#Label", "call": "SetText", "arg": 3}]}}]}]})"}},
         "S.json",
         "objects[1].components[0].fields.onSay[0].arg",
         "expected a string, got an int"},
        {"payload that does not fit",
         {{"scenes/S.json",
           sceneWith +
               R"({"onSay": [{"target": "@object:A#Label", "call": "SetText", "payload": true}]}}]}]})"}},
         "S.json",
         "objects[1].components[0].fields.onSay[0].call",
         "does not take the payload (int)"},
        {"payload and a fixed argument at once",
         {{"scenes/S.json",
           sceneWith +
               R"({"onSay": [{"target": "@object:A#Label", "call": "SetText", "payload": true, "arg": "x"}]}}]}]})"}},
         "S.json",
         "objects[1].components[0].fields.onSay[0].arg",
         "the payload or a fixed argument, not both"},
        {"unknown key in a call",
         {{"scenes/S.json",
           sceneWith +
               R"({"onSay": [{"target": "@object:A#Label", "call": "SetText", "args": "x"}]}}]}]})"}},
         "S.json",
         "objects[1].components[0].fields.onSay[0].args",
         "unknown key 'args'"},
        {"missing asset",
         {{"scenes/S.json",
           R"({"objects": [{"components": [{"type": "Speaker", "fields": {"spawn": "@template:ghost"}}]}]})"}},
         "S.json",
         "objects[0].components[0].fields.spawn",
         "no template 'ghost'"},
        {"bad field in a referenced asset",
         {{"scenes/S.json",
           R"({"objects": [{"components": [{"type": "Speaker", "fields": {"spawn": "@template:egg"}}]}]})"},
          {"templates/egg.json",
           R"({"components": [{"type": "Label", "fields": {"text": false}}]})"}},
         "egg.json",
         "components[0].fields.text",
         "expected a string, got a bool"},
        {"asset of an unknown type",
         {{"assets/x.json", R"({"type": "Nope"})"},
          {"scenes/S.json",
           R"({"objects": [{"components": [{"type": "Speaker", "fields": {"spawn": "@asset:x"}}]}]})"}},
         "x.json",
         "type",
         "unknown data asset type 'Nope'"},
        {"asset referencing an object",
         {{"assets/x.json", R"({"type": "Settings", "fields": {"next": "@object:A"}})"},
          {"scenes/S.json",
           R"({"objects": [{"components": [{"type": "Label"}]}, {"components": [{"type": "Speaker", "fields": {"spawn": "@asset:x"}}]}]})"}},
         "x.json",
         "fields.next",
         "a data asset cannot reference scene objects"},
        {"malformed png",
         {{"levels/bad.png", "\x89PNG\r\n\x1a\nnot really"},
          {"assets/x.json", R"({"type": "Settings", "fields": {"map": "@texture:levels/bad"}})"},
          {"scenes/S.json",
           R"({"objects": [{"components": [{"type": "Label"}]}, {"components": [{"type": "Speaker", "fields": {"spawn": "@asset:x"}}]}]})"}},
         "x.json",
         "fields.map",
         "malformed PNG"},
        {"template placing itself",
         {{"templates/loop.json", R"({"children": [{"template": "loop"}]})"},
          {"scenes/S.json",
           R"({"objects": [{"name": "A", "components": [{"type": "Label"}]}, {"template": "loop"}]})"}},
         "loop.json",
         "children[0].template",
         "places itself"},
        {"deep nesting",
         {{"scenes/S.json",
           [] {
               // Opens 80 nested children lists, puts an empty object in the innermost and closes
               // them all again, so the JSON itself is valid and only the depth, 80 against a
               // limit of 64, is at fault.
               std::string s = R"({"objects": [{"name": "A", "components": [{"type": "Label"}]}, )";
               for (int i = 0; i < 80; ++i) s += R"({"children": [)";
               s += "{}";
               for (int i = 0; i < 80; ++i) s += "]}";
               return s + "]}";
           }()}},
         "S.json",
         "children[0]",
         "nested deeper than 64 levels"},
    };
    for (const BrokenCase& bc : cases) {
        SCOPED_TRACE(bc.name);
        // The case's index in the array makes the folder name, broken_0, broken_1 and so on, so no
        // case sees another's files.
        ContentFolder c(std::string("broken_") + std::to_string(&bc - cases));
        for (const auto& [path, text] : bc.files) c.Write(path, text);
        AssetDatabase db(c.root(), reg);
        // Made anew for each case, so the count of live behaviours at the end of the loop covers
        // this case alone.
        Runtime local;
        Scene& scene = ActiveScene();
        Result<> r = db.BuildScene("S", scene);
        // A failure here leaves the whole test, not just this case; the trace above tells which
        // case it was.
        ASSERT_FALSE(r);
        const std::string& e = r.error();
        EXPECT_NE(e.find(bc.file), std::string::npos) << e;
        // The colon pins the end of the path, so an error that stops at a parent or goes on to a
        // deeper key does not match. The start is left open, which lets the deep nesting case give
        // only its last step, "children[0]".
        EXPECT_NE(e.find(std::string(bc.path) + ":"), std::string::npos) << e;
        EXPECT_NE(e.find(bc.message), std::string::npos) << e;
        EXPECT_EQ(scene.objectCount(), 0) << "nothing half-built stays in the scene";
        // Holds also for cases that reach a template or data asset before failing: what was begun
        // for the scene is dropped with it.
        EXPECT_TRUE(db.LoadedAssets().empty()) << "nothing half-loaded stays in the database";
        EXPECT_EQ(local.liveBehaviourCount(), 0);
    }
}

TEST_F(ContentTest, BuildListRegistersScenesInOrderAndAFailedSceneStaysEmpty) {
    ContentFolder c("build_list");
    c.Write("scenes/build.json", R"({"scenes": ["First", "Second"]})");
    c.Write("scenes/First.json",
            R"({"objects": [{"name": "One", "components": [{"type": "Label"}]}]})");
    // The unknown component is found only when the scene is loaded; registering it from the build
    // list still succeeds.
    c.Write("scenes/Second.json",
            R"({"objects": [{"name": "Two", "components": [{"type": "Nope"}]}]})");
    AssetDatabase db(c.root(), reg);
    ASSERT_TRUE(db.RegisterScenes(rt.scenes()));
    EXPECT_EQ(rt.scenes().BuildIndexOf("First"), 0);
    EXPECT_EQ(rt.scenes().BuildIndexOf("Second"), 1);
    // Loads by build index here and by name further down. The scene is looked at only after a
    // Tick, which also lets its components start.
    rt.scenes().LoadScene(0);
    rt.Tick(0.02f);
    ASSERT_NE(ActiveScene().Find("One"), nullptr);
    EXPECT_TRUE(ActiveScene().Find("One")->GetComponent<Label>()->started());

    // Has to exist before the load, since the test learns of the build error from the log and not
    // from a return value.
    LogCapture log;
    rt.scenes().LoadScene("Second");
    rt.Tick(0.02f);
    // The switch to the new scene happens even though its content failed, so the scene is active
    // but empty and nothing of First remains.
    EXPECT_EQ(ActiveScene().name(), "Second");
    EXPECT_EQ(ActiveScene().objectCount(), 0);
    EXPECT_TRUE(
        log.Contains("Second.json: objects[0].components[0].type: unknown component type 'Nope'"));

    // Overwrites the list and registers again through the same database, which must read the file
    // afresh. "Missing" is the second entry, so the error names scenes[1].
    c.Write("scenes/build.json", R"({"scenes": ["First", "Missing"]})");
    Result<> missing = db.RegisterScenes(rt.scenes());
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("build.json: scenes[1]: no scene file for 'Missing'"),
              std::string::npos)
        << missing.error();
}

TEST_F(ContentTest, TexturesRejectWhatIsNotAPng) {
    // The inputs get further into the format one by one, from no bytes at all through a foreign
    // signature to a bare PNG signature and beyond. The check after the loop picks the last one by
    // its index, 4, so a new case belongs at the end.
    const std::vector<std::uint8_t> cases[] = {
        {},
        {'G', 'I', 'F', '8', '9', 'a'},
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'},
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0xff, 0xff},
        // A 2 × 2 picture whose image chunk claims 1.9 GB: refused before the decoder sizes a
        // buffer from it.
        {0x89, 0x50, 0x4e, 0x47, 0xd,  0xa,  0x1a, 0xa,  0x0,  0x0,  0x0,  0xd,  0x49,
         0x48, 0x44, 0x52, 0x0,  0x0,  0x0,  0x2,  0x0,  0x0,  0x0,  0x2,  0x8,  0x6,
         0x0,  0x0,  0x0,  0x72, 0xb6, 0xd,  0x24, 0x72, 0x0,  0x0,  0x15, 0x49, 0x44,
         0x41, 0x54, 0x78, 0x5e, 0x63, 0xf8, 0xcf, 0x0,  0x44, 0xff, 0x19, 0xfe, 0xb3,
         0x30, 0x82, 0x69, 0x86, 0x46, 0x0,  0x3f, 0x80, 0x6,  0x81, 0x12, 0xc3, 0x2a,
         0x53, 0x0,  0x0,  0x0,  0x0,  0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
    };
    for (const auto& bytes : cases) {
        auto t = Texture::FromPng(bytes);
        ASSERT_FALSE(t);
        EXPECT_NE(t.error().find("PNG"), std::string::npos) << t.error();
    }
    EXPECT_NE(Texture::FromPng(cases[4]).error().find("a chunk runs past the end of the file"),
              std::string::npos);
}

// A PNG file made of the given chunks (each with its length and checksum).
std::vector<std::uint8_t> PngOf(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& chunks) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Appends a number with its highest byte first, as PNG stores them: 13 becomes 0, 0, 0, 13.
    const auto put = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    for (const auto& [type, data] : chunks) {
        // The length counts the data alone, without the four type letters or the checksum.
        put(static_cast<std::uint32_t>(data.size()));
        // Taken after the length is written, because the checksum covers the type and the data but
        // not the length.
        const std::size_t start = out.size();
        out.insert(out.end(), type.begin(), type.end());
        out.insert(out.end(), data.begin(), data.end());
        put(Crc32(out.data() + start, out.size() - start));
    }
    return out;
}

}  // namespace
}  // namespace bb::testing_content

// stb's deflate, which its PNG writer uses (its header declares it only beside the writer's code).
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int size, int* out, int quality);

namespace bb::testing_content {
namespace {

// The IDAT chunk of `raw` (filtered rows), deflated.
std::vector<std::uint8_t> Deflated(std::vector<std::uint8_t> raw) {
    int size = 0;
    // Allocates the result, which the caller must free, and takes a non-const pointer, which is
    // why raw is passed in by value. Only the compressed bytes are returned; PngOf adds length,
    // type and checksum.
    unsigned char* z = stbi_zlib_compress(raw.data(), static_cast<int>(raw.size()), &size, 9);
    // Copied into a vector first, so that the buffer can be freed before returning.
    std::vector<std::uint8_t> out(z, z + size);
    std::free(z);
    return out;
}

TEST_F(ContentTest, TexturesRefuseDamagedChunksAndPixelsBeyondTheirHeader) {
    // An 8 × 8 grey picture: eight rows of a filter byte and eight pixels.
    const std::vector<std::uint8_t> header = {0, 0, 0, 8, 0, 0, 0, 8, 8, 0, 0, 0, 0};
    std::vector<std::uint8_t> pixels(8 * 9, 0x80);
    // Rows are nine bytes long, so the filter bytes sit at 0, 9, 18 and so on up to 63. They must
    // be zero, since the fill value 0x80 is no PNG filter type.
    for (std::size_t row = 0; row < 8; ++row) pixels[row * 9] = 0;  // no filter
    const std::vector<std::uint8_t> good =
        PngOf({{"IHDR", header}, {"IDAT", Deflated(pixels)}, {"IEND", {}}});
    // The control: the untouched file loads, so the failures below come from the one thing each
    // changes.
    ASSERT_TRUE(Texture::FromPng(good)) << Texture::FromPng(good).error();

    // The same header over 16 MB of pixel data (160 kB in the file), which the decoder would
    // inflate whole and then use a corner of: refused.
    const std::vector<std::uint8_t> bomb =
        PngOf({{"IHDR", header},
               {"IDAT", Deflated(std::vector<std::uint8_t>(16u << 20, 0))},
               {"IEND", {}}});
    // The header calls for 72 bytes of rows, 8 × 9, and the data inflates to 16,777,216.
    auto refused = Texture::FromPng(bomb);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("does not inflate to the 8 × 8 pixels of its header"),
              std::string::npos)
        << refused.error();

    // One flipped bit in the last byte of the image data (its own checksum, which the decoder
    // does not read): the chunk's checksum catches it.
    std::vector<std::uint8_t> damaged = good;
    // Counts back from the end: 12 bytes for the empty IEND chunk (length, type, checksum), 4 for
    // the checksum of IDAT, and 1 more to land on the last data byte.
    damaged[damaged.size() - 12 - 4 - 1] ^= 0x01;
    auto broken = Texture::FromPng(damaged);
    ASSERT_FALSE(broken);
    // Byte 33 is where the IDAT chunk starts: 8 bytes of signature plus 25 for IHDR, which are 4
    // of length, 4 of type, 13 of data and 4 of checksum.
    EXPECT_NE(broken.error().find("the checksum of its IDAT chunk at byte 33 does not match"),
              std::string::npos)
        << broken.error();
}

}  // namespace
}  // namespace bb::testing_content
