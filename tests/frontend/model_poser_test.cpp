// Poses from animator states: which parts each state moves, easing, the pause, missing parts,
// and the posers the shipped character templates carry.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/game_types.h"
#include "frontend/model_poser.h"
#include "platform/animation/animator.h"
#include "platform/content/asset_database.h"
#include "platform/content/template.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/model.h"
#include "platform/render/model_renderer.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// A part's pivot in model space, parents applied, as the renderer places it.
bb::Matrix4 PivotOf(const bb::ModelRenderer& r, int i) {
    const bb::ModelRenderer::PartPose& p = r.part(i);
    // The part's own scale is left out, so a squashed part turns and places its children as if it
    // were full size, and the direction measures read rotation only.
    const bb::Matrix4 own =
        glm::translate(bb::Matrix4(1.f), p.position) * glm::mat4_cast(bb::Euler(p.rotation));
    const int parent = r.model()->parts[i].parent;
    // Parent matrices go on the left, so a child's offset is turned by the parents above it: a leg
    // on a body lying face down is read lying too. A negative parent index ends the recursion at a
    // root part.
    return parent >= 0 ? PivotOf(r, parent) * own : own;
}

enum class Measure {
    UpY,     // how upright the part stands (1 up, 0 lying, −1 upside down)
    FrontY,  // where its front faces: 1 up at the sky, −1 down at the ground
    LimbZ,   // where a hanging limb points: > 0 forward, < 0 back
    Height,  // its pivot's height
    ScaleX,  // its own width
};

// Reduces a part's pose to one number that a test can compare with a range. A name the model lacks
// fails the test and reads as 0.
float Read(const bb::ModelRenderer& r, const char* part, Measure m) {
    const int i = r.PartIndex(part);
    EXPECT_GE(i, 0) << part;
    // EXPECT_GE lets the function run on, so this return keeps index -1 from reaching the part
    // lookup.
    if (i < 0)
        return 0.f;
    const bb::Matrix4 at = PivotOf(r, i);
    switch (m) {
        case Measure::UpY:
            // With w = 0 the vector is a direction: the matrix turns it but its translation drops
            // out.
            return glm::normalize(bb::Vector3(at * glm::vec4(0, 1, 0, 0))).y;
        case Measure::FrontY:
            return glm::normalize(bb::Vector3(at * glm::vec4(0, 0, 1, 0))).y;
        case Measure::LimbZ:
            // A limb hangs along its own -Y. Turned 30 degrees about X, that axis has z = -sin 30
            // = -0.5, so a positive turn about X reads as back and a negative one as forward.
            return glm::normalize(bb::Vector3(at * glm::vec4(0, -1, 0, 0))).z;
        case Measure::Height:
            // Column 3 of a glm matrix holds the translation, which is the pivot in model space.
            return at[3].y;
        case Measure::ScaleX:
            // Taken straight from the pose because PivotOf carries no scale; a scaled parent does
            // not show here.
            return r.part(i).scale.x;
    }
    return 0.f;
}

// One model with a bare animator (any state name plays) and a poser.
class PoserTest : public ::testing::Test {
protected:
    bb::Runtime rt;
    // These four pointers belong to the object of the latest Make call and are all replaced
    // together, so a test must not keep copies across a second Make.
    bb::GameObject* go = nullptr;
    bb::Animator* animator = nullptr;
    bb::ModelRenderer* renderer = nullptr;
    ModelPoser* poser = nullptr;

    void SetUp() override {
        bb::ModelLibrary::SetDirectory(std::string(BB_SOURCE_DIR) + "/content/models");
        // The time scale is static and outlives the fixture's runtime, so it is reset on both
        // sides of a test; a paused test would otherwise freeze the next one.
        bb::Time::SetTimeScale(1.f);
    }
    void TearDown() override { bb::Time::SetTimeScale(1.f); }

    // Builds a fresh object and hands it back through the fixture's fields, since ASSERT_TRUE
    // needs a function that returns void. The previous object goes first, so one posed model
    // exists at a time.
    void Make(const std::string& rig, const std::string& model) {
        if (go)
            rt.DestroyImmediate(go);
        go = bb::ActiveScene().CreateGameObject("Model");
        animator = go->AddComponent<bb::Animator>();
        renderer = go->AddComponent<bb::ModelRenderer>();
        // An empty name leaves the renderer without a model, for tests that supply a hand-built
        // one or want none at all.
        if (!model.empty()) {
            ASSERT_TRUE(renderer->SetModel(model));
        }
        poser = go->AddComponent<ModelPoser>();
        poser->rig = rig;
    }
    // Holds the animator at a state and time and lets one frame pose it.
    void PoseAt(const std::string& state, float t) {
        // At speed 0 the tick below does not move the state on, so the pose is read at exactly t.
        // The speed stays 0 afterwards; a test that wants motion has to set it back to 1.
        animator->speed = 0.f;
        animator->Play(state, t);
        // One frame also means only 1/60 s of easing: unless blendTime is 0, the pose read after
        // this call is still close to the one before.
        rt.Tick(kFrame);
    }
};

TEST_F(PoserTest, EachStateMovesTheRightParts) {
    struct Case {
        const char* rig;
        const char* model;
        const char* state;
        float t;
        const char* part;
        Measure measure;
        // Both bounds are inclusive. Where a pose should reach exactly 1 or -1 the range goes
        // slightly past it, to allow for rounding.
        float lo, hi;
        const char* what;
    };
    // Run and Walk are sampled at 0.25 and 0.75, half a cycle apart, where the swing is at
    // opposite ends. The farmer's left leg must read -1 to -0.4 at the first and 0.3 to 1 at the
    // second, so a frozen or mirrored cycle fails one of the two rows.
    const Case cases[] = {
        {"farmer", "farmer", "Idle", 0.f, "body", Measure::UpY, 0.999f, 1.001f, "stands"},
        {"farmer", "farmer", "Run", 0.25f, "legL", Measure::LimbZ, -1.f, -0.4f, "left foot back"},
        {"farmer", "farmer", "Run", 0.25f, "legR", Measure::LimbZ, 0.3f, 1.f, "right forward"},
        {"farmer", "farmer", "Run", 0.75f, "legL", Measure::LimbZ, 0.3f, 1.f, "and swapped"},
        {"farmer", "farmer", "Run", 0.25f, "armL", Measure::LimbZ, 0.6f, 1.f, "against the leg"},
        {"farmer", "farmer", "Run", 0.75f, "armL", Measure::LimbZ, -0.25f, 0.35f, "swung back"},
        {"farmer", "farmer", "Hide", 0.f, "torso", Measure::ScaleX, 0.f, 0.8f, "smaller"},
        {"farmer", "farmer", "Hide", 0.f, "head", Measure::Height, 0.f, 1.f, "crouched"},
        {"farmer", "farmer", "Fall", 0.f, "body", Measure::UpY, 0.99f, 1.01f, "still up"},
        {"farmer", "farmer", "Fall", 1.f, "body", Measure::FrontY, -1.01f, -0.95f, "face down"},
        {"farmer", "farmer", "Down", 0.5f, "body", Measure::FrontY, -1.01f, -0.95f, "stays"},
        {"farmer", "farmer", "WakeUp", 0.5f, "body", Measure::UpY, 0.2f, 0.9f, "getting up"},
        {"farmer", "farmer", "WakeUp", 1.f, "body", Measure::UpY, 0.99f, 1.01f, "up"},
        {"farmer", "farmer", "Dead", 1.f, "body", Measure::FrontY, 0.95f, 1.01f, "on his back"},
        {"farmer", "farmer", "Dead", 1.f, "body", Measure::Height, 0.2f, 0.5f, "lifted clear"},
        {"farmer", "farmer", "Revived", 0.2f, "body", Measure::UpY, 0.f, 0.9f, "rising"},
        {"farmer", "farmer", "Revived", 1.f, "body", Measure::UpY, 0.99f, 1.01f, "back up"},
        {"hen", "hen", "Walk", 0.25f, "legL", Measure::LimbZ, -1.f, -0.3f, "left leg back"},
        {"hen", "hen", "Walk", 0.75f, "legL", Measure::LimbZ, 0.3f, 1.f, "and forward"},
        {"hen", "hen", "Run", 0.f, "body", Measure::FrontY, -0.5f, -0.15f, "leans in"},
        {"hen", "hen", "Peck", 0.5f, "head", Measure::FrontY, -1.f, -0.7f, "head down"},
        {"hen", "hen", "Peck", 0.5f, "wingL", Measure::UpY, -1.f, 0.7f, "wings out"},
        {"hen", "hen", "Peck", 0.f, "head", Measure::FrontY, -0.01f, 0.01f, "starts level"},
        {"hen", "hen", "Dizzy", 0.3f, "body", Measure::UpY, -0.2f, 0.6f, "knocked over"},
        {"chick", "chick", "Walk", 0.5f, "body", Measure::Height, -0.01f, 0.02f, "on the ground"},
        {"chick", "chick", "Run", 0.5f, "body", Measure::Height, 0.1f, 0.2f, "mid hop"},
        {"chick", "chick", "Run", 1.f, "body", Measure::Height, -0.01f, 0.01f, "landed"},
        {"fox", "fox", "Run", 0.25f, "legFL", Measure::LimbZ, -1.f, -0.4f, "front legs back"},
        {"fox", "fox", "Run", 0.25f, "legBL", Measure::LimbZ, 0.4f, 1.f, "hind forward"},
        {"fox", "fox", "Run", 0.75f, "legFL", Measure::LimbZ, 0.4f, 1.f, "then forward"},
        {"spikes", "spike_trap", "spike idle", 0.f, "spikes", Measure::Height, -0.3f, -0.2f,
         "down"},
        {"spikes", "spike_trap", "rising", 1.f, "spikes", Measure::Height, 0.09f, 0.11f, "up"},
        {"spikes", "spike_trap", "falling", 0.5f, "spikes", Measure::Height, -0.2f, 0.05f, "going"},
        {"spikes", "spike_trap", "falling", 1.f, "spikes", Measure::Height, -0.3f, -0.2f, "down"},
    };
    for (const Case& c : cases) {
        Make(c.rig, c.model);
        // Without this the single frame in PoseAt would show a pose barely eased away from rest,
        // and the ranges describe finished poses.
        poser->blendTime = 0.f;
        PoseAt(c.state, c.t);
        const float v = Read(*renderer, c.part, c.measure);
        // A failing row is reported with its rig, state and value, and the remaining rows still
        // run.
        EXPECT_TRUE(v >= c.lo && v <= c.hi) << c.rig << " " << c.state << " at " << c.t << ": "
                                            << c.part << " " << v << " (" << c.what << ")";
    }
}

TEST_F(PoserTest, AStateOfNoKnownPoseStandsAtRestAndLeavesColoursAlone) {
    Make("hen", "hen");
    // Colour and visibility are changed before the first pose, so a poser that wrote whole parts
    // back from the model would undo them and fail the last two checks.
    renderer->SetPartColor("wingL", bb::Color{0.1f, 0.2f, 0.3f, 1.f});
    renderer->SetPartVisible("tail", false);
    // Moves the parts off their rest pose first; otherwise the return to rest would pass without
    // anything having happened.
    PoseAt("Run", 0.3f);
    PoseAt("Sleep", 0.3f);  // eases back to rest
    // The blend time is left at its default here, and this one long frame has to cover what
    // remains of the ease.
    rt.Tick(0.5f);
    const bb::Model& m = *renderer->model();
    for (int i = 0; i < renderer->partCount(); ++i) {
        EXPECT_NEAR(glm::distance(renderer->part(i).position, m.parts[i].position), 0.f, 1e-5f);
        EXPECT_NEAR(glm::distance(renderer->part(i).scale, m.parts[i].scale), 0.f, 1e-5f);
        // Rotations are compared as an angle between quaternions, because different Euler triples
        // can describe the same turn.
        EXPECT_LT(bb::Angle(bb::Euler(renderer->part(i).rotation), bb::Euler(m.parts[i].rotation)),
                  0.01f)
            << m.parts[i].name;
    }
    EXPECT_FLOAT_EQ(renderer->part(renderer->PartIndex("wingL")).color.g, 0.2f);
    EXPECT_FALSE(renderer->part(renderer->PartIndex("tail")).visible);
}

TEST_F(PoserTest, ANewStateIsEasedIntoOverGameTimeAndThePauseHoldsThePose) {
    Make("farmer", "farmer");
    // 0.2 s is 12 frames at 60 per second, so the first frame into Dead covers only a small share
    // of the way, which is what the 0.01 to 0.5 bounds below check.
    poser->blendTime = 0.2f;
    PoseAt("Idle", 0.f);
    PoseAt("Dead", 1.f);
    const float first = Read(*renderer, "body", Measure::FrontY);
    EXPECT_GT(first, 0.01f) << "on the way down";
    EXPECT_LT(first, 0.5f) << "not at once";
    // 15 frames are 0.25 s, longer than the whole ease.
    for (int i = 0; i < 15; ++i) rt.Tick(kFrame);
    EXPECT_GT(Read(*renderer, "body", Measure::FrontY), 0.95f) << "lying after the ease";

    // Running on, then paused: the legs hold still, and the next state waits too.
    animator->speed = 1.f;
    animator->Play("Run", 0.1f);
    // 20 frames are about 0.33 s, so the ease into Run is over and the value held next comes from
    // the moving cycle itself.
    for (int i = 0; i < 20; ++i) rt.Tick(kFrame);
    bb::Time::SetTimeScale(0.f);
    const float held = Read(*renderer, "legL", Measure::LimbZ);
    for (int i = 0; i < 10; ++i) rt.Tick(kFrame);
    EXPECT_FLOAT_EQ(Read(*renderer, "legL", Measure::LimbZ), held);
    // The state changes while game time stands still. A finished Dead pose reads at least 0.95, so
    // staying under 0.3 shows that the ease did not advance.
    animator->Play("Dead", 1.f);
    for (int i = 0; i < 10; ++i) rt.Tick(kFrame);
    EXPECT_LT(Read(*renderer, "body", Measure::FrontY), 0.3f) << "no ease while paused";
    bb::Time::SetTimeScale(1.f);
    // With time running again the waiting ease completes within these 0.25 s, without another Play
    // call.
    for (int i = 0; i < 15; ++i) rt.Tick(kFrame);
    EXPECT_GT(Read(*renderer, "body", Measure::FrontY), 0.95f);
}

TEST_F(PoserTest, PartsTheModelLacksAreSkipped) {
    // A farmer cut down to a body, one leg and an unnamed block.
    auto model = std::make_shared<bb::Model>();
    model->name = "stub";
    bb::ModelPart body;
    body.name = "body";
    body.drawn = false;
    bb::ModelPart leg;
    leg.name = "legL";
    leg.position = {-0.12f, 0.23f, 0.f};
    // Parents are indexes into the parts list, so body has to come first in it.
    leg.parent = 0;
    bb::ModelPart block;
    block.position = {0.f, 0.7f, 0.f};
    // A turn other than zero, so that a poser resetting the unnamed block would be noticed.
    block.rotation = {0.f, 30.f, 0.f};
    block.parent = 0;
    model->parts = {body, leg, block};
    Make("farmer", "");
    // The model arrives after the poser was added, so the poser has to find its parts later than
    // at its own creation.
    renderer->SetModel(model);

    poser->blendTime = 0.f;
    PoseAt("Run", 0.25f);
    EXPECT_LT(Read(*renderer, "legL", Measure::LimbZ), -0.4f) << "the leg it has still runs";
    PoseAt("Dead", 1.f);
    EXPECT_GT(Read(*renderer, "body", Measure::FrontY), 0.95f);
    // Part 2 is the block. Its pose is relative to its parent, so it stays equal to the model's
    // values even though the body it hangs on has fallen over.
    EXPECT_EQ(renderer->part(2).rotation, block.rotation) << "an unbound part keeps its turn";
    EXPECT_EQ(renderer->part(2).position, block.position);

    // A model of none of the rig's parts, and a model swapped in at run time.
    renderer->SetModel("coin");
    // The same poser carries on with a model of other parts; indexes kept from the farmer stub
    // would move the wrong ones, so each position must equal the coin's own.
    PoseAt("Run", 0.25f);
    const bb::Model& coin = *renderer->model();
    for (int i = 0; i < renderer->partCount(); ++i)
        EXPECT_EQ(renderer->part(i).position, coin.parts[i].position);
    // Going back to a model that fits checks that the poser binds again after having found
    // nothing.
    renderer->SetModel("farmer");
    PoseAt("Run", 0.25f);
    EXPECT_LT(Read(*renderer, "legL", Measure::LimbZ), -0.4f);
}

TEST_F(PoserTest, AnUnknownRigIsReportedOnceAndPosesNothing) {
    // The capture starts before the poser exists, so the warning is counted whether it comes at
    // creation or at the first pose.
    bb::LogCapture log;
    Make("scarecrow", "farmer");
    PoseAt("Run", 0.25f);
    // A second state and a second frame give the poser a chance to repeat the warning.
    PoseAt("Dead", 1.f);
    int warnings = 0;
    for (const bb::LogLine& line : log.Lines())
        warnings += line.text.find("no rig 'scarecrow'") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // Dead would have laid the body on its back and brought this value near 0; 1 means it was
    // never posed.
    EXPECT_NEAR(Read(*renderer, "body", Measure::UpY), 1.f, 1e-5f);
    // Without a model nothing is posed and nothing breaks.
    Make("farmer", "");
    // There is nothing to measure here; the check is that the frame completes.
    PoseAt("Run", 0.25f);
}

// Loads each template from the content directory, so a rig name or reference missing from the
// shipped data fails here even when the poser itself works.
TEST_F(PoserTest, TheShippedCharactersCarryTheirRigs) {
    bb::TypeRegistry registry;
    RegisterAllTypes(registry);
    bb::AssetDatabase db(std::filesystem::path(BB_SOURCE_DIR) / "content", registry);
    struct Case {
        const char* templ;
        const char* rig;
    };
    for (Case c : {Case{"player", "farmer"}, Case{"hen", "hen"}, Case{"chick", "chick"},
                   Case{"fox", "fox"}, Case{"spike_trap", "spikes"}}) {
        bb::Result<bb::Template*> t = db.LoadTemplate(c.templ);
        ASSERT_TRUE(t) << t.error();
        // The offset is in x and z only. The root stays at height 0, which the spike trap's height
        // checks depend on.
        bb::GameObject* root = t.value()->Instantiate({3, 0, 3}, bb::Identity());
        // Heights and the first pose are read after one frame, once the components have run.
        rt.Tick(kFrame);
        // The search includes children, so the poser need not sit on the template's root.
        ModelPoser* p = root->GetComponentInChildren<ModelPoser>();
        ASSERT_NE(p, nullptr) << c.templ;
        EXPECT_EQ(p->rig, c.rig);
        ASSERT_TRUE(p->model && p->model->model()) << c.templ;
        ASSERT_TRUE(p->animator && p->animator->controller) << c.templ;
        if (std::string(c.templ) == "spike_trap") {
            // The spikes' body drops far below the ground while down; the plate stays on it.
            EXPECT_LT(p->animator->transform()->position().y, -2.f);
            EXPECT_NEAR(p->transform()->position().y, 0.f, 1e-4f);
            EXPECT_LT(Read(*p->model, "spikes", Measure::Height), -0.2f);
        } else {
            // Apart from the spike trap, the animator and the poser share one object; the trap
            // keeps them apart so that its plate does not sink with the animated body.
            EXPECT_EQ(p->animator->gameObject(), p->gameObject()) << c.templ;
        }
        // Removed before the next template is loaded, so that characters do not meet in one scene.
        rt.DestroyImmediate(root);
    }
}

}  // namespace
