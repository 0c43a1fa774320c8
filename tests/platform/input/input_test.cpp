// Input state: key, mouse and touch edges last exactly one frame; nothing pushed is lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"

namespace bb {
namespace {

// Connects an InputSystem to a Runtime, so that events pushed into the feed show up through the
// static Input calls after a tick. The system is declared before the Runtime and so outlives it,
// and the destructor detaches it while both still exist. The feed reference is bound last because
// it comes from the system.
class InputTest : public ::testing::Test {
protected:
    InputTest() { rt.AddSystem(&input); }
    ~InputTest() override { rt.RemoveSystem(&input); }
    // One frame; returns "held/down/up" of the key as three letters, e.g. "HD-".
    std::string KeyFrame(Key key) {
        // The tick comes first: pushed events become visible to the Input calls only when a frame
        // takes them in.
        rt.Tick(0.02f);
        std::string s;
        s += Input::GetKey(key) ? 'H' : '-';
        s += Input::GetKeyDown(key) ? 'D' : '-';
        s += Input::GetKeyUp(key) ? 'U' : '-';
        return s;
    }
    std::string TouchFrame() {
        rt.Tick(0.02f);
        std::string s;
        // Touches are listed in order, each followed by a space, as in "3:Moved 7:Began "; no
        // touches give an empty string.
        for (const Touch& t : Input::touches())
            s += std::to_string(t.fingerId) + ":" + std::string(TouchPhaseName(t.phase)) + " ";
        return s;
    }
    InputSystem input;
    Runtime rt;
    InputFeed& feed = input.feed();
};

TEST_F(InputTest, KeyEdgesLastExactlyOneFrame) {
    struct Case {
        const char* name;
        std::vector<std::vector<char>> pushes;  // per frame: 'p' press, 'r' release
        std::vector<std::string> expected;      // per frame
    };
    // At most one edge of a key is shown per frame, and the rest wait their turn. Press, release,
    // press in one gap therefore takes three frames: down, up, down. Were they merged, a quick tap
    // would vanish.
    const std::vector<Case> cases = {
        {"held over frames", {{'p'}, {}, {}, {'r'}, {}}, {"HD-", "H--", "H--", "--U", "---"}},
        {"tap between two frames", {{'p', 'r'}, {}, {}}, {"HD-", "--U", "---"}},
        {"repeat presses are one press", {{'p', 'p'}, {'p'}, {'r'}}, {"HD-", "H--", "--U"}},
        {"stray release does nothing", {{'r'}, {}}, {"---", "---"}},
        {"press, release, press in one gap",
         {{'p', 'r', 'p'}, {}, {}, {'r'}},
         {"HD-", "--U", "HD-", "--U"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so a key held by the last case is let go first. One tick
        // shows its release and the second clears that edge.
        input.feed().ReleaseAll();
        rt.Tick(0.02f);
        rt.Tick(0.02f);
        std::vector<std::string> got;
        for (const auto& frame : c.pushes) {
            for (char p : frame)
                (p == 'p' ? feed.PressKey(Key::Space) : feed.ReleaseKey(Key::Space));
            got.push_back(KeyFrame(Key::Space));
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(InputTest, KeysAreIndependentAndNamed) {
    feed.PressKey(Key::A);
    feed.PressKey(Key::UpArrow);
    rt.Tick(0.02f);
    EXPECT_TRUE(Input::GetKeyDown(Key::A));
    EXPECT_TRUE(Input::GetKeyDown(Key::UpArrow));
    EXPECT_FALSE(Input::GetKey(Key::DownArrow));
    EXPECT_TRUE(Input::anyKeyDown());
    // Names are matched without regard to case, and an unknown one gives an empty optional, not a
    // default key.
    EXPECT_EQ(KeyFromName("uparrow"), Key::UpArrow);
    EXPECT_EQ(KeyName(Key::Backspace), "Backspace");
    EXPECT_FALSE(KeyFromName("Hyper").has_value());
}

TEST_F(InputTest, MouseButtonEdgesAndPosition) {
    feed.MouseMove({10.f, 20.f});
    feed.MouseDown(0, {30.f, 40.f});
    rt.Tick(0.02f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // Both mouse events fall into the same frame, and the position of the later one is what
    // remains.
    EXPECT_EQ(Input::mousePosition(), Vector2(30.f, 40.f));
    feed.MouseUp(0, {35.f, 45.f});
    rt.Tick(0.02f);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    rt.Tick(0.02f);
    // The up edge is gone one frame later, just as the down edge was.
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, TouchPhasesFollowTheFinger) {
    feed.TouchDown(3, {100.f, 100.f});
    EXPECT_EQ(TouchFrame(), "3:Began ");
    EXPECT_EQ(TouchFrame(), "3:Stationary ");
    feed.TouchMove(3, {110.f, 90.f});
    feed.TouchDown(7, {500.f, 500.f});
    EXPECT_EQ(TouchFrame(), "3:Moved 7:Began ");
    // GetTouch takes a place in the list, not a finger id: place 0 is finger 3. Its delta is (110
    // - 100, 90 - 100) = (10, -10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10.f, -10.f));
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(110.f, 90.f));
    feed.TouchUp(3, {120.f, 90.f});
    feed.TouchCancel(7);
    EXPECT_EQ(TouchFrame(), "3:Ended 7:Canceled ");
    // A lifted finger stays listed for one frame, so its final position can still be read.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(120.f, 90.f));
    EXPECT_EQ(TouchFrame(), "");
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, QuickTapShowsBeganThenEnded) {
    // Four events in one gap spread over three frames. The move is folded into the first Began,
    // which already shows (6, 5); the lift at (7, 5) waits for the second frame, and the new touch
    // for the third.
    feed.TouchDown(1, {5.f, 5.f});
    feed.TouchMove(1, {6.f, 5.f});
    feed.TouchUp(1, {7.f, 5.f});
    feed.TouchDown(1, {50.f, 50.f});  // the same finger again, before the first tap was seen
    EXPECT_EQ(TouchFrame(), "1:Began ");
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(6.f, 5.f));
    EXPECT_EQ(TouchFrame(), "1:Ended ");
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(7.f, 5.f));
    EXPECT_EQ(TouchFrame(), "1:Began ");
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(50.f, 50.f));
}

TEST_F(InputTest, MalformedTouchesAreReportedAndIgnored) {
    LogCapture log;
    // Finger 9 never went down, so its move and lift must not create a touch, only a log entry.
    feed.TouchMove(9, {1.f, 1.f});
    feed.TouchUp(9, {1.f, 1.f});
    EXPECT_EQ(TouchFrame(), "");
    EXPECT_TRUE(log.Contains("finger 9"));
    feed.TouchDown(2, {1.f, 1.f});
    // This frame uses up the Began, so the second down meets a finger already known to be held.
    TouchFrame();
    feed.TouchDown(2, {4.f, 1.f});  // down again without an up: a move
    EXPECT_EQ(TouchFrame(), "2:Moved ");
    EXPECT_TRUE(log.Contains("went down again"));
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
    feed.PressKey(Key::W);
    feed.MouseDown(0, {1.f, 1.f});
    feed.TouchDown(0, {1.f, 1.f});
    // The presses have to be seen as held first, so that letting go has something to report in the
    // next frame.
    rt.Tick(0.02f);
    feed.ReleaseAll();
    rt.Tick(0.02f);
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // ASSERT guards the access below, which needs a touch at place 0.
    ASSERT_EQ(Input::touchCount(), 1);
    // Keys and buttons end with an ordinary up edge, but a touch ends as Canceled, so it can be
    // told from a finger that was really lifted.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    rt.Tick(0.02f);
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::touchCount(), 0);
}

// No InputSystem is added to this Runtime. The static calls must still answer, with nothing
// pressed and no touches.
TEST(InputWithoutSystem, ReadsNothingPressed) {
    Runtime rt;
    rt.Tick(0.02f);
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace bb
