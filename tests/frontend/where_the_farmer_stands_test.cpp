// Where the farmer stands, as the player sees it: the ring under him is the reach of his suction
// (an egg inside it is taken, one just outside is not), he fades while he stands in front of an
// egg so it stays in sight, and standing on the portal's pad wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "frontend/cover_fade.h"
#include "platform/core/transform.h"
#include "platform/render/bitmap.h"
#include "platform/render/camera.h"
#include "platform/render/model_renderer.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "support/play_scene.h"

namespace {

struct Field {
    PlayScene scene{0};
    bb::Vector3 at;  // where the farmer is put, on open ground

    Field() {
        scene.Run(0.2f);  // the screen's fade-in
        bb::FindGameObject("Canvas/StartPanel/StartButton")->GetComponent<bb::Button>()->Click();
        scene.Run(0.3f);
        at = scene.player().transform()->position();
        // Every egg out of the way, far off in a corner of the field.
        for (bb::GameObject* egg : bb::Runtime::Current().scenes().FindGameObjectsWithTag("coin"))
            egg->transform()->SetPosition(at + bb::Vector3{-6.f, 0.f, -3.f});
    }
    bb::GameObject* Egg() {
        return bb::Runtime::Current().scenes().FindGameObjectsWithTag("coin").front();
    }
    // The farmer stands still at `at`, one egg at `offset` from him.
    void Place(const bb::Vector3& offset) {
        scene.Joystick(0.f, 0.f);
        scene.player().transform()->SetPosition(at);
        Egg()->transform()->SetPosition(at + offset);
        scene.Run(0.3f);
    }
    // The pixel of a 540 × 960 capture where a world point is drawn.
    static bb::Color PixelOf(const bb::Bitmap& image, const bb::Vector3& world) {
        const bb::Vector3 v = bb::Camera::main()->WorldToViewportPoint(world);
        return image.PixelAt(static_cast<int>(v.x * image.width),
                             static_cast<int>(v.y * image.height));
    }
};

float Lowest(const bb::Color& c) {
    return std::min({c.r, c.g, c.b});
}

TEST(WhereTheFarmerStandsTest, AnEggInsideTheRingIsTakenAndOneJustOutsideIsNot) {
    struct Case {
        float distance;
        bool taken;
    };
    for (const Case c : {Case{0.85f, true}, Case{1.2f, false}}) {
        for (const bb::Vector3 dir : {bb::Vector3{1.f, 0.f, 0.f}, bb::Vector3{0.f, 0.f, 1.f}}) {
            Field f;
            SCOPED_TRACE(testing::Message() << c.distance << " along " << dir.x << "," << dir.z);
            f.Place(dir * c.distance + bb::Vector3{0.f, 0.5f, 0.f});
            f.scene.Run(1.f);
            EXPECT_EQ(f.scene.player().counter, c.taken ? 1 : 0);
        }
    }
}

TEST(WhereTheFarmerStandsTest, TheRingShowsOnTheGroundAndTheFarmerFadesInFrontOfAnEgg) {
    Field f;
    // Behind him as the camera looks, out of reach: his body hides it unless he fades.
    const bb::Vector3 behind{0.f, 0.5f, 1.5f};
    f.Place(behind);
    ASSERT_EQ(f.scene.player().counter, 0);
    CoverFade* fade = f.scene.player().gameObject()->GetComponent<CoverFade>();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->Covering());
    EXPECT_LT(fade->model->alpha(), 0.5f);
    bb::RenderSystem render;
    std::string skip;
    const bb::Bitmap faded = render.Capture(540, 960, &skip);
    if (faded.empty())
        GTEST_SKIP() << "no offscreen context: " << skip;
    const bb::Vector3 egg = f.at + behind;
    // The marker's rim in front of his feet, yellow on the grass beside it.
    const bb::Color rim = Field::PixelOf(faded, f.at + bb::Vector3{0.f, 0.05f, -0.9f});
    const bb::Color grass = Field::PixelOf(faded, f.at + bb::Vector3{0.f, 0.f, -1.8f});
    EXPECT_GT(rim.r, 0.8f) << rim.r << " " << rim.g << " " << rim.b;
    EXPECT_GT(rim.r, grass.r + 0.25f) << "grass " << grass.r << " " << grass.g << " " << grass.b;

    // Without the fade, the same frame shows the farmer where the egg is.
    fade->SetEnabled(false);
    f.scene.player()
        .gameObject()
        ->transform()
        ->Find("Model")
        ->gameObject()
        ->GetComponent<bb::ModelRenderer>()
        ->SetAlpha(1.f);
    const bb::Bitmap hidden = render.Capture(540, 960, &skip);
    if (const char* dir = std::getenv("BB_TEST_SHOTS")) {
        bb::WritePng(faded, std::string(dir) + "/faded.png");
        bb::WritePng(hidden, std::string(dir) + "/hidden.png");
    }
    const bb::Color seen = Field::PixelOf(faded, egg), covered = Field::PixelOf(hidden, egg);
    EXPECT_GT(Lowest(seen), Lowest(covered) + 0.15f)
        << "egg through the farmer " << seen.r << " " << seen.g << " " << seen.b
        << ", farmer alone " << covered.r << " " << covered.g << " " << covered.b;

    // Moved off to the side, nothing is behind him: he is drawn whole again.
    fade->SetEnabled(true);
    f.Place(bb::Vector3{-3.f, 0.5f, -3.f});
    EXPECT_FALSE(fade->Covering());
}

TEST(WhereTheFarmerStandsTest, StandingAnywhereOnThePortalsPadWins) {
    for (const bb::Vector3 corner :
         {bb::Vector3{0.85f, 0.f, 0.85f}, bb::Vector3{-0.85f, 0.f, -0.85f}}) {
        Field f;
        bb::GameObject* portal = f.scene.gm().portal.get();
        ASSERT_NE(portal, nullptr);
        // Opened as the full quota opens it (without the camera's look at it).
        portal->SetActive(true);
        portal->transform()->Find("Gate")->gameObject()->SetActive(true);
        f.scene.player().transform()->SetPosition(portal->transform()->position() + corner);
        f.scene.Run(0.3f);
        EXPECT_TRUE(f.scene.gm().gameWon) << corner.x << "," << corner.z;
    }
}

}  // namespace
