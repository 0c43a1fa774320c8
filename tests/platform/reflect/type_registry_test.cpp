// Fields, operations, factories and cloning through the type registry.
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"

namespace bb {
namespace {

// Reads, writes, calls, creates and clones C++ objects by name through a type registry.
// RegisterTestTypes binds a handful of small types to string names, and the fixture repeats that
// on a fresh registry for each test. Data goes in as Value objects, which the registry converts to
// the type of the field or argument, and a refusal comes back as an error text that the tests
// search for key phrases. Stats can be filled on the stack, while the Mover types are added to
// game objects in the active scene and so need the fixture's Runtime.
enum class Mode { Walk = 0, Run = 2 };

// Element type of Stats::blocks, used to check nested records. A record that leaves out
// probability must leave the default of 1 in place.
struct Block {
    int currentIndex = 0;
    float probability = 1.f;
    std::vector<std::string> lines;
    GameObject* speaker = nullptr;
};

struct Stats : DataAsset {
    int coins = 0;
    float speed = 0.f;
    Mode mode = Mode::Walk;
    std::vector<Block> blocks;
    // The length is part of the type, so a list value must hold exactly three entries; one entry
    // is refused.
    std::array<int, 3> triple{};
    Color tint;
    int added = 0;
    void AddCoins(int n) { coins += n; }
};

// Refers to other objects in three ways, by raw pointer, by Ref and through the calls bound in
// onMoved, so that cloning has each kind to remap. said and starts only record which operation ran
// and are not registered as fields.
struct Mover : Behaviour {
    float speed = 1.f;
    Vector3 offset{0.f};
    Transform* target = nullptr;
    Ref<Mover> buddy;
    ResponseList<float> onMoved;
    std::string said;
    int starts = 0;
    void Go() { ++starts; }
    // The prefix written by each overload shows which one was picked, even where the text of the
    // argument would look the same.
    void Say(std::string s) { said = "s:" + s; }
    void Say(float f) { said = "f:" + std::to_string(static_cast<int>(f)); }
    void Say(int i) { said = "i:" + std::to_string(i); }
    void Follow(GameObject* go) { said = go ? "follow " + go->name() : "follow nobody"; }
    void Update() override {}
};

struct FastMover : Mover {
    bool turbo = false;
};

// Registers bases and element types ahead of the types that name them: core types, then Mode and
// Block, then Stats, and Mover before FastMover.
void RegisterTestTypes(TypeRegistry& r) {
    RegisterCoreTypes(r);
    // Run is the second entry but has the value 2, so a mapping by position instead of by value
    // would break the mode checks.
    r.Enum<Mode>("Mode").Entry("Walk", Mode::Walk).Entry("Run", Mode::Run);
    r.Record<Block>("Block")
        .Field("currentIndex", &Block::currentIndex)
        .Field("probability", &Block::probability)
        .Field("lines", &Block::lines)
        .Field("speaker", &Block::speaker);
    r.Class<Stats, DataAsset>("Stats")
        .Field("coins", &Stats::coins)
        .Field("speed", &Stats::speed)
        .Field("mode", &Stats::mode)
        .Field("blocks", &Stats::blocks)
        .Field("triple", &Stats::triple)
        .Field("tint", &Stats::tint)
        .Operation("AddCoins", &Stats::AddCoins);
    // Say is overloaded, so its explicit argument types select which method &Mover::Say means;
    // without them the address would be ambiguous. The three overloads share one registered name,
    // with float listed before int.
    r.Class<Mover, Behaviour>("Mover")
        .Field("speed", &Mover::speed)
        .Field("offset", &Mover::offset)
        .Field("target", &Mover::target)
        .Field("buddy", &Mover::buddy)
        .Field("onMoved", &Mover::onMoved)
        .Operation("Go", &Mover::Go)
        .Operation<std::string>("Say", &Mover::Say)
        .Operation<float>("Say", &Mover::Say)
        .Operation<int>("Say", &Mover::Say)
        .Operation("Follow", &Mover::Follow);
    r.Class<FastMover, Mover>("FastMover").Field("turbo", &FastMover::turbo);
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestTypes(reg); }
    Runtime rt;
    TypeRegistry reg;
};

TEST_F(RegistryTest, FieldsRoundTripEveryKindThroughValues) {
    Stats s;
    ASSERT_TRUE(reg.SetField(s, "coins", Value(12)));
    ASSERT_TRUE(reg.SetField(s, "speed", Value(3)));  // an int literal for a float
    ASSERT_TRUE(reg.SetField(s, "mode", Value("Run")));
    ASSERT_TRUE(reg.SetField(s, "tint", Value(Color{1.f, 0.5f, 0.f, 1.f})));
    ASSERT_TRUE(reg.SetField(s, "triple", Value(ValueList{Value(1), Value(2), Value(3)})));
    GameObject* who = ActiveScene().CreateGameObject("Hen");
    ValueRecord block{{"currentIndex", Value(2)},
                      {"lines", Value(ValueList{Value("a"), Value("b")})},
                      {"speaker", Value(who)}};
    ASSERT_TRUE(reg.SetField(s, "blocks", Value(ValueList{Value(block)})));

    EXPECT_EQ(s.coins, 12);
    EXPECT_FLOAT_EQ(s.speed, 3.f);
    EXPECT_EQ(s.mode, Mode::Run);
    EXPECT_EQ(s.triple, (std::array<int, 3>{1, 2, 3}));
    ASSERT_EQ(s.blocks.size(), 1u);
    EXPECT_EQ(s.blocks[0].currentIndex, 2);
    EXPECT_FLOAT_EQ(s.blocks[0].probability, 1.f) << "fields not given keep their defaults";
    EXPECT_EQ(s.blocks[0].lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.blocks[0].speaker, who);

    // An enum reads back as its entry name, not as the number 2.
    EXPECT_EQ(reg.GetField(s, "mode").value(), Value("Run"));
    Value blocks = reg.GetField(s, "blocks").value();
    EXPECT_EQ(*blocks.AsList()->at(0).Find("currentIndex"), Value(2));
    // What GetField returns is valid input for SetField, so a whole list of records can move from
    // one object to another.
    Stats copy;
    ASSERT_TRUE(reg.SetField(copy, "blocks", blocks));
    EXPECT_EQ(copy.blocks[0].lines, s.blocks[0].lines);
}

TEST_F(RegistryTest, WrongValuesAreRefusedWithThePathAndWhatWasExpected) {
    Stats s;
    // Not the default of 0, so a refused write that reset the field would show up as well.
    s.coins = 7;
    GameObject* go = ActiveScene().CreateGameObject("Hen");
    // The message is searched for as a substring, so a case may give only the start of the
    // expected text.
    struct Case {
        const char* field;
        Value value;
        const char* message;
    };
    // The path grows with the nesting, as in blocks[0].currentIndex. Conversion runs one way: an
    // int is accepted for a float field, but 1.5 is refused for an int. The speaker case passes
    // the Transform as a plain Object pointer, so the error must find the object's real type at
    // run time.
    const Case cases[] = {
        {"coins", Value("seven"), "coins: expected an int, got a string"},
        {"coins", Value(1.5f), "coins: expected an int, got a float"},
        {"mode", Value("Fly"), "mode: expected one of Mode (Walk, Run)"},
        {"mode", Value(1), "mode: expected one of Mode"},
        {"triple", Value(ValueList{Value(1)}), "triple: expected a list of 3 values"},
        {"blocks", Value(ValueList{Value(ValueRecord{{"currentIndex", Value("x")}})}),
         "blocks[0].currentIndex: expected an int, got a string"},
        {"blocks", Value(ValueList{Value(ValueRecord{{"nope", Value(1)}})}),
         "blocks[0].nope: Block has no field 'nope'"},
        {"blocks",
         Value(ValueList{
             Value(ValueRecord{{"speaker", Value(static_cast<Object*>(go->transform()))}})}),
         "blocks[0].speaker: expected a reference to a GameObject, got Transform 'Hen'"},
        {"missing", Value(1), "Stats has no field 'missing'"},
    };
    for (const Case& c : cases) {
        Result<> r = reg.SetField(s, c.field, c.value);
        ASSERT_FALSE(r) << c.field;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
    }
    EXPECT_EQ(s.coins, 7) << "a refused value changes nothing";
    // Three of the cases fail inside a list element, and even then no half-filled Block may be
    // left behind.
    EXPECT_TRUE(s.blocks.empty());
}

TEST_F(RegistryTest, OperationsPickTheOverloadTheArgumentFits) {
    GameObject* go = ActiveScene().CreateGameObject("Mover");
    // Made as the derived type, so that Say, Follow and Go have to be found through the base
    // class.
    auto* m = static_cast<Mover*>(reg.AddComponent(*go, "FastMover").value());
    ASSERT_TRUE(reg.Call(*m, "Say", Value("hi")));
    EXPECT_EQ(m->said, "s:hi");
    // A float parameter could take this int too, and the float overload was registered first, so
    // taking the first fit would give "f:4". The exact type has to win.
    ASSERT_TRUE(reg.Call(*m, "Say", Value(4)));
    EXPECT_EQ(m->said, "i:4");
    ASSERT_TRUE(reg.Call(*m, "Say", Value(2.5f)));
    EXPECT_EQ(m->said, "f:2");
    ASSERT_TRUE(reg.Call(*m, "Follow", Value(go)));
    EXPECT_EQ(m->said, "follow Mover");
    ASSERT_TRUE(reg.Call(*m, "Go")) << "inherited operations are found on derived types";
    EXPECT_EQ(m->starts, 1);
    ASSERT_TRUE(reg.Call(*go, "SetActive", Value(false)));
    EXPECT_FALSE(go->activeSelf());

    // The error names the object's actual type, FastMover, although the operations were registered
    // on Mover.
    EXPECT_NE(reg.Call(*m, "Fly").error().find("FastMover has no operation 'Fly'"),
              std::string::npos);
    EXPECT_NE(reg.Call(*m, "Follow", Value(3)).error().find("expected a reference to a GameObject"),
              std::string::npos);
    EXPECT_NE(reg.Call(*m, "Say").error().find("the call gives no argument"), std::string::npos);
    EXPECT_NE(reg.Call(*m, "Go", Value(1)).error().find("takes no argument"), std::string::npos);
}

TEST_F(RegistryTest, FactoriesMakeRegisteredTypesOnly) {
    GameObject* go = ActiveScene().CreateGameObject("a");
    EXPECT_FALSE(reg.AddComponent(*go, "Nope"));
    EXPECT_FALSE(reg.AddComponent(*go, "Stats")) << "an asset is not a component";
    EXPECT_FALSE(reg.AddComponent(*go, "Behaviour")) << "abstract";
    auto asset = reg.CreateAsset("Stats");
    ASSERT_TRUE(asset);
    // The cast checks which class was really made, since a successful result alone would not show
    // it.
    EXPECT_NE(dynamic_cast<Stats*>(asset.value().get()), nullptr);
    EXPECT_FALSE(reg.CreateAsset("Mover"));
    auto* m = reg.AddComponent(*go, "Mover").value();
    // One frame gives the runtime the chance to start the new component.
    rt.Tick(0.01f);
    EXPECT_TRUE(static_cast<Mover*>(m)->started()) << "a made component runs its lifecycle";
    // Mover registers no enabled field of its own; this one is inherited.
    ASSERT_TRUE(reg.SetField(*m, "enabled", Value(false)));
    EXPECT_FALSE(static_cast<Mover*>(m)->enabled());
}

TEST_F(RegistryTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
    Scene& scene = ActiveScene();
    GameObject* root = scene.CreateGameObject("root");
    GameObject* child = scene.CreateGameObject("child", root->transform());
    GameObject* outside = scene.CreateGameObject("outside");
    auto* a = static_cast<Mover*>(reg.AddComponent(*root, "Mover").value());
    auto* b = static_cast<Mover*>(reg.AddComponent(*child, "FastMover").value());
    a->speed = 4.f;
    a->target = child->transform();
    a->buddy = b;
    // The one reference that leaves the tree under root, so the copy must keep pointing at the
    // same object.
    b->target = outside->transform();
    static_cast<FastMover*>(b)->turbo = true;
    // Binds a call from root to its child, a link inside the tree that the copy must redirect to
    // its own child.
    ASSERT_TRUE(a->onMoved.AddPayloadCall(b, "Say", &reg));
    a->onMoved.AddListener([] {});

    GameObject* copy = rt.Instantiate(*root, Vector3{1.f, 0.f, 0.f}, Identity());
    auto* ca = copy->GetComponent<Mover>();
    auto* cb = copy->transform()->GetChild(0)->gameObject()->GetComponent<FastMover>();
    ASSERT_TRUE(ca && cb);
    EXPECT_FLOAT_EQ(ca->speed, 4.f);
    EXPECT_EQ(ca->target, cb->transform()) << "inside the copy: remapped";
    EXPECT_EQ(ca->buddy.get(), cb);
    EXPECT_EQ(cb->target, outside->transform()) << "outside the copy: kept";
    EXPECT_TRUE(cb->turbo);
    EXPECT_EQ(ca->onMoved.listenerCount(), 0) << "run-time listeners stay with the original";
    // The payload has to reach the copied child: "f:9" on cb together with the empty text on b
    // shows that the bound call was remapped and not shared.
    ca->onMoved.Invoke(9.f);
    EXPECT_EQ(cb->said, "f:9");
    EXPECT_EQ(b->said, "");
}

TEST_F(RegistryTest, CallPathFindsObjectComponentAndOperation) {
    GameObject* gm = ActiveScene().CreateGameObject("Canvas");
    GameObject* hud = ActiveScene().CreateGameObject("HUD", gm->transform());
    auto* m = static_cast<Mover*>(reg.AddComponent(*hud, "FastMover").value());
    // Slashes walk down the hierarchy, # picks a component and the last dot sets off the
    // operation. Asking for Mover also finds the derived FastMover.
    ASSERT_TRUE(reg.CallPath("Canvas/HUD#Mover.Say", Value(5)));
    EXPECT_EQ(m->said, "i:5");
    // Without a # part the operation is called on the game object itself.
    ASSERT_TRUE(reg.CallPath("Canvas/HUD.SetActive", Value(false)));
    EXPECT_FALSE(hud->activeSelf());
    ASSERT_TRUE(reg.CallPath("Canvas/HUD#Mover.Go")) << "inactive objects are found too";
    // Three ways to fail: no such object, a registered type that the object does not carry, and a
    // path without an operation.
    EXPECT_FALSE(reg.CallPath("Nowhere#Mover.Go"));
    EXPECT_FALSE(reg.CallPath("Canvas/HUD#Stats.Go"));
    EXPECT_FALSE(reg.CallPath("Canvas/HUD#Mover"));
}

}  // namespace
}  // namespace bb
