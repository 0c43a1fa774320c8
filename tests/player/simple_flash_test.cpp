// The damage flash: red for flashTime, then the colour of the first frame, even when flashes
// overlap.
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/render/mesh_renderer.h"
#include "player/simple_flash.h"

namespace {

TEST(SimpleFlashTest, FlashesRedThenEndsOnTheFirstFramesColour) {
    bb::Runtime rt;
    bb::GameObject* go = bb::ActiveScene().CreateGameObject("Hen");
    auto* mesh = go->AddComponent<bb::MeshRenderer>();
    const bb::Color brown{0.5f, 0.3f, 0.1f, 1.f};
    mesh->SetColor(brown);
    auto* flash = go->AddComponent<SimpleFlash>();
    rt.Tick(0.02f);
    ASSERT_EQ(flash->objMesh.get(), mesh);
    EXPECT_EQ(flash->origColour, brown);

    const bb::Color red{1.f, 0.f, 0.f, 1.f};
    flash->StartFlash();
    EXPECT_EQ(mesh->color(), red);
    for (int i = 0; i < 15; ++i) rt.Tick(0.02f);
    flash->StartFlash();  // a second flash while the first still runs
    for (int i = 0; i < 12; ++i) rt.Tick(0.02f);
    EXPECT_EQ(mesh->color(), brown) << "the first flash ended at 0.5 s";
    EXPECT_EQ(flash->origColour, brown);
    for (int i = 0; i < 20; ++i) rt.Tick(0.02f);
    EXPECT_EQ(mesh->color(), brown);
}

}  // namespace
