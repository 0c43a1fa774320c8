// A whole field at scale, one frame per iteration: a 64 × 64 ground with 80 boxes and 40 egg
// triggers, a player mowing the field, a hen chasing the player and N chicks that sense the
// player every frame, wander along navigation paths and run to the hen when the player is near.
// Creatures move as bodies swept against the world. The layout (bench/data/field-layout.txt) is
// fixed so that figures stay comparable between builds.
//
//   field_bench [--frames=3600] [benchmark flags]
//
// Each run builds a fresh field and plays `frames` frames at 60 Hz (physics at 50 Hz); the time
// per iteration is the mean frame. Counters tell what the field did (eggs taken, paths planned,
// walks that arrived, chicks fleeing at the end, the hen's chases) so a change that stops the
// field from working shows, and so figures are compared for the same work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/navigation/navigation_surface.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

using namespace bb;

constexpr float kFrame = 1.f / 60.f;
constexpr float kHalfField = 32.f;
constexpr float kWanderSpan = 30.f;  // wander targets lie within ±30 on x and z
constexpr int kPlayerLayer = 8;
constexpr int kCreatureLayer = 9;
constexpr int kEggLayer = 10;

// ---- The layout --------------------------------------------------------------------------------

struct Spawn {
    Vector3 at{0.f};
    std::uint64_t seed = 0;
};

struct Layout {
    std::vector<Vector3> obstacles, eggs;
    Vector3 player{0.f};
    Spawn hen;
    std::vector<Spawn> chicks;
};

Layout ReadLayout(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    Layout layout;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string kind;
        row >> kind;
        Vector3 p;
        if (kind == "obstacle" || kind == "egg" || kind == "player") {
            row >> p.x >> p.y >> p.z;
            if (kind == "obstacle")
                layout.obstacles.push_back(p);
            else if (kind == "egg")
                layout.eggs.push_back(p);
            else
                layout.player = p;
        } else if (kind == "agent") {
            int hen = 0;
            Spawn s;
            row >> hen >> s.at.x >> s.at.y >> s.at.z >> s.seed;
            if (hen)
                layout.hen = s;
            else
                layout.chicks.push_back(s);
        }
        if (row.fail())
            throw std::runtime_error(path + ": cannot read the line '" + line + "'");
    }
    return layout;
}

// ---- The creatures ------------------------------------------------------------------------------

// A creature's own random numbers (splitmix64), so each one's wandering depends on its seed only.
struct Dice {
    std::uint64_t state;
    float Range(float lo, float hi) {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return lo + (hi - lo) * static_cast<float>(z >> 40) / 16777216.f;
    }
};

struct Tally {
    long paths = 0;      // paths planned
    long wanderers = 0;  // walks that reached their target
    long henChases = 0;  // times the hen saw the player and started a chase
    long henChaseFrames = 0;
    int eggsTaken = 0;
};

// Walks a kinematic body along navigation paths, swept and sliding against the world.
class Walker : public Behaviour {
public:
    NavigationSystem* nav = nullptr;
    Rigidbody* body = nullptr;
    Tally* tally = nullptr;
    Transform* player = nullptr;
    Dice dice{0};
    float speed = 3.f;
    float sight = 6.f;

protected:
    // Plans a path from here; false when there is none that reaches the target.
    bool Head(const Vector3& target) {
        ++tally->paths;
        NavPath path = nav->CalculatePath(transform()->position(), target);
        corner_ = 1;
        if (path.status != NavPathStatus::Complete) {
            corners_.clear();
            return false;
        }
        // A walk that takes far longer than its length asks for (pressed against a box) is given
        // up. The budget is this path's: measured before its corners move into the walker.
        budget_ = path.Length() / speed + 2.f;
        corners_.swap(path.corners);
        return true;
    }
    bool Walking() const { return corner_ < corners_.size(); }
    void Stop() { corners_.clear(); }
    void Wander() {
        Head({dice.Range(-kWanderSpan, kWanderSpan), 0.f, dice.Range(-kWanderSpan, kWanderSpan)});
    }
    bool SeesPlayer() const {
        return Physics::CheckSphere(transform()->position(), sight, LayerMask::Only(kPlayerLayer));
    }

public:
    void FixedUpdate() override {
        if (!Walking())
            return;
        const float dt = Time::fixedDeltaTime();
        budget_ -= dt;
        if (budget_ < 0.f) {
            Stop();
            return;
        }
        const Vector3 here = transform()->position();
        Vector3 to = here;
        float left = speed * dt;
        while (left > 0.f && Walking()) {
            Vector3 c = corners_[corner_];
            c.y = here.y;
            const float d = Distance(to, c);
            if (d <= left) {
                to = c;
                left -= d;
                ++corner_;
            } else {
                to += (c - to) * (left / d);
                left = 0.f;
            }
        }
        if (!Walking())
            ++tally->wanderers;
        body->MoveAndSlide(to);
    }

private:
    std::vector<Vector3> corners_;
    std::size_t corner_ = 0;
    float budget_ = 0.f;
};

// Wanders; while the player is within sight it runs to the hen's point (planned once per scare).
class Chick final : public Walker {
public:
    Vector3 henPoint{0.f};
    bool fleeing = false;
    void Update() override {
        if (SeesPlayer()) {
            if (!fleeing) {
                fleeing = true;
                Head(henPoint);
            }
            return;
        }
        if (fleeing) {
            fleeing = false;
            Stop();
        }
        if (!Walking())
            Wander();
    }
};

// Wanders; while the player is within sight it chases, planning a new path every frame.
class Hen final : public Walker {
public:
    bool chasing = false;
    void Update() override {
        if (SeesPlayer()) {
            if (!chasing)
                ++tally->henChases;
            ++tally->henChaseFrames;
            chasing = true;
            Head(player->position());
            return;
        }
        if (chasing) {
            chasing = false;
            Stop();
        }
        if (!Walking())
            Wander();
    }
};

// Walks the field in rows (a lawnmower), through whatever stands in the way.
class Mower final : public Behaviour {
public:
    Rigidbody* body = nullptr;
    std::vector<Vector3> route;
    float speed = 6.f;
    void FixedUpdate() override {
        Vector3 here = transform()->position();
        float left = speed * Time::fixedDeltaTime();
        while (left > 0.f) {
            const Vector3 c = route[next_];
            const float d = Distance(here, c);
            if (d <= left) {
                here = c;
                left -= d;
                next_ = (next_ + 1) % route.size();
            } else {
                here += (c - here) * (left / d);
                left = 0.f;
            }
        }
        body->MovePosition(here);
    }

private:
    std::size_t next_ = 0;
};

// An egg goes when the player walks into it.
class Egg final : public Behaviour, public ContactListener {
public:
    Tally* tally = nullptr;
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject()->layer() != kPlayerLayer)
            return;
        ++tally->eggsTaken;
        gameObject()->SetActive(false);
    }
};

// ---- The field ----------------------------------------------------------------------------------

struct Field {
    NavigationSystem nav;
    Runtime runtime;
    PhysicsWorld physics;
    Tally tally;
    std::vector<Chick*> chicks;

    Field(const Layout& layout, int chickCount) {
        runtime.AddSystem(&physics);
        runtime.AddSystem(&nav);
        physics.SetLayerCollision(kCreatureLayer, kCreatureLayer, false);
        Scene& scene = ActiveScene();

        GameObject* ground = scene.CreateGameObject("Ground");
        ground->transform()->SetPosition({0.f, -0.5f, 0.f});
        ground->AddComponent<BoxCollider>()->SetSize({2.f * kHalfField, 1.f, 2.f * kHalfField});
        ground->AddComponent<NavGround>()->size = {2.f * kHalfField, 1.f, 2.f * kHalfField};
        for (const Vector3& p : layout.obstacles) {
            GameObject* box = scene.CreateGameObject("Box");
            box->transform()->SetPosition(p);
            box->AddComponent<BoxCollider>();
            box->AddComponent<NavObstacle>()->useColliders = true;
        }
        auto* surface = scene.CreateGameObject("Surface")->AddComponent<NavigationSurface>();
        surface->agentRadius = 0.3f;
        if (!surface->BuildNavMesh())
            throw std::runtime_error("the field's navigation surface was not built");

        for (const Vector3& p : layout.eggs) {
            GameObject* go = scene.CreateGameObject("Egg");
            go->SetLayer(kEggLayer);
            go->transform()->SetPosition(p);
            auto* s = go->AddComponent<SphereCollider>();
            s->SetRadius(0.4f);
            s->SetIsTrigger(true);
            go->AddComponent<Egg>()->tally = &tally;
        }

        GameObject* player = scene.CreateGameObject("Player");
        player->SetLayer(kPlayerLayer);
        player->transform()->SetPosition(layout.player);
        player->AddComponent<SphereCollider>()->SetRadius(0.5f);
        auto* mower = player->AddComponent<Mower>();
        mower->body = Kinematic(player);
        // Rows four units apart, end to end across the field, then back to the start.
        const float y = layout.player.y;
        for (int row = 0; row < 16; ++row) {
            const float z = -30.f + 4.f * static_cast<float>(row);
            const float x = row % 2 == 0 ? 30.f : -30.f;
            mower->route.push_back({x, y, z});
            mower->route.push_back({x, y, z + 4.f});
        }
        mower->route.push_back(layout.player);

        Hen* hen = Creature<Hen>(layout.hen, 4.f, 10.f, player->transform());
        (void)hen;
        for (int i = 0; i < chickCount && i < static_cast<int>(layout.chicks.size()); ++i) {
            Chick* chick = Creature<Chick>(layout.chicks[static_cast<std::size_t>(i)], 3.f, 6.f,
                                           player->transform());
            chick->henPoint = layout.hen.at;
            chicks.push_back(chick);
        }
        if (static_cast<int>(chicks.size()) != chickCount)
            throw std::runtime_error("the layout holds fewer chicks than asked for");
    }

    static Rigidbody* Kinematic(GameObject* go) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        return rb;
    }

    template <typename T>
    T* Creature(const Spawn& spawn, float speed, float sight, Transform* player) {
        GameObject* go = ActiveScene().CreateGameObject("Creature");
        go->SetLayer(kCreatureLayer);
        go->transform()->SetPosition(spawn.at);
        go->AddComponent<SphereCollider>()->SetRadius(0.3f);
        T* t = go->AddComponent<T>();
        t->nav = &nav;
        t->body = Kinematic(go);
        t->tally = &tally;
        t->player = player;
        t->dice.state = spawn.seed;
        t->speed = speed;
        t->sight = sight;
        return t;
    }
};

const Layout& TheLayout() {
    static const Layout layout =
        ReadLayout(std::string(BB_SOURCE_DIR) + "/bench/data/field-layout.txt");
    return layout;
}

void BM_Field(benchmark::State& state) {
    Field field(TheLayout(), static_cast<int>(state.range(0)));
    for (auto _ : state) field.runtime.Tick(kFrame);
    int fleeing = 0;
    for (const Chick* c : field.chicks) fleeing += c->fleeing ? 1 : 0;
    state.counters["eggs"] = field.tally.eggsTaken;
    state.counters["paths/frame"] =
        static_cast<double>(field.tally.paths) / static_cast<double>(state.iterations());
    state.counters["arrivals"] = static_cast<double>(field.tally.wanderers);
    state.counters["fleeing"] = fleeing;
    state.counters["henChases"] = static_cast<double>(field.tally.henChases);
    state.counters["henChaseFrames"] = static_cast<double>(field.tally.henChaseFrames);
}

}  // namespace

int main(int argc, char** argv) {
    // --frames=N: frames per run (3,600 by default: a minute of play).
    int frames = 3600;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--frames=", 9) == 0)
            frames = std::max(1, std::atoi(argv[i] + 9));
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    Log::SetMinimumLevel(LogLevel::Warning);
    for (int chicks : {12, 200, 2000})
        benchmark::RegisterBenchmark("BM_Field", BM_Field)
            ->ArgName("chicks")
            ->Arg(chicks)
            ->Iterations(frames)
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
