#include "autoplay/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/level_so.h"
#include "level/game_manager.h"
#include "level/game_timer.h"
#include "level/level_generator.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "player/player_controller.h"

namespace {

constexpr double kScanEvery = 0.5;   // seconds between looks over the whole scene
constexpr double kPlanEvery = 0.1;   // seconds between plans
constexpr double kPlanEveryThreat = 1.0 / 20.0;
constexpr float kSlimeCost = 3.5;    // slime walks at a third of the speed and spoils turning
constexpr float kWaterCost = 1.15;   // harmless, but a person keeps dry where it costs nothing
constexpr float kDangerPeak = 40.f;  // cost per unit walked right next to a hen or a mover
constexpr float kPortalView = 2.6f;  // the last egg's flight and the look at the opened portal

float Flat(const bb::Vector3& a, const bb::Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

GroundRect RectOf(const bb::Bounds& b) {
    return {b.center.x - b.extents.x, b.center.z - b.extents.z, b.center.x + b.extents.x,
            b.center.z + b.extents.z};
}

bool IsUnder(const bb::GameObject& go, const bb::GameObject* root) {
    return root && go.transform()->IsChildOf(root->transform());
}

}  // namespace

AutoplayBot::AutoplayBot(std::uint64_t seed) : rng_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {
    // A person takes a moment to find the start button.
    startAt_ = RandomRange(0.2f, 0.5f);
}

std::uint32_t AutoplayBot::NextRandom() {
    // splitmix64: small, fast and the same everywhere.
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

float AutoplayBot::RandomRange(float lo, float hi) {
    return lo + (hi - lo) * (static_cast<float>(NextRandom()) / 4294967295.f);
}

void AutoplayBot::SetStick(float x, float z) {
    stickX_ = x;
    stickZ_ = z;
    for (const auto& s : sticks_)
        if (bb::Joystick* j = s.get()) j->SetAxes(x, z);
}

bb::Vector3 AutoplayBot::PositionOf(const Thing& t) const {
    if (bb::Collider* c = t.collider.get()) return c->bounds().center;
    if (bb::GameObject* go = t.object.get()) return go->transform()->position();
    return t.lastPosition;
}

bool AutoplayBot::Usable(const Thing& t) const {
    bb::GameObject* go = t.object.get();
    if (!go || go->isDestroyed() || !go->activeInHierarchy()) return false;
    bb::Collider* c = t.collider.get();
    return c && c->enabled();
}

// ---- Looking at the scene ---------------------------------------------------------------------

void AutoplayBot::Scan(bb::Runtime& runtime) {
    ++stats_.scans;
    PlayerController* pc = PlayerController::userPlayer.get();
    player_ = pc ? pc->gameObject() : nullptr;
    sticks_.clear();
    for (bb::Joystick* j : runtime.scenes().FindObjectsOfType<bb::Joystick>()) sticks_.emplace_back(j);
    if (LevelGenerator* lg = LevelGenerator::instance.get()) cellWidth_ = lg->width > 0.f ? lg->width : 2.f;

    // The player's height range: solid things below it are ground, above it roofs.
    float feet = 0.f, head = 2.f;
    if (player_)
        if (auto* pcol = player_->GetComponent<bb::Collider>()) {
            const bb::Bounds pb = pcol->bounds();
            feet = pb.min().y;
            head = pb.max().y;
        }

    std::vector<Thing> found;
    found.reserve(things_.size() + 16);
    for (const auto& owned : runtime.scenes().activeScene().objects()) {
        bb::GameObject& go = *owned;
        if (go.isDestroyed() || IsUnder(go, player_.get())) continue;
        const std::string& tag = go.tag();
        Kind kind;
        if (tag == "coin") kind = Kind::Egg;
        else if (tag == "money") kind = Kind::Coin;
        else if (tag == "chick") kind = Kind::Chick;
        else if (tag == "SpeedPowerUp" || tag == "shield" || tag == "FryingPan" || tag == "MysteryBox")
            kind = Kind::PowerUp;
        else if (tag == "HenCoop") kind = Kind::Coop;
        else if (tag == "Portal") kind = Kind::Portal;
        else if (tag == "Enemy") kind = Kind::Hen;
        else if (tag == "spikes") kind = Kind::Spikes;
        else if (tag == "MovableObstacle") kind = Kind::Mover;
        else if (tag == "Obstacles") kind = Kind::Deadly;
        else if (tag == "slime") kind = Kind::Slime;
        else if (tag == "water") kind = Kind::Water;
        else if (tag == "bush") kind = Kind::Bush;
        else kind = Kind::Wall;
        bb::Collider* collider = go.GetComponent<bb::Collider>();
        if (!collider) continue;
        if (kind == Kind::Wall) {
            if (!go.activeInHierarchy() || !collider->enabled() || collider->isTrigger()) continue;
            const bb::Bounds b = collider->bounds();
            if (b.max().y <= feet + 0.1f || b.min().y >= head) continue;
        }
        Thing t{kind, tag, &go, collider};
        // Keep what was learnt about things seen before.
        for (const Thing& old : things_)
            if (old.object.get() == &go) {
                t.lastPosition = old.lastPosition;
                t.velocity = old.velocity;
                t.raised = old.raised;
                t.roseAt = old.roseAt;
                t.period = old.period;
                break;
            }
        if (t.lastPosition == bb::vec3::zero) t.lastPosition = PositionOf(t);
        found.push_back(std::move(t));
    }
    // The goal keeps its identity across the scan.
    bb::GameObject* goalObject =
        goalThing_ >= 0 && goalThing_ < static_cast<int>(things_.size())
            ? things_[static_cast<size_t>(goalThing_)].object.get()
            : nullptr;
    things_ = std::move(found);
    goalThing_ = -1;
    for (size_t i = 0; i < things_.size(); ++i)
        if (goalObject && things_[i].object.get() == goalObject) goalThing_ = static_cast<int>(i);

    haveHens_ = haveSpikes_ = false;
    for (const Thing& t : things_) {
        haveHens_ = haveHens_ || t.kind == Kind::Hen;
        haveSpikes_ = haveSpikes_ || t.kind == Kind::Spikes;
    }

    // Rebuild the static layer when the walls, rocks, slime or water changed.
    std::uint64_t sig = 1469598103934665603ull;
    auto mix = [&sig](std::int64_t v) { sig = (sig ^ static_cast<std::uint64_t>(v)) * 1099511628211ull; };
    for (const Thing& t : things_) {
        if (t.kind != Kind::Wall && t.kind != Kind::Deadly && t.kind != Kind::Slime &&
            t.kind != Kind::Water)
            continue;
        if (!Usable(t)) continue;
        const bb::Bounds b = t.collider->bounds();
        mix(static_cast<std::int64_t>(t.kind));
        mix(std::lround(b.center.x * 20.f));
        mix(std::lround(b.center.z * 20.f));
        mix(std::lround(b.extents.x * 20.f));
        mix(std::lround(b.extents.z * 20.f));
    }
    if (sig != staticSignature_ || grid_.empty()) {
        staticSignature_ = sig;
        BuildStatic();
    }
}

void AutoplayBot::BuildStatic() {
    // The grid covers everything seen, a cell beyond, and no more than the player may walk.
    GroundRect area{1e9f, 1e9f, -1e9f, -1e9f};
    auto cover = [&area](float x, float z) {
        area.minX = std::min(area.minX, x);
        area.minZ = std::min(area.minZ, z);
        area.maxX = std::max(area.maxX, x);
        area.maxZ = std::max(area.maxZ, z);
    };
    for (const Thing& t : things_) {
        const bb::Vector3 p = PositionOf(t);
        cover(p.x, p.z);
    }
    PlayerController* pc = PlayerController::userPlayer.get();
    if (player_) cover(player_->transform()->position().x, player_->transform()->position().z);
    if (area.minX > area.maxX) area = {0.f, 0.f, 0.f, 0.f};
    area = area.Grown(cellWidth_);
    if (pc && pc->clampX.y > pc->clampX.x && pc->clampZ.y > pc->clampZ.x) {
        area.minX = std::max(area.minX, pc->clampX.x);
        area.maxX = std::min(area.maxX, pc->clampX.y);
        area.minZ = std::max(area.minZ, pc->clampZ.x);
        area.maxZ = std::min(area.maxZ, pc->clampZ.y);
    }
    // Nodes half a cell apart, lined up with the cells; coarser on very large fields.
    float step = std::clamp(cellWidth_ * 0.5f, 0.5f, 1.5f);
    while (((area.maxX - area.minX) / step + 1.f) * ((area.maxZ - area.minZ) / step + 1.f) > 40000.f)
        step *= 1.5f;
    area.minX = std::floor(area.minX / step) * step;
    area.minZ = std::floor(area.minZ / step) * step;
    fieldArea_ = area;
    grid_.Reset(area, step);

    const float radius = player_ && player_->GetComponent<bb::Collider>()
                             ? player_->GetComponent<bb::Collider>()->bounds().extents.x
                             : 0.5f;
    for (const Thing& t : things_) {
        if (!Usable(t)) continue;
        const GroundRect r = RectOf(t.collider->bounds());
        switch (t.kind) {
            case Kind::Wall: grid_.AddWall(r, radius + 0.05f); break;
            case Kind::Deadly: grid_.AddDeadly(r, radius + 0.3f); break;
            case Kind::Slime: grid_.AddSlow(r, radius * 0.9f, kSlimeCost); break;
            case Kind::Water: grid_.AddSlow(r, radius * 0.5f, kWaterCost); break;
            default: break;
        }
    }
}

void AutoplayBot::Track(float frameTime) {
    const float dt = std::max(frameTime * bb::Time::timeScale(), 1e-4f);
    float feet = 0.f, head = 2.f;
    if (player_)
        if (auto* pcol = player_->GetComponent<bb::Collider>()) {
            feet = pcol->bounds().min().y;
            head = pcol->bounds().max().y;
        }
    for (Thing& t : things_) {
        if (t.kind == Kind::Hen || t.kind == Kind::Chick || t.kind == Kind::Mover) {
            if (!t.object) continue;
            const bb::Vector3 p = PositionOf(t);
            if (bb::Time::timeScale() > 0.f) {
                const bb::Vector3 v = (p - t.lastPosition) / dt;
                t.velocity = t.velocity * 0.7f + v * 0.3f;
            }
            t.lastPosition = p;
        } else if (t.kind == Kind::Spikes) {
            bool raised = false;
            if (Usable(t)) {
                const bb::Bounds b = t.collider->bounds();
                raised = b.max().y > feet + 0.02f && b.min().y < head;
            }
            if (raised && !t.raised) {
                if (t.roseAt >= 0.0) t.period = Now() - t.roseAt;
                t.roseAt = Now();
            }
            t.raised = raised;
        }
    }
}

// ---- Deciding ---------------------------------------------------------------------------------

bool AutoplayBot::HenThreat(const Thing& hen) const {
    if (!Usable(hen) || !player_) return false;
    const bb::Vector3 p = player_->transform()->position();
    const bb::Vector3 h = PositionOf(hen);
    const float d = Flat(p, h);
    const GameManager* gm = GameManager::instance.get();
    bb::Vector3 toMe = p - h;
    toMe.y = 0.f;
    const float approach = d > 1e-3f ? (hen.velocity.x * toMe.x + hen.velocity.z * toMe.z) / d : 0.f;
    if (d < 4.f) return true;
    // Once the portal is open the hen comes for the player wherever it is: running for the
    // portal beats hiding, unless it is close.
    if (gm && gm->gameCompleted) return false;
    return d < 9.f && approach > 1.f;
}

float AutoplayBot::TimeStillNeeded() const {
    const PlayerController* pc = PlayerController::userPlayer.get();
    const GameManager* gm = GameManager::instance.get();
    if (!pc || !gm || !player_) return 0.f;
    bb::Vector3 at = player_->transform()->position();
    std::vector<bb::Vector3> eggs;
    const Thing* coop = nullptr;
    const Thing* portal = nullptr;
    for (const Thing& t : things_) {
        if (t.kind == Kind::Egg && Usable(t)) eggs.push_back(PositionOf(t));
        if (t.kind == Kind::Coop && Usable(t) && !coop) coop = &t;
        if (t.kind == Kind::Portal && t.object && !portal) portal = &t;
    }
    float walk = 0.f;
    while (!eggs.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < eggs.size(); ++i)
            if (Flat(at, eggs[i]) < Flat(at, eggs[best])) best = i;
        walk += Flat(at, eggs[best]);
        at = eggs[best];
        eggs.erase(eggs.begin() + static_cast<std::ptrdiff_t>(best));
    }
    float offload = 0.f;
    if (gm->useCoop && coop) {
        walk += Flat(at, PositionOf(*coop));
        at = PositionOf(*coop);
        const int load = pc->_deviceCapacity + gm->totalEggsLeft;
        offload = 0.1f * std::ceil(static_cast<float>(load) / std::max(1, pc->offloadRate)) + 0.3f;
    }
    if (portal) walk += Flat(at, PositionOf(*portal));
    const float speed = std::max(pc->speed, 2.f);
    return walk * 1.3f / speed + offload + kPortalView + 0.5f;
}

void AutoplayBot::BuildDanger(const Thing* hunted) {
    grid_.ClearDynamic();
    const PlayerController* pc = PlayerController::userPlayer.get();
    const bool shielded = pc && pc->isShieldUp;
    const float radius = 0.5f;
    for (const Thing& t : things_) {
        switch (t.kind) {
            case Kind::Hen: {
                if (&t == hunted || shielded || !t.object || t.object->isDestroyed()) break;
                const bb::Vector3 h = PositionOf(t) + t.velocity * 0.3f;
                const bb::Bounds b = t.collider ? t.collider->bounds() : bb::Bounds{};
                const float body = std::max(b.extents.x, b.extents.z) + radius;
                if (Usable(t))
                    grid_.AddDanger(h.x, h.z, body + 0.6f, body + 5.f, kDangerPeak);
                else  // knocked out: it may wake up under the player's feet
                    grid_.AddDanger(h.x, h.z, body, body + 1.f, 4.f);
                break;
            }
            case Kind::Mover: {
                if (!Usable(t)) break;
                bb::Bounds b = t.collider->bounds();
                b.center += t.velocity * 0.3f;
                grid_.AddDangerRect(RectOf(b), radius + 0.4f, kDangerPeak);
                grid_.AddDangerRect(RectOf(b), radius + 2.f, 3.f);
                break;
            }
            case Kind::Spikes: {
                if (!t.object || shielded) break;
                const GroundRect r = RectOf(t.collider->bounds());
                // A trap seen rising twice is expected on its beat; meanwhile it is only dearer.
                bool soon = false;
                if (t.period > 0.0 && t.roseAt >= 0.0) {
                    double next = t.roseAt + t.period;
                    while (next < Now()) next += t.period;
                    soon = next - Now() < 0.8;
                }
                if (t.raised || soon)
                    grid_.AddDangerRect(r, radius + 0.15f, kDangerPeak * 1.5f);
                else
                    grid_.AddDangerRect(r, radius, 2.5f);
                break;
            }
            default: break;
        }
    }
}

void AutoplayBot::Plan() {
    ++stats_.plans;
    route_.clear();
    routeAt_ = 0;
    standStill_ = false;
    goal_ = Goal::None;
    goalThing_ = -1;
    GameManager* gm = GameManager::instance.get();
    PlayerController* pc = PlayerController::userPlayer.get();
    if (!gm || !pc || !player_ || grid_.empty()) {
        standStill_ = true;
        return;
    }
    const bb::Vector3 me = player_->transform()->position();

    // The hens: the nearest one after the player, and whether the pan can deal with it.
    const Thing* threat = nullptr;
    const Thing* nearestHen = nullptr;
    for (const Thing& t : things_) {
        if (t.kind != Kind::Hen || !Usable(t)) continue;
        if (!nearestHen || Flat(me, PositionOf(t)) < Flat(me, PositionOf(*nearestHen))) nearestHen = &t;
        if (HenThreat(t) && (!threat || Flat(me, PositionOf(t)) < Flat(me, PositionOf(*threat))))
            threat = &t;
    }
    const bool pan = pc->hasFryingPan;
    const Thing* hunted = pan ? (threat ? threat : nearestHen) : nullptr;
    BuildDanger(hunted);
    grid_.Flood(me);

    auto go = [&](Goal g, int thing, const bb::Vector3& point, const char* what) {
        goal_ = g;
        goalThing_ = thing;
        goalPoint_ = point;
        route_ = grid_.RouteTo(point);
        stats_.lastGoal = what;
        if (route_.empty()) route_.push_back(point);  // off the grid: head straight for it
    };
    auto indexOf = [&](const Thing* t) { return static_cast<int>(t - things_.data()); };

    // 1. A hen after the player, and nothing to fight it with: into the nearest safe bush.
    if (threat && !pan && !pc->isShieldUp) {
        if (hideSince_ < 0.0 && pc->isHidden) hideSince_ = Now();
        if (pc->isHidden && (Now() - hideSince_ < 6.0 || Flat(me, PositionOf(*threat)) < 2.5f)) {
            goal_ = Goal::Hide;
            standStill_ = true;
            stats_.lastGoal = "hide";
            return;
        }
        const bb::Vector3 h = PositionOf(*threat);
        const float henSpeed = std::max(3.f, std::hypot(threat->velocity.x, threat->velocity.z));
        const float mySpeed = std::max(pc->speed, 2.f);
        const Thing* bush = nullptr;
        float best = FieldGrid::kWall;
        for (const Thing& t : things_) {
            if (t.kind != Kind::Bush || !Usable(t)) continue;
            const bb::Vector3 b = PositionOf(t);
            const float cost = grid_.CostTo(b);
            if (cost >= FieldGrid::kWall) continue;
            if (Flat(me, b) * 1.2f / mySpeed > Flat(h, b) / henSpeed - 0.2f) continue;  // it gets there first
            if (cost < best) best = cost, bush = &t;
        }
        if (bush) {
            if (goal_ != Goal::Hide) ++stats_.hides;
            go(Goal::Hide, indexOf(bush), PositionOf(*bush), "bush");
            return;
        }
    }
    hideSince_ = -1.0;

    // 2. The pan in hand: knock the hen out.
    if (hunted) {
        const bb::Vector3 h = PositionOf(*hunted) + hunted->velocity * 0.2f;
        if (grid_.CostTo(h) < FieldGrid::kWall) {
            if (stats_.lastGoal != "hen") ++stats_.panSwings;
            go(Goal::Hunt, indexOf(hunted), h, "hen");
            return;
        }
    }

    // 3. The nearest thing worth picking up. Eggs are needed; coins, chicks and power-ups only
    //    while the clock allows the detour.
    const GameTimer* timer = GameTimer::instance.get();
    const LevelSO* level = gm->CurrentLevel();
    const bool timed = level && level->doesLevelHaveTimer && timer;
    const float spare = timed ? timer->maxTime - TimeStillNeeded() : 1e9f;
    const float speed = std::max(pc->speed, 2.f);
    const Thing* pick = nullptr;
    float pickCost = FieldGrid::kWall;
    for (const Thing& t : things_) {
        if (!Usable(t)) continue;
        float bias = 0.f;
        switch (t.kind) {
            case Kind::Egg: break;
            case Kind::Coin: bias = 1.f; break;
            case Kind::Chick: {
                // Chicks run to their mother: leave those beside an awake hen for later.
                bool guarded = false;
                for (const Thing& h : things_)
                    if (h.kind == Kind::Hen && Usable(h) && Flat(PositionOf(h), PositionOf(t)) < 3.5f)
                        guarded = true;
                if (guarded && !pan) continue;
                break;
            }
            case Kind::PowerUp: {
                if (pc->HasPower) continue;  // it would stay where it is
                if (t.tag == "FryingPan") bias = haveHens_ ? -3.f : 6.f;
                else if (t.tag == "shield") bias = haveHens_ || haveSpikes_ ? 2.f : 6.f;
                else bias = 3.f;
                break;
            }
            default: continue;
        }
        const float cost = grid_.CostTo(PositionOf(t));
        if (cost >= FieldGrid::kWall) continue;
        if (t.kind != Kind::Egg && spare < (cost + std::max(bias, 0.f)) * 2.f / speed + 2.f) continue;
        const float total = cost + bias + RandomRange(0.f, 0.01f);
        if (total < pickCost) pickCost = total, pick = &t;
    }
    if (pick) {
        const char* what = pick->kind == Kind::Egg     ? "egg"
                           : pick->kind == Kind::Coin  ? "coin"
                           : pick->kind == Kind::Chick ? "chick"
                                                       : "power-up";
        bb::Vector3 at = PositionOf(*pick);
        if (pick->kind == Kind::Chick) at += pick->velocity * std::min(Flat(me, at) / speed, 1.f);
        go(Goal::Collect, indexOf(pick), at, what);
        return;
    }

    // 4. Unload at the coop: stand inside until the load is gone.
    if (gm->useCoop && pc->_deviceCapacity > 0) {
        const Thing* coop = nullptr;
        for (const Thing& t : things_)
            if (t.kind == Kind::Coop && Usable(t) &&
                (!coop || grid_.CostTo(PositionOf(t)) < grid_.CostTo(PositionOf(*coop))))
                coop = &t;
        if (coop) {
            const bb::Vector3 c = PositionOf(*coop);
            const bool inside = RectOf(coop->collider->bounds()).Contains(me.x, me.z);
            if (Now() < leaveCoopUntil_) {
                // Stepping out to walk in again.
                bb::Vector3 out = me + bb::Normalized(bb::Vector3{me.x - c.x, 0.f, me.z - c.z} +
                                                  bb::Vector3{0.01f, 0.f, 0.f}) * 3.f;
                go(Goal::Unload, indexOf(coop), out, "coop");
                return;
            }
            if (pc->offloadItems) {
                goal_ = Goal::Unload;
                goalThing_ = indexOf(coop);
                standStill_ = true;
                stats_.lastGoal = "coop";
                coopSince_ = -1.0;
                return;
            }
            if (inside) {
                // Inside but nothing is being taken: walk out and in again.
                if (coopSince_ < 0.0) coopSince_ = Now();
                if (Now() - coopSince_ > 0.5) {
                    leaveCoopUntil_ = Now() + 0.6;
                    coopSince_ = -1.0;
                }
            } else {
                coopSince_ = -1.0;
            }
            go(Goal::Unload, indexOf(coop), c, "coop");
            return;
        }
    }

    // 5. The open portal.
    const Thing* gate = nullptr;
    const Thing* closed = nullptr;
    for (const Thing& t : things_) {
        if (t.kind != Kind::Portal) continue;
        if (Usable(t)) {
            if (!gate || grid_.CostTo(PositionOf(t)) < grid_.CostTo(PositionOf(*gate))) gate = &t;
        } else if (t.object && !closed) {
            closed = &t;
        }
    }
    if (gate) {
        go(Goal::Portal, indexOf(gate), PositionOf(*gate), "portal");
        return;
    }

    // 6. Nothing to do until the portal opens: wait a few steps short of it.
    if (closed) {
        const bb::Vector3 c = PositionOf(*closed);
        if (Flat(me, c) > 3.5f) {
            const bb::Vector3 near = c + bb::Normalized(bb::Vector3{me.x - c.x, 0.f, me.z - c.z}) * 3.f;
            go(Goal::Wait, indexOf(closed), grid_.Walkable(near.x, near.z) ? near : c, "wait");
            return;
        }
    }
    goal_ = Goal::Wait;
    standStill_ = true;
    stats_.lastGoal = "wait";
}

// ---- Acting -----------------------------------------------------------------------------------

void AutoplayBot::Steer() {
    if (standStill_ || !player_) {
        SetStick(0.f, 0.f);
        return;
    }
    const bb::Vector3 me = player_->transform()->position();
    if (Now() < sidestepUntil_) {
        SetStick(sidestep_.x, sidestep_.z);
        return;
    }
    while (routeAt_ + 1 < route_.size() && Flat(me, route_[routeAt_]) < 0.3f) ++routeAt_;
    if (routeAt_ >= route_.size()) {
        SetStick(0.f, 0.f);
        return;
    }
    const bb::Vector3 aim = route_[routeAt_];
    const float d = Flat(me, aim);
    if (routeAt_ + 1 == route_.size() && d < 0.08f) {
        // At the goal point. Hiding and unloading wait here; the rest replan.
        SetStick(0.f, 0.f);
        if (goal_ == Goal::Wait) standStill_ = true;
        return;
    }
    SetStick((aim.x - me.x) / d, (aim.z - me.z) / d);
}

void AutoplayBot::Act(bb::Runtime& runtime, float frameTime) {
    clock_ += frameTime;
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;

    // Press start once, after a moment, when the button can be pressed.
    if (!started_) {
        if (gm->hasGamestarted) {
            started_ = true;
        } else if (!gm->gameOver && !gm->gameWon && Now() >= startAt_) {
            bb::GameObject* go = runtime.scenes().Find(kStartButton);
            bb::Button* button = go ? go->GetComponent<bb::Button>() : nullptr;
            if (button && button->Click()) {
                stats_.pressedStart = true;
                started_ = true;
            } else {
                startAt_ = Now() + 0.5;  // look again in a moment
            }
        }
        if (!started_) return;
        nextScan_ = 0.0;
    }
    if (gm->gameWon || gm->gameOver || !gm->hasGamestarted) {
        if (stickX_ != 0.f || stickZ_ != 0.f) SetStick(0.f, 0.f);
        return;
    }

    if (Now() >= nextScan_) {
        Scan(runtime);
        nextScan_ = Now() + kScanEvery;
        nextPlan_ = 0.0;
    }
    Track(frameTime);
    if (!player_) return;

    // Replan on the beat, and at once when the goal is gone (an egg taken, a chick caught).
    bool replan = Now() >= nextPlan_;
    if (goalThing_ >= 0 && goalThing_ < static_cast<int>(things_.size())) {
        const Thing& g = things_[static_cast<size_t>(goalThing_)];
        if (goal_ != Goal::Wait && !Usable(g)) replan = true;
    }
    if (goal_ == Goal::Unload && standStill_ && !PlayerController::userPlayer->offloadItems) replan = true;
    if (replan) {
        Plan();
        bool threatened = false;
        for (const Thing& t : things_)
            if (t.kind == Kind::Hen && HenThreat(t)) threatened = true;
        nextPlan_ = Now() + (threatened ? kPlanEveryThreat : kPlanEvery);
    }

    // Stuck against something: step aside for a moment.
    const bb::Vector3 me = player_->transform()->position();
    const double scaledNow = bb::Time::timeAsDouble();
    if (stickX_ == 0.f && stickZ_ == 0.f) {
        lastCheckPos_ = me;
        lastCheckAt_ = scaledNow;
    } else if (scaledNow - lastCheckAt_ >= 0.5) {
        const PlayerController* pc = PlayerController::userPlayer.get();
        const float expected = static_cast<float>(scaledNow - lastCheckAt_) * (pc ? pc->speed : 6.f);
        if (Flat(me, lastCheckPos_) < 0.2f * expected && Now() >= sidestepUntil_) {
            ++stats_.unstick;
            const float a = RandomRange(0.f, 2.f * bb::kPi);
            sidestep_ = {std::cos(a), 0.f, std::sin(a)};
            sidestepUntil_ = Now() + 0.3;
            nextPlan_ = sidestepUntil_;
        }
        lastCheckPos_ = me;
        lastCheckAt_ = scaledNow;
    }
    Steer();
}
