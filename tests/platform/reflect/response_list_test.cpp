// Response lists: bound calls then listeners, dead targets skipped, changes during an invoke.
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"

namespace bb {
namespace {

// Binds calls and listeners to response lists, fires the lists and compares what lands in one
// shared string log. The fixture registers Recorder's methods with a TypeRegistry, so a list can
// call them by name on components in the active scene. A Mark or Take call that fires appends the
// object's name, the method and any argument, and lambdas added as listeners write to the same
// log, so one comparison covers who was called, with what and in which order. Make must hand a
// Recorder the log before Mark or Take can run.
struct Recorder : Behaviour {
    std::vector<std::string>* log = nullptr;
    void Mark() { log->push_back(gameObject()->name() + ".Mark"); }
    void Take(int i) { log->push_back(gameObject()->name() + ".Take " + std::to_string(i)); }
    void Hide() { gameObject()->SetActive(false); }
};

class ResponseListTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreTypes(reg);
        reg.Class<Recorder, Behaviour>("Recorder")
            .Operation("Mark", &Recorder::Mark)
            .Operation("Take", &Recorder::Take)
            .Operation("Hide", &Recorder::Hide);
    }
    Recorder* Make(const char* name) {
        auto* r = ActiveScene().CreateGameObject(name)->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    Runtime rt;
    TypeRegistry reg;
    // Recorders hold a raw pointer to this vector. Members are destroyed in reverse order, so it
    // goes before rt, and a Recorder must not log while the runtime shuts down.
    std::vector<std::string> log;
};

TEST_F(ResponseListTest, BoundCallsRunInOrderBeforeListenersAndDeadTargetsAreSkipped) {
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    Recorder* c = Make("c");
    ResponseList<int> list;
    // Added ahead of the bound calls, yet expected after them in the log: the order of adding
    // counts only within each kind.
    list.AddListener([&](const int& i) { log.push_back("listener " + std::to_string(i)); });
    ASSERT_TRUE(list.AddPayloadCall(a, "Take", &reg));
    // A bound call carries its own argument, so Invoke(3) gives "b.Take 7" here but "a.Take 3" for
    // the payload call.
    ASSERT_TRUE(list.AddBoundCall(b, "Take", Value(7), &reg));
    ASSERT_TRUE(list.AddBoundCall(c, "Mark", CallArgument::None, {}, &reg));
    list.AddListener([&] { log.push_back("listener without payload"); });
    EXPECT_EQ(list.boundCallCount(), 3);
    EXPECT_EQ(list.listenerCount(), 2);

    list.Invoke(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Take 3", "b.Take 7", "c.Mark", "listener 3",
                                             "listener without payload"}));
    log.clear();
    rt.DestroyImmediate(b->gameObject());
    list.Invoke(4);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Take 4", "c.Mark", "listener 4",
                                             "listener without payload"}));
}

TEST_F(ResponseListTest, BindingErrorsNameTheOperationAndTheArgument) {
    Recorder* a = Make("a");
    ResponseList<> none;
    ResponseList<float> floats;
    EXPECT_NE(none.AddBoundCall(a, "Fly", CallArgument::None, {}, &reg)
                  .error()
                  .find("Recorder has no operation 'Fly'"),
              std::string::npos);
    EXPECT_NE(none.AddPayloadCall(a, "Take", &reg).error().find("the list has none"),
              std::string::npos);
    // Take wants an int, and a float payload is refused when binding, not converted at the invoke.
    EXPECT_NE(
        floats.AddPayloadCall(a, "Take", &reg).error().find("does not take the payload (float)"),
        std::string::npos);
    EXPECT_NE(none.AddBoundCall(a, "Take", Value("x"), &reg).error().find("expected an int"),
              std::string::npos);
    EXPECT_FALSE(none.AddBoundCall(nullptr, "Mark", CallArgument::None, {}, &reg));
    EXPECT_EQ(none.boundCallCount() + floats.boundCallCount(), 0);
}

TEST_F(ResponseListTest, ChangesDuringAnInvokeAreSafe) {
    Recorder* a = Make("a");
    ResponseList<> list;
    // Captured by reference, because the id is known only after the first listener's lambda has
    // been written.
    ListenerId second = 0;
    int added = 0;
    list.AddListener([&] {
        log.push_back("first");
        list.RemoveListener(second);         // not called any more in this invoke
        list.AddListener([&] { ++added; });  // waits for the next invoke
        list.ClearBoundCalls();              // already past them
    });
    second = list.AddListener([&] { log.push_back("second"); });
    ASSERT_TRUE(list.AddBoundCall(a, "Hide", CallArgument::None, {}, &reg));
    ASSERT_TRUE(list.AddBoundCall(a, "Mark", CallArgument::None, {}, &reg));
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"a.Mark", "first"}))
        << "a disabled target still takes its call";
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(added, 0);
    // The two are the first listener and the one it added; the second was removed.
    EXPECT_EQ(list.listenerCount(), 2);
    EXPECT_EQ(list.boundCallCount(), 0);
    list.Invoke();
    // The second invoke adds another counting listener too, but that one waits in turn, so the
    // count is 1 and not 2.
    EXPECT_EQ(added, 1);

    // A callback that destroys the list itself ends the invoke cleanly.
    auto owned = std::make_unique<ResponseList<>>();
    int after = 0;
    // This destroys the running lambda along with its list, so Invoke must not touch either after
    // the callback returns.
    owned->AddListener([&] { owned.reset(); });
    owned->AddListener([&] { ++after; });
    owned->Invoke();
    EXPECT_EQ(after, 0);
}

TEST_F(ResponseListTest, ACopyKeepsBoundCallsButNotListeners) {
    Recorder* a = Make("a");
    ResponseList<> list;
    ASSERT_TRUE(list.AddBoundCall(a, "Mark", CallArgument::None, {}, &reg));
    list.AddListener([] {});
    ResponseList<> copy = list;
    EXPECT_EQ(copy.boundCallCount(), 1);
    EXPECT_EQ(copy.listenerCount(), 0);
    Value described = reflect_detail::ResponsesToValue(list);
    ResponseList<> rebuilt;
    ASSERT_TRUE(reflect_detail::ResponsesFromValue(described, rebuilt, reg));
    rebuilt.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"a.Mark"}));
}

}  // namespace
}  // namespace bb
