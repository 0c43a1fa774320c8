// One finger out of a multi-touch surface: the first down is finger 0 until it lifts; where a
// point on the page lands on the drawable.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/runtime.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/primary_touch.h"

namespace bb {
namespace {

class PrimaryTouchTest : public ::testing::Test {
protected:
    PrimaryTouchTest() {
        rt.AddSystem(&input);
        touch.SetFeed(&input.feed());
    }
    ~PrimaryTouchTest() override { rt.RemoveSystem(&input); }
    // One frame: what the game sees, e.g. "0:Began@10,20 ".
    std::string Frame() {
        rt.Tick(0.02f);
        std::string s;
        for (const Touch& t : Input::touches())
            s += std::to_string(t.fingerId) + ":" + std::string(TouchPhaseName(t.phase)) + "@" +
                 std::to_string(static_cast<int>(t.position.x)) + "," +
                 std::to_string(static_cast<int>(t.position.y)) + " ";
        return s;
    }
    InputSystem input;
    Runtime rt;
    PrimaryTouch touch;
};

TEST_F(PrimaryTouchTest, SecondFingerIsIgnoredUntilTheFirstLifts) {
    touch.Down(7, {10.f, 20.f});
    EXPECT_EQ(Frame(), "0:Began@10,20 ");
    touch.Down(9, {300.f, 400.f});  // a second thumb lands: nothing new
    touch.Move(9, {310.f, 410.f});
    touch.Move(7, {15.f, 25.f});
    EXPECT_EQ(Frame(), "0:Moved@15,25 ");
    touch.Up(9, {310.f, 410.f});  // the ignored finger lifting does not end finger 0
    EXPECT_EQ(Frame(), "0:Stationary@15,25 ");
    touch.Up(7, {15.f, 25.f});
    EXPECT_EQ(Frame(), "0:Ended@15,25 ");
    EXPECT_EQ(Frame(), "");
    // Still down when the first lifted, the other finger is not picked up mid-drag...
    touch.Move(9, {320.f, 420.f});
    EXPECT_EQ(Frame(), "");
    EXPECT_FALSE(touch.following());
    // ...but the next finger to go down is followed.
    touch.Down(11, {50.f, 60.f});
    EXPECT_EQ(Frame(), "0:Began@50,60 ");
}

TEST_F(PrimaryTouchTest, CancellingEndsOnlyTheFollowedFinger) {
    touch.Down(1, {5.f, 5.f});
    touch.Down(2, {9.f, 9.f});
    Frame();
    touch.Cancel(2);
    EXPECT_EQ(Frame(), "0:Stationary@5,5 ");
    touch.CancelAll();  // the page was hidden
    EXPECT_EQ(Frame().rfind("0:Canceled", 0), 0u);
    EXPECT_FALSE(touch.following());
    touch.CancelAll();  // nothing held: nothing happens
    EXPECT_EQ(Frame(), "");
}

TEST(LayoutToDrawableTest, ScalesByThePixelRatioAndFlipsY) {
    struct Case {
        Vector2 point, layout, drawable, expected;
    };
    const Case cases[] = {
        {{0.f, 0.f}, {393.f, 851.f}, {1081.f, 2340.f}, {0.f, 2340.f}},  // top-left
        {{393.f, 851.f}, {393.f, 851.f}, {1081.f, 2340.f}, {1081.f, 0.f}},
        {{100.f, 200.f}, {400.f, 800.f}, {800.f, 1600.f}, {200.f, 1200.f}},  // ratio 2
        {{100.f, 200.f}, {400.f, 800.f}, {400.f, 800.f}, {100.f, 600.f}},    // ratio 1
        {{10.f, 10.f}, {0.f, 0.f}, {100.f, 100.f}, {10.f, 90.f}},  // no layout yet: unscaled
    };
    for (const Case& c : cases) {
        const Vector2 got = LayoutToDrawable(c.point, c.layout, c.drawable);
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f) << c.point.x << "," << c.point.y;
    }
}

}  // namespace
}  // namespace bb
