/*
 * Runs the game one frame at a time and carries behaviours from registration through start and
 * ticking to destruction. Tick moves the clock and then works through the steps in a fixed order,
 * with deferred destroys last. Behaviours sit in a start queue and in phase lists sorted by
 * execution order and then by registration number. Hooks may create or destroy behaviours while a
 * list is being walked, so removals blank entries and additions wait until the walk ends.
 * Execution orders and cloners are kept per process, not per runtime.
 */
#include "platform/core/runtime.h"

#include <algorithm>
#include <cassert>

#include "platform/core/hierarchy_clone.h"
#include "platform/core/log.h"
#include "platform/routines/routine_scheduler.h"
#include "platform/routines/timer_service.h"
#include "platform/tween/tween.h"

namespace bb {
namespace {

Runtime* currentRuntime = nullptr;

// A function-local static is built on first use, so other static initialisers can register orders
// before any runtime exists.
std::unordered_map<std::type_index, int>& ExecutionOrders() {
    static std::unordered_map<std::type_index, int> orders;
    return orders;
}

std::unordered_map<std::type_index, ComponentCloner>& Cloners() {
    static std::unordered_map<std::type_index, ComponentCloner> cloners;
    return cloners;
}

// Lower order first, then earlier registration: order -5 with number 9 runs before order 0 with
// number 7, which runs before order 0 with number 8. Numbers are unique within a runtime, so no
// two registered entries tie.
bool Before(int orderA, std::uint64_t seqA, int orderB, std::uint64_t seqB) {
    return orderA != orderB ? orderA < orderB : seqA < seqB;
}

}  // namespace

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0.f;
    time_ = unscaledTime_ = realtime_ = fixedTime_ = 0.0;
    fixedDeltaTime_ = 0.02f;
    timeScale_ = 1.f;
    maximumDeltaTime_ = 1.f / 3.f;
    frameCount_ = 0;
    inFixedStep_ = false;
}

// ---- Behaviour routines (they need the runtime) ----------------------------------------------

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return Runtime::Current().routines().Start(*this, std::move(routine));
}
void Behaviour::StopRoutine(const RoutineHandle& handle) {
    // Stopping without a runtime does nothing, whereas StartRoutine requires a current one.
    if (Runtime::HasCurrent())
        Runtime::Current().routines().Stop(handle);
}
void Behaviour::StopAllRoutines() {
    if (Runtime::HasCurrent())
        Runtime::Current().routines().StopAll(*this);
}

// ---- Phase lists ------------------------------------------------------------------------------

void Runtime::PhaseList::Add(const Entry& e) {
    // Inserting now would shift the entries RunPhase is indexing, so the newcomer waits in pending
    // and first runs the next time the phase does.
    if (iterating) {
        pending.push_back(e);
        return;
    }
    auto it = std::upper_bound(
        entries.begin(), entries.end(), e,
        [](const Entry& a, const Entry& b) { return Before(a.order, a.seq, b.order, b.seq); });
    entries.insert(it, e);
}

// Finds the entry by binary search, so order and seq must be the values it was added with. Blanked
// entries keep both keys, which leaves the list sorted and searchable during a walk.
void Runtime::PhaseList::Remove(const Behaviour* b, int order, std::uint64_t seq) {
    auto it = std::lower_bound(
        entries.begin(), entries.end(), Entry{order, seq, nullptr},
        [](const Entry& a, const Entry& k) { return Before(a.order, a.seq, k.order, k.seq); });
    // The pointer check covers a behaviour that is not in entries, where the search lands on a
    // neighbour or the end. It may still be in pending, which is searched below.
    if (it != entries.end() && it->behaviour == b) {
        if (iterating) {
            it->behaviour = nullptr;
            hasHoles = true;
        } else {
            entries.erase(it);
        }
        return;
    }
    for (auto& p : pending)
        if (p.behaviour == b)
            p.behaviour = nullptr;
}

// Applies what a walk put off. The iterating flag must already be false, or Add would send the
// entries straight back to pending.
void Runtime::PhaseList::Settle() {
    if (hasHoles) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const Entry& e) { return e.behaviour == nullptr; }),
                      entries.end());
        hasHoles = false;
    }
    if (!pending.empty()) {
        std::vector<Entry> p;
        // Moved out first so that the loop does not run over the member that Add can write to.
        p.swap(pending);
        for (const Entry& e : p)
            if (e.behaviour)
                Add(e);
    }
}

// ---- Runtime ------------------------------------------------------------------------------------

Runtime::Runtime()
    : routines_(std::make_unique<RoutineScheduler>()),
      timers_(std::make_unique<TimerService>()),
      tweens_(std::make_unique<TweenRunner>()) {
    previous_ = currentRuntime;
    currentRuntime = this;
    // The clock is static, so each new runtime starts it again from zero.
    Time::Reset();
}

Runtime::~Runtime() {
    // Tear the scenes down with hooks while this runtime is still current.
    for (Scene* scene : {&scenes_.activeScene(), &scenes_.persistentScene()}) {
        for (GameObject* root : scene->rootObjects()) DestroyGameObjectNow(*root);
        scene->RemoveDestroyed();
    }
    // Follows the scene teardown, because destroy hooks can still reach routines and timers.
    routines_->StopEverything();
    timers_->DropAll();
    // Hands back the runtime that was current before this one, so nested runtimes must be
    // destroyed in reverse order of construction.
    currentRuntime = previous_;
}

Runtime& Runtime::Current() {
    assert(currentRuntime && "no Runtime exists: construct one before using scenes or time");
    return *currentRuntime;
}

bool Runtime::HasCurrent() {
    return currentRuntime != nullptr;
}

void Runtime::AddSystem(System* system) {
    // Adding the same system twice has no effect. Systems are called in the order they were added.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end())
        systems_.push_back(system);
}

void Runtime::RemoveSystem(System* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Runtime::SetExecutionOrder(std::type_index type, int order) {
    ExecutionOrders()[type] = order;
}

int Runtime::ExecutionOrderOf(std::type_index type) {
    auto& m = ExecutionOrders();
    auto it = m.find(type);
    return it == m.end() ? 0 : it->second;
}

void Runtime::SetCloner(std::type_index type, ComponentCloner cloner) {
    Cloners()[type] = std::move(cloner);
}

// Returns null for an unregistered type. The pointer stays valid when other types are added, since
// unordered_map does not move its elements.
const ComponentCloner* Runtime::ClonerOf(std::type_index type) {
    auto& m = Cloners();
    auto it = m.find(type);
    return it == m.end() ? nullptr : &it->second;
}

int Runtime::liveBehaviourCount() const {
    return static_cast<int>(all_.size());
}

// Gives the behaviour a fresh number, then files it under the phases it declares. It joins the
// start queue whatever its phases are, because RunPhase skips anything not yet started.
void Runtime::Register(Behaviour& b) {
    b.seq_ = nextSeq_++;
    Entry e{b.executionOrder_, b.seq_, &b};
    if (b.phases_ & kPhaseUpdate)
        update_.Add(e);
    if (b.phases_ & kPhaseFixedUpdate)
        fixedUpdate_.Add(e);
    if (b.phases_ & kPhaseLateUpdate)
        lateUpdate_.Add(e);
    // Inserting directly is fine even during a start pass, which walks starting_ and not this
    // queue.
    auto it = std::upper_bound(
        startQueue_.begin(), startQueue_.end(), e,
        [](const Entry& a, const Entry& c) { return Before(a.order, a.seq, c.order, c.seq); });
    startQueue_.insert(it, e);
    all_.push_back(&b);
}

// The phases, order and number must be unchanged since Register, as Remove locates the entries by
// them.
void Runtime::Unregister(Behaviour& b) {
    if (b.phases_ & kPhaseUpdate)
        update_.Remove(&b, b.executionOrder_, b.seq_);
    if (b.phases_ & kPhaseFixedUpdate)
        fixedUpdate_.Remove(&b, b.executionOrder_, b.seq_);
    if (b.phases_ & kPhaseLateUpdate)
        lateUpdate_.Remove(&b, b.executionOrder_, b.seq_);
    for (auto& e : startQueue_)
        if (e.behaviour == &b)
            e.behaviour = nullptr;
    // Blanked, not erased, because RunStartPass may be indexing this vector while a Start hook
    // destroys the behaviour.
    for (auto& e : starting_)
        if (e.behaviour == &b)
            e.behaviour = nullptr;
    all_.erase(std::remove(all_.begin(), all_.end(), &b), all_.end());
}

// One frame, top to bottom.
void Runtime::Tick(float realDelta) {
    // A negative delta would turn the clocks back, so it counts as zero.
    if (realDelta < 0.f)
        realDelta = 0.f;
    // Clock.
    {
        Time::frameCount_++;
        // Only realtime_ takes the whole delta. With a cap of 1/3 and a time scale of 0.5, a frame
        // of 0.5 s adds 0.5 to realtime_, about 0.333 to unscaled time and about 0.167 to scaled
        // time.
        Time::realtime_ += realDelta;
        float unscaled = std::min(realDelta, Time::maximumDeltaTime_);
        Time::unscaledDeltaTime_ = unscaled;
        Time::unscaledTime_ += unscaled;
        Time::deltaTime_ = unscaled * Time::timeScale_;
        Time::time_ += Time::deltaTime_;
    }
    // 1. Input edges.
    for (System* s : systems_) s->BeginFrame();
    // 2. Pending scene load.
    ProcessSceneLoad();
    // 3. First-frame step of behaviours not started yet.
    RunStartPass();
    // 4. Fixed steps (none while the time scale is 0).
    RunFixedSteps();
    // 5. Frame tick.
    RunStartPass();
    // The start pass is repeated just before this because fixed steps may have created behaviours,
    // which would otherwise miss this Update.
    RunPhase(update_, &Behaviour::Update);
    for (System* s : systems_) s->Frame(Time::deltaTime_);
    // 6. Routines, timers and tweens whose wait is over.
    routines_->ResumeWaiting();
    timers_->RunDue();
    tweens_->Advance(Time::deltaTime_, Time::unscaledDeltaTime_);
    // 7. Late tick, rendering, end-of-frame waits.
    RunPhase(lateUpdate_, &Behaviour::LateUpdate);
    for (System* s : systems_) s->LateFrame();
    routines_->ResumeEndOfFrame();
    for (System* s : systems_) s->EndOfFrame();
    // 8. Deferred destroys.
    ProcessDestroys();
}

void Runtime::ProcessSceneLoad() {
    if (scenes_.pending_ < 0)
        return;
    int index = scenes_.pending_;
    // Cleared before any hook runs, so a load requested while unloading or building stays pending
    // for the next frame.
    scenes_.pending_ = -1;
    Scene& old = *scenes_.active_;
    for (System* s : systems_) s->SceneUnloading(old);
    // Disable first, then destroy, so every disable hook sees an intact scene.
    for (GameObject* root : old.rootObjects()) root->SetActive(false);
    for (GameObject* root : old.rootObjects()) DestroyGameObjectNow(*root);
    old.RemoveDestroyed();
    timers_->DropAll();
    // Drops requests whose targets went with the scene; those for surviving objects stay queued.
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [](const PendingDestroy& p) { return !p.life->target; }),
                        destroyQueue_.end());
    const auto& entry = scenes_.entries_[static_cast<size_t>(index)];
    // Replaces the scene that old refers to, so old must not be used from here on.
    scenes_.active_ = std::make_unique<Scene>(entry.name, index);
    Scene& fresh = *scenes_.active_;
    // A failed build is logged and the systems are still told of the scene. An entry without a
    // builder gives an empty scene and no error.
    if (entry.builder && !entry.builder(fresh)) {
        Log::Error("Scene '" + entry.name + "' failed to build; it stays empty");
    }
    for (System* s : systems_) s->SceneLoaded(fresh);
}

void Runtime::RunStartPass() {
    // Behaviours created by a Start run their own Start in the same pass.
    while (!startQueue_.empty()) {
        // Takes the queue over whole, so that behaviours registered by a Start hook collect in
        // startQueue_ without disturbing this walk.
        starting_.swap(startQueue_);
        startQueue_.clear();
        std::vector<Entry> keep;
        for (size_t i = 0; i < starting_.size(); ++i) {
            Behaviour* b = starting_[i].behaviour;  // cleared by Unregister if destroyed meanwhile
            if (!b || b->isDestroyed())
                continue;
            // Inactive or disabled behaviours are not dropped; they wait in the queue for a later
            // pass.
            if (!b->isActiveAndEnabled()) {
                keep.push_back(starting_[i]);
                continue;
            }
            // Set before the hook, so the behaviour already counts as started while its Start
            // runs.
            b->started_ = true;
            b->Start();
        }
        starting_.clear();
        bool createdDuringPass = !startQueue_.empty();
        for (const Entry& e : startQueue_)
            if (e.behaviour)
                keep.push_back(e);
        // The kept entries and the new ones are each in order, but joined together they may not
        // be.
        std::sort(keep.begin(), keep.end(), [](const Entry& a, const Entry& b) {
            return Before(a.order, a.seq, b.order, b.seq);
        });
        startQueue_.swap(keep);
        // Without this exit, a queue holding only inactive behaviours would loop forever. If A is
        // inactive and the Start of B creates C, the first round keeps A and queues C, and the
        // second starts C, keeps A again and stops.
        if (!createdDuringPass)
            break;
    }
}

// Walks by index over a list that cannot change length meanwhile, since Add and Remove check the
// iterating flag. Settle then applies the changes.
void Runtime::RunPhase(PhaseList& list, void (Behaviour::*hook)()) {
    list.iterating = true;
    const size_t n = list.entries.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list.entries[i].behaviour;
        // Tested at the moment of the call, so a behaviour disabled by an earlier hook in the same
        // walk is skipped. It keeps its place for later frames.
        if (b && b->started_ && b->enabled_ && b->gameObject_->activeInHierarchy_ && !b->destroyed_)
            (b->*hook)();
    }
    list.iterating = false;
    list.Settle();
}

// Lets fixed time catch up with scaled time in whole steps and carries the rest over. With fixed
// time at 0, time at 0.05 and a step of 0.02, it runs at 0.02 and 0.04 and leaves 0.01 for the
// next frame.
void Runtime::RunFixedSteps() {
    const double step = static_cast<double>(Time::fixedDeltaTime_);
    // A step of zero would never catch up, and the loop below would not end.
    if (step <= 0.0)
        return;
    // A little slack so that a frame that lands on a step boundary by rounding still runs it.
    while (Time::fixedTime_ + step <= Time::time_ + 1e-7) {
        Time::fixedTime_ += step;
        Time::inFixedStep_ = true;
        // Repeated for each step, so behaviours created in one step are started before the next
        // FixedUpdate.
        RunStartPass();
        RunPhase(fixedUpdate_, &Behaviour::FixedUpdate);
        for (System* s : systems_) s->FixedStep(Time::fixedDeltaTime_);
        Time::inFixedStep_ = false;
    }
}

void Runtime::ApplicationPause(bool paused) {
    // Works on a copy because the hooks can register or unregister behaviours, which would
    // invalidate a loop over all_.
    std::vector<Behaviour*> list = all_;
    for (Behaviour* b : list)
        if (b->IsAlive() && !b->isDestroyed())
            b->OnApplicationPause(paused);
}

void Runtime::ApplicationQuit() {
    std::vector<Behaviour*> list = all_;
    for (Behaviour* b : list)
        if (b->IsAlive() && !b->isDestroyed())
            b->OnApplicationQuit();
    // Only records the request. Tick does not read it, so the caller of the loop has to check
    // quitRequested().
    quitRequested_ = true;
}

// ---- Destruction ------------------------------------------------------------------------------

void Runtime::Destroy(GameObject* go, float delay) {
    if (!go || go->destroyed_)
        return;
    if (delay <= 0.f) {
        if (go->destroyQueued_) {
            // An earlier delayed request is brought forward to this frame.
            for (auto& p : destroyQueue_)
                if (p.target == go)
                    p.due = 0.0;
            return;
        }
        go->destroyQueued_ = true;
    }
    // With a delay of 2 at time 10 the entry falls due at 12; without a delay it is due at 0,
    // which has always passed. A target may be queued twice: the first entry to fall due destroys
    // it, and its cut lifeline makes ProcessDestroys skip the other.
    destroyQueue_.push_back({go, go->lifeline(), delay > 0.f ? Time::timeAsDouble() + delay : 0.0});
}

void Runtime::Destroy(Component* c, float delay) {
    if (!c || c->destroyed_)
        return;
    // The rest of the runtime uses a game object's transform without a null check, so it must last
    // as long as its owner.
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("A transform cannot be destroyed on its own; destroy its game object");
        return;
    }
    destroyQueue_.push_back({c, c->lifeline(), delay > 0.f ? Time::timeAsDouble() + delay : 0.0});
}

void Runtime::DestroyImmediate(GameObject* go) {
    if (!go || go->destroyed_)
        return;
    Scene* scene = go->scene();
    DestroyGameObjectNow(*go);
    if (scene)
        scene->RemoveDestroyed();
}

void Runtime::DestroyImmediate(Component* c) {
    if (!c || c->destroyed_ || dynamic_cast<Transform*>(c))
        return;
    // The owner is fetched first, because c can no longer be asked once it has left the list that
    // owns it.
    GameObject* go = c->gameObject();
    DestroyComponentNow(*c);
    auto& list = go->components_;
    list.erase(
        std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
        list.end());
}

// Runs the closing hooks of a component but leaves its lifeline intact, so Refs to it still
// resolve inside OnDisable and OnDestroy.
void Runtime::ComponentWillDestroy(Component& c) {
    if (c.destroyed_)
        return;
    bool wasActive = c.awoken_ && c.gameObject_->activeInHierarchy_;
    // Set before the hooks, so a hook that destroys the same component again returns at the top.
    // The active state had to be read before this.
    c.destroyed_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        routines_->StopAll(*b);
        // OnDisable runs only to balance an earlier enable, and the flag is cleared first so that
        // it cannot run twice.
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
        }
        Unregister(*b);
    } else if (wasActive) {
        c.OnActiveChanged(false);
    }
    tweens_->CancelTarget(&c);
    // A component that never woke up gets no OnDestroy.
    if (c.awoken_)
        c.OnDestroy();
}

void Runtime::DestroyComponentNow(Component& c) {
    ComponentWillDestroy(c);
    c.CutLifeline();
}

// Tears down a whole hierarchy at once but removes nothing from the scene; the callers follow it
// with RemoveDestroyed.
void Runtime::DestroyGameObjectNow(GameObject& go) {
    if (go.destroyed_)
        return;
    // Children first, then this object's components, newest first.
    std::vector<Transform*> kids = go.transform()->children();
    // Goes over a copy of the child list, because each child detaches itself from this parent
    // during its own teardown.
    for (Transform* k : kids) DestroyGameObjectNow(*k->gameObject());
    // Counts down from the last index: three components are visited as 2, 1, 0. The transform is
    // passed over, so the hooks of the others can still use it.
    for (size_t i = go.components_.size(); i-- > 0;) {
        Component* c = go.components_[i].get();
        if (!dynamic_cast<Transform*>(c))
            ComponentWillDestroy(*c);
    }
    tweens_->CancelTarget(go.transform());
    go.destroyed_ = true;
    go.activeInHierarchy_ = false;
    go.transform()->DetachFromParent();
    for (auto& c : go.components_) c->destroyed_ = true;
    // Lifelines are cut only after every component's hooks have run, so siblings can reach each
    // other through Refs until then.
    for (auto& c : go.components_) c->CutLifeline();
    go.CutLifeline();
}

void Runtime::ProcessDestroys() {
    if (destroyQueue_.empty())
        return;
    // Due times are in scaled time, so delayed destroys stand still while the time scale is 0.
    const double now = Time::timeAsDouble();
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : destroyQueue_) (p.due <= now ? due : later).push_back(p);
    // The queue is replaced before any hook runs, so a Destroy called from OnDestroy is handled in
    // the next frame, not in this loop.
    destroyQueue_.swap(later);
    std::vector<Scene*> touched;
    for (auto& p : due) {
        // Tested before target is touched, since the object may already be gone, for example a
        // child queued along with its parent.
        if (!p.life->target)
            continue;
        if (auto* go = dynamic_cast<GameObject*>(p.target)) {
            if (go->destroyed_)
                continue;
            touched.push_back(go->scene());
            DestroyGameObjectNow(*go);
        } else if (auto* c = dynamic_cast<Component*>(p.target)) {
            GameObject* owner = c->gameObject();
            DestroyComponentNow(*c);
            auto& list = owner->components_;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [c](const auto& q) { return q.get() == c; }),
                       list.end());
        }
    }
    // Sorting brings equal pointers together for unique, so each scene is swept once, after all
    // due objects are torn down.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (Scene* s : touched)
        if (s)
            s->RemoveDestroyed();
}

// ---- Instantiation ----------------------------------------------------------------------------

GameObject* Runtime::Instantiate(const GameObject& original, Transform* parent) {
    // Passes the world pose of the original, so the copy appears in the same spot even under a
    // parent.
    return Instantiate(original, original.transform()->position(), original.transform()->rotation(),
                       parent);
}

GameObject* Runtime::Instantiate(const GameObject& original, const Vector3& position,
                                 const Quaternion& rotation, Transform* parent) {
    // A copy with a parent goes into that parent's scene, which need not be the active one.
    Scene& scene = parent ? *parent->gameObject()->scene() : scenes_.activeScene();
    // Copied on its own, then put under parent and placed at the world pose given.
    GameObject* root =
        CloneHierarchy(original, scene, nullptr, [](const GameObject& owner, const Component& c) {
            Log::Error("Instantiate: '" + owner.name() + "' has a component of a type that " +
                       "cannot be copied (" + c.type().name() + "); it is left out");
        });
    if (parent)
        root->transform()->SetParent(parent, false);
    // The pose is given in world space, so it is applied once the parent is in place.
    root->transform()->SetPosition(position);
    root->transform()->SetRotation(rotation);
    // Comes last, so that hooks run by the activation find the copy complete, parented and in
    // position.
    Scene::Activate(*root);
    return root;
}

}  // namespace bb
