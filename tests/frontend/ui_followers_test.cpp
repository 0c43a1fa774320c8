// Labels that follow world objects on screen: the world-space label and the floating text.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/game_types.h"
#include "frontend/ui_followers.h"
#include "platform/content/template.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

// Checks that screen labels copied from a template land where the camera sees their world object.
// The fixture builds a tagged camera, a canvas and a label template; each test attaches a follower
// component, ticks once so that it makes and places its copy, and compares the copy's screen
// position with the camera's own projection. Objects with a follower are mostly created inactive
// and activated after the template is set, so the component starts with its fields filled in.
constexpr float kFrame = 1.f / 60.f;

class UiFollowersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The types are registered before the template is built or copied.
        RegisterAllTypes(bb::TypeRegistry::Global());
        // A fixed size keeps the projected pixel positions the same on every run.
        bb::Screen::SetSize(540, 960);
        bb::Scene& s = rt.scenes().activeScene();
        bb::GameObject* cam = s.CreateGameObject("Camera");
        // WorldSpaceUI is handed no camera in these tests, unlike FloatUI, which gets one through
        // mainCam.
        cam->SetTag("MainCamera");
        // Looks down at the origin at 45 degrees, so a move along x or z shifts the point on
        // screen.
        cam->transform()->SetPosition({0.f, 10.f, -10.f});
        cam->transform()->LookAt({0.f, 0.f, 0.f});
        camera = cam->AddComponent<bb::Camera>();
        canvas = s.CreateGameObject("Canvas");
        canvas->AddComponent<bb::RectTransform>();
        canvas->AddComponent<bb::Canvas>();
        // The label: a small text rectangle.
        bb::GameObject* root = label.prototypes().CreateGameObject("Label", nullptr, false);
        root->AddComponent<bb::RectTransform>()->sizeDelta = {80.f, 30.f};
        // The text is looked for on the copy, to show that it came from this template.
        root->AddComponent<bb::Text>()->text = "+1";
        label.SetRoot(root);
    }

    // The label's pivot should sit on the camera's view of the target.
    void ExpectOver(const bb::GameObject& shown, const bb::GameObject& target) {
        // The projected point is three-dimensional; only x and y are compared, to half a pixel.
        const bb::Vector3 want = camera->WorldToScreenPoint(target.transform()->position());
        const bb::Vector2 got = shown.GetComponent<bb::RectTransform>()->screenPosition();
        EXPECT_NEAR(got.x, want.x, 0.5f);
        EXPECT_NEAR(got.y, want.y, 0.5f);
    }

    // Declared first, so the runtime outlives the label template and is there when the scene
    // objects are built.
    bb::Runtime rt;
    bb::Camera* camera = nullptr;
    bb::GameObject* canvas = nullptr;
    bb::Template label;
};

TEST_F(UiFollowersTest, WorldSpaceLabelFollowsItsObjectAndShowsAndHidesWithIt) {
    bb::GameObject* hen = rt.scenes().activeScene().CreateGameObject("Hen", nullptr, false);
    hen->transform()->SetPosition({-3.f, 0.f, 2.f});
    auto* follow = hen->AddComponent<WorldSpaceUI>();
    follow->UiObject = &label;
    bb::Scene::Activate(*hen);
    rt.Tick(kFrame);
    // ASSERT, because the lines below dereference the label.
    ASSERT_TRUE(follow->obj);
    EXPECT_EQ(follow->obj->transform()->parent(), canvas->transform()) << "made on the canvas";
    ExpectOver(*follow->obj, *hen);

    // One frame after the move is enough for the label to catch up.
    hen->transform()->SetPosition({4.f, 0.f, -1.f});
    rt.Tick(kFrame);
    ExpectOver(*follow->obj, *hen);

    // No tick follows, so the label has to hide and show within the SetActive calls themselves.
    hen->SetActive(false);
    EXPECT_FALSE(follow->obj->activeSelf()) << "the label hides with its object";
    hen->SetActive(true);
    EXPECT_TRUE(follow->obj->activeSelf());

    // A label that is not tied to its object's activity stays up.
    follow->targetActive = false;
    hen->SetActive(false);
    EXPECT_TRUE(follow->obj->activeSelf());
}

TEST_F(UiFollowersTest, FloatingTextFollowsAsItsCameraSeesAndWaitsForOne) {
    bb::GameObject* coin = rt.scenes().activeScene().CreateGameObject("Coin", nullptr, false);
    coin->transform()->SetPosition({2.f, 1.f, 3.f});
    auto* floating = coin->AddComponent<FloatUI>();
    floating->textObjectTemplate = &label;
    bb::Scene::Activate(*coin);
    rt.Tick(kFrame);
    ASSERT_TRUE(floating->textObj);
    // textObj is the text component of the copy, from which the test reaches the copied object.
    EXPECT_EQ(floating->textObj->text, "+1");
    bb::GameObject& text = *floating->textObj->gameObject();
    // No camera given: the text stays where the template put it.
    const bb::Vector2 unplaced = text.GetComponent<bb::RectTransform>()->screenPosition();
    rt.Tick(kFrame);
    // A second frame without a camera must not move the text.
    EXPECT_EQ(text.GetComponent<bb::RectTransform>()->screenPosition().x, unplaced.x);

    // The camera may arrive after the start: the next frame already uses it.
    floating->mainCam = camera;
    rt.Tick(kFrame);
    ExpectOver(text, *coin);
    coin->transform()->SetPosition({-2.f, 0.f, -2.f});
    rt.Tick(kFrame);
    ExpectOver(text, *coin);
}

TEST_F(UiFollowersTest, NoTemplateOrNoCanvasMakesNoLabel) {
    bb::GameObject* a = rt.scenes().activeScene().CreateGameObject("A");
    auto* world = a->AddComponent<WorldSpaceUI>();
    auto* floating = a->AddComponent<FloatUI>();
    // With a camera in place, the missing template is what keeps the floating text from being
    // made.
    floating->mainCam = camera;
    rt.Tick(kFrame);
    EXPECT_FALSE(world->obj);
    EXPECT_FALSE(floating->textObj);

    bb::Destroy(canvas);
    // Lets the destruction of the canvas take effect before the next object starts.
    rt.Tick(kFrame);
    bb::GameObject* b = rt.scenes().activeScene().CreateGameObject("B", nullptr, false);
    auto* late = b->AddComponent<WorldSpaceUI>();
    // This one has its template, so the missing canvas is the sole difference from the label test
    // above.
    late->UiObject = &label;
    bb::Scene::Activate(*b);
    rt.Tick(kFrame);
    EXPECT_FALSE(late->obj);
}

}  // namespace
