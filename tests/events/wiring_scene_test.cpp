// The wiring demo scene from content/: a button raises a channel whose listener updates a text.
#include <gtest/gtest.h>

#include <filesystem>

#include "events/event_types.h"
#include "events/game_event.h"
#include "platform/content/asset_database.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_types.h"

namespace {

class WiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        bb::RegisterCoreTypes(reg);
        bb::RegisterContentTypes(reg);
        bb::RegisterUiTypes(reg);
        RegisterEventTypes(reg);
    }
    // Members are built in declaration order, so reg must stay above db, which takes it in its
    // constructor. The registry is still empty then; SetUp fills it before a test body loads
    // anything.
    bb::TypeRegistry reg;
    bb::AssetDatabase db{std::filesystem::path(BB_SOURCE_DIR) / "content", reg};
    bb::Runtime rt;
};

TEST_F(WiringTest, ButtonClickRaisesTheChannelWhoseListenerWritesTheText) {
    bb::Result<> listed = db.RegisterScenes(rt.scenes());
    ASSERT_TRUE(listed) << listed.error();
    ASSERT_TRUE(rt.scenes().LoadScene("WiringDemo"));
    rt.Tick(1.f / 60.f);
    bb::Scene& scene = bb::ActiveScene();
    // This stops the test before the Find results below are dereferenced.
    ASSERT_GT(scene.objectCount(), 0) << "the scene failed to build";
    auto* button = scene.Find("Canvas/StartButton")->GetComponent<bb::Button>();
    auto* status = scene.Find("Canvas/Status")->GetComponent<bb::Text>();
    ASSERT_TRUE(button && status);
    EXPECT_EQ(status->text, "Press start");

    auto start = db.Load<GameEvent>("events/OnGameStart");
    ASSERT_TRUE(start);
    int raised = 0;
    // A second listener, added beside the scene's own, counts the raises. A count of 1 after the
    // click shows that the button raises the same GameEvent object that db.Load returned.
    start.value()->OnRaise.AddListener([&] { ++raised; });
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(status->text, "The game has started");
    EXPECT_FALSE(button->gameObject()->activeSelf()) << "the listener's private response hid it";
    // The lambda refers to the local raised, while db, a fixture member, outlives this body, so
    // the listener is dropped before the local goes.
    start.value()->OnRaise.RemoveAllListeners();
}

TEST_F(WiringTest, EveryChannelAssetLoadsAsItsChannelClass) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(db.root() / "assets" / "events")) {
        std::string name = entry.path().stem().string();
        bb::Result<bb::DataAsset*> asset = db.LoadAsset("events/" + name);
        ASSERT_TRUE(asset) << asset.error();
        // OnLiquidFill is the one channel expected to be a FloatEvent; another float channel would
        // need its own case here, and a new file in the folder also changes the count below.
        if (name == "OnLiquidFill")
            EXPECT_NE(dynamic_cast<FloatEvent*>(asset.value()), nullptr) << name;
        else
            EXPECT_NE(dynamic_cast<GameEvent*>(asset.value()), nullptr) << name;
        ++count;
    }
    EXPECT_EQ(count, 54);
}

}  // namespace
