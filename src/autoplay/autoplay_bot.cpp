#include "autoplay/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "data/level_so.h"
#include "level/crates.h"
#include "level/game_manager.h"
#include "level/game_timer.h"
#include "level/level_generator.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "player/player_controller.h"

namespace {

constexpr double kScanEvery = 0.5;   // seconds between looks over the whole scene
constexpr double kPlanEvery = 0.15;  // seconds between plans
constexpr double kPlanEveryThreat = 0.075;
constexpr double kPlanEveryCalm = 0.5;
constexpr float kSlimeCost = 3.5;    // slime walks at a third of the speed and spoils turning
constexpr float kWaterCost = 1.15;   // harmless, but a person keeps dry where it costs nothing
constexpr float kDangerPeak = 40.f;  // cost per unit walked right next to a mover or raised spikes
constexpr float kHenPeak = 12.f;     // ... next to a hen: she is slower and only pecks once a burst
constexpr float kPortalView = 2.6f;  // the last egg's flight and the look at the opened portal
constexpr float kOffloadTick = 0.1f;       // the device hands over a batch of eggs this often
constexpr float kOffloadSettle = 0.3f;     // walking into the coop's trigger and the last batch
constexpr float kTimeSlack = 0.5f;         // the portal's trigger and the frame the win shows
constexpr float kWalkOverStraight = 1.3f;  // a whole round of eggs winds more than a short run

// Guesses of walking time.
constexpr float kSlowestWalk = 2.f;  // the player's speed never counts as less (slowed in slime)
constexpr float kSlowestHen = 3.f;   // a hen not yet seen running is taken to run this fast
constexpr float kRouteOverStraight = 1.2f;      // a short run is about a fifth longer than the line
constexpr float kWalkLongerThanItLooks = 1.5f;  // hens and detours make the whole way half again

// Hiding from a hen and stepping away from her.
constexpr float kHenRunsAtPlayer = 0.5f;     // units a second towards the player: she is coming
constexpr float kHenAboutToTouch = 1.8f;     // her body and the player's and a short step between
constexpr float kHenComingWithin = 3.5f;     // running at the player from nearer: break off for her
constexpr float kHenComingOnceOpen = 2.5f;   // with the portal open, running for it beats hiding
constexpr float kHideWhileHenWithin = 4.5f;  // farther, the player can outrun her from the bush
constexpr double kHideAtMost = 8.0;  // a hen that waits this long at the bush will not leave
constexpr float kBushReach = 5.f;    // a farther bush is reached only after she is on the player
constexpr float kBushSlack = 0.3f;   // seconds: the head start a new bush needs, and the one
                                     // chosen may lose, so the bot does not dither between two
constexpr float kStepAwayWithin = 2.2f;       // farther, the routes' berth around hens is enough
constexpr int kStepAwayDirections = 16;       // directions tried when stepping away
constexpr float kStepAwayReach = 3.f;         // how far each of them looks: a second's walk or so
constexpr float kStepAwayCostWeight = 0.05f;  // a dear way (slime) counts a little against it

// The pan.
constexpr float kPanLead = 0.2f;  // seconds ahead of the hen to aim, about the swing's reach

// Picking things up. Biases are in units walked: something that pays less counts as farther.
constexpr float kCoinBias = 2.f;   // coins only pay money; eggs are needed to win
constexpr float kCrateBias = 3.f;  // a crate takes a moment to burst before its coins come out
constexpr float kPanBiasWithHens = -3.f;       // the pan turns the hens from danger into points
constexpr float kShieldBiasWithDanger = 2.f;   // the shield is worth a detour among hens or spikes
constexpr float kPowerUpBias = 3.f;            // a speed boost or a mystery box helps only a little
constexpr float kPowerUpBiasUseless = 6.f;     // a pan with no hen, a shield with nothing to fear
constexpr float kChickRunsToHenWithin = 3.5f;  // a chick this near an awake hen runs to her
constexpr float kDetourMargin = 4.f;  // seconds a detour must leave over its walk there and back
constexpr float kHomeReserve = 10.f;  // turned for home: turn back only with this much to spare
constexpr float kOnTheWayHome = 3.f;  // on the way home, only what is this close is picked up
// The thing already chosen counts as this much nearer (a share of its cost and a little more,
// at most kKeepChoiceAtMost): no dithering between two at much the same distance.
constexpr float kKeepChoiceShare = 0.2f;
constexpr float kKeepChoiceBase = 0.5f;
constexpr float kKeepChoiceAtMost = 2.f;
constexpr float kTieBreak = 0.01f;  // random, far below a step: breaks ties, differently per seed
constexpr float kChickLeadAtMost = 1.f;  // seconds ahead of a running chick to aim, at most

// The coop and the portal.
constexpr double kCoopIdleAtMost = 0.5;    // inside this long with nothing taken: walk out and in
constexpr double kStepOutOfCoopFor = 0.6;  // long enough to leave its trigger
constexpr float kStepOutOfCoop = 3.f;      // how far out to aim while stepping out
constexpr float kWaitForPortalBeyond = 3.5f;  // nearer, the bot just waits where it is
constexpr float kWaitShortOfPortal = 3.f;     // where to wait for it to open

float Flat(const bb::Vector3& a, const bb::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

GroundRect RectOf(const bb::Bounds& b) {
    return {b.center.x - b.extents.x, b.center.z - b.extents.z, b.center.x + b.extents.x,
            b.center.z + b.extents.z};
}

bool IsUnder(const bb::GameObject& go, const bb::GameObject* root) {
    return root && go.transform()->IsChildOf(root->transform());
}

}  // namespace

AutoplayBot::AutoplayBot(std::uint64_t seed, const AutoplayStyle& style)
    : style_(style),
      rng_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull),
      humanRng_(seed * 0xD1B54A32D192ED03ull + 0x7654321ull) {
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

float AutoplayBot::HumanGaussian() {
    // Box–Muller on a splitmix64 stream of its own.
    auto next = [this] {
        std::uint64_t z = (humanRng_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return (static_cast<float>((z ^ (z >> 31)) >> 40) + 0.5f) / 16777216.f;
    };
    const float u = next(), v = next();
    return std::sqrt(-2.f * std::log(u)) * std::cos(2.f * bb::kPi * v);
}

void AutoplayBot::SetStick(float x, float z) {
    stickX_ = x;
    stickZ_ = z;
    if (!style_.humanLike)
        SetAxes(x, z);
}

void AutoplayBot::SetAxes(float x, float z) {
    for (const auto& s : sticks_)
        if (bb::Joystick* j = s.get())
            j->SetAxes(x, z);
}

void AutoplayBot::MoveThumb(float frameTime) {
    const float dt = std::max(frameTime, 1e-4f);
    // The stray from the aimed direction wanders slowly (a mean-reverting random walk).
    drift_ += -drift_ * dt / style_.driftTime +
              style_.drift * std::sqrt(2.f * dt / style_.driftTime) * HumanGaussian();
    if (std::hypot(stickX_, stickZ_) < 1e-4f) {
        thumbDown_ = false;
        SetAxes(0.f, 0.f);
        return;
    }
    const float aim = std::atan2(stickZ_, stickX_) + drift_;
    if (!thumbDown_) {
        // A new touch lands about where it aims.
        thumbDown_ = true;
        thumbAngle_ = aim;
        thumbSpin_ = 0.f;
    } else {
        // A turn swings like a damped spring: briskly, and a little past the new way.
        const float error = std::remainder(aim - thumbAngle_, 2.f * bb::kPi);
        const float k = style_.turnRate;
        thumbSpin_ += (k * k * error - 2.f * style_.turnDamping * k * thumbSpin_) * dt;
        thumbAngle_ = std::remainder(thumbAngle_ + thumbSpin_ * dt, 2.f * bb::kPi);
    }
    SetAxes(std::cos(thumbAngle_), std::sin(thumbAngle_));
}

void AutoplayBot::NoteHurt() {
    if (!player_)
        return;
    const bb::Vector3 me = player_->transform()->position();
    const Thing* nearest = nullptr;
    for (const Thing& t : things_)
        if ((t.kind == Kind::Hen || t.kind == Kind::Mover || t.kind == Kind::Spikes) && t.object &&
            (!nearest || Flat(me, PositionOf(t)) < Flat(me, PositionOf(*nearest))))
            nearest = &t;
    if (!nearest) {
        stats_.lastHurtBy = "something";
        return;
    }
    const std::string& name = nearest->object->name();
    stats_.lastHurtBy = nearest->kind == Kind::Hen              ? "the hen"
                        : nearest->kind == Kind::Spikes         ? "spikes"
                        : name.find("Fox") != std::string::npos ? "the fox"
                                                                : "a mover";
}

void AutoplayBot::NoteLoss() {
    const PlayerController* pc = PlayerController::userPlayer.get();
    const GameTimer* timer = GameTimer::instance.get();
    const GameManager* gm = GameManager::instance.get();
    const LevelSO* level = gm ? gm->CurrentLevel() : nullptr;
    if (pc && pc->currentHealth <= 0.f)
        stats_.lossCause =
            "hurt by " + (stats_.lastHurtBy.empty() ? "something" : stats_.lastHurtBy);
    else if (timer && level && level->doesLevelHaveTimer && timer->maxTime <= 0.f)
        stats_.lossCause = "out of time";
    else
        stats_.lossCause = "ran into a rock";
}

bool AutoplayBot::Known(const Thing& t) const {
    if (!style_.humanLike)
        return true;
    if (t.kind != Kind::Egg && t.kind != Kind::Coin && t.kind != Kind::Chick &&
        t.kind != Kind::Crate && t.kind != Kind::PowerUp)
        return true;
    return std::find(seen_.begin(), seen_.end(), t.object.get()) != seen_.end();
}

void AutoplayBot::LookAtScreen() {
    bb::Camera* camera = bb::Camera::main();
    auto onScreen = [camera](const bb::Vector3& p) {
        if (!camera)
            return true;
        const bb::Vector3 v = camera->WorldToViewportPoint(p);
        return v.z > 0.f && v.x >= 0.f && v.x <= 1.f && v.y >= 0.f && v.y <= 1.f;
    };
    for (const Thing& t : things_)
        if (!Known(t) && Usable(t) && onScreen(PositionOf(t)))
            seen_.push_back(t.object.get());
    if (grid_.empty())
        return;
    if (fieldSeenWidth_ != grid_.width() || fieldSeenDepth_ != grid_.depth()) {
        fieldSeenWidth_ = grid_.width();
        fieldSeenDepth_ = grid_.depth();
        fieldSeen_.assign(static_cast<size_t>(fieldSeenWidth_ * fieldSeenDepth_), 0);
    }
    const GroundRect& area = grid_.area();
    for (int z = 0; z < fieldSeenDepth_; ++z)
        for (int x = 0; x < fieldSeenWidth_; ++x) {
            std::uint8_t& seen = fieldSeen_[static_cast<size_t>(z * fieldSeenWidth_ + x)];
            if (!seen && onScreen({area.minX + static_cast<float>(x) * grid_.step(), 0.f,
                                   area.minZ + static_cast<float>(z) * grid_.step()}))
                seen = 1;
        }
}

bool AutoplayBot::Explore(const PlanView& v) {
    if (!style_.humanLike || fieldSeen_.empty())
        return false;
    int known = 0;
    for (const Thing& t : things_) known += t.kind == Kind::Egg && Usable(t) && Known(t);
    if (v.gm.totalEggsLeft <= known)
        return false;
    const GroundRect& area = grid_.area();
    float best = FieldGrid::kWall;
    bb::Vector3 to{0.f};
    for (int z = 0; z < fieldSeenDepth_; ++z)
        for (int x = 0; x < fieldSeenWidth_; ++x) {
            if (fieldSeen_[static_cast<size_t>(z * fieldSeenWidth_ + x)])
                continue;
            const bb::Vector3 p{area.minX + static_cast<float>(x) * grid_.step(), 0.f,
                                area.minZ + static_cast<float>(z) * grid_.step()};
            const float cost = grid_.CostTo(p);
            if (cost < best)
                best = cost, to = p;
        }
    if (best >= FieldGrid::kWall)
        return false;
    ++stats_.explores;
    GoTo(v, Goal::Collect, -1, to, "a look around");
    return true;
}

bb::Vector3 AutoplayBot::PositionOf(const Thing& t) const {
    if (style_.humanLike && !t.sightings.empty())
        return t.sightings.front().second;
    return PositionNow(t);
}

bb::Vector3 AutoplayBot::PositionNow(const Thing& t) const {
    if (bb::Collider* c = t.collider.get())
        return c->bounds().center;
    if (bb::GameObject* go = t.object.get())
        return go->transform()->position();
    return t.lastPosition;
}

bool AutoplayBot::Usable(const Thing& t) const {
    bb::GameObject* go = t.object.get();
    if (!go || go->isDestroyed() || !go->activeInHierarchy())
        return false;
    bb::Collider* c = t.collider.get();
    return c && c->enabled();
}

// ---- Looking at the scene ---------------------------------------------------------------------

void AutoplayBot::Scan(bb::Runtime& runtime) {
    ++stats_.scans;
    PlayerController* pc = PlayerController::userPlayer.get();
    player_ = pc ? pc->gameObject() : nullptr;
    sticks_.clear();
    for (bb::Joystick* j : runtime.scenes().FindObjectsOfType<bb::Joystick>())
        sticks_.emplace_back(j);
    if (LevelGenerator* lg = LevelGenerator::instance.get())
        cellWidth_ = lg->width > 0.f ? lg->width : 2.f;

    // The player's height range: solid things below it are ground, above it roofs.
    float feet = 0.f, head = 2.f;
    if (player_)
        if (auto* pcol = player_->GetComponent<bb::Collider>()) {
            const bb::Bounds pb = pcol->bounds();
            feet = pb.min().y;
            head = pb.max().y;
            playerRadius_ = std::max(pb.extents.x, pb.extents.z);
        }

    // What was learnt about moving things (speeds, the beat of spike traps) carries over.
    std::vector<const Thing*> tracked;
    for (const Thing& t : things_)
        if (t.kind == Kind::Hen || t.kind == Kind::Chick || t.kind == Kind::Mover ||
            t.kind == Kind::Spikes)
            tracked.push_back(&t);
    std::vector<Thing> found;
    found.reserve(things_.size() + 16);
    for (const auto& owned : runtime.scenes().activeScene().objects()) {
        bb::GameObject& go = *owned;
        if (go.isDestroyed() || IsUnder(go, player_.get()))
            continue;
        const std::string& tag = go.tag();
        Kind kind;
        if (tag == "coin")
            kind = Kind::Egg;
        else if (tag == "money")
            kind = Kind::Coin;
        else if (tag == "chick")
            kind = Kind::Chick;
        else if (tag == "SpeedPowerUp" || tag == "shield" || tag == "FryingPan" ||
                 tag == "MysteryBox")
            kind = Kind::PowerUp;
        else if (tag == "HenCoop")
            kind = Kind::Coop;
        else if (tag == "Portal")
            kind = Kind::Portal;
        else if (tag == "Enemy")
            kind = Kind::Hen;
        else if (tag == "spikes")
            kind = Kind::Spikes;
        else if (tag == "MovableObstacle")
            kind = Kind::Mover;
        else if (tag == "Obstacles")
            kind = Kind::Deadly;
        else if (tag == "slime")
            kind = Kind::Slime;
        else if (tag == "water")
            kind = Kind::Water;
        else if (tag == "bush")
            kind = Kind::Bush;
        else
            kind = Kind::Wall;
        bb::Collider* collider = go.GetComponent<bb::Collider>();
        if (!collider)
            continue;
        if (kind == Kind::Wall && collider->isTrigger())
            kind = go.GetComponent<CrateBox>() ? Kind::Crate : Kind::Unknown;
        if (kind == Kind::Unknown && !go.activeInHierarchy())
            continue;
        if (kind == Kind::Wall) {
            if (!go.activeInHierarchy() || !collider->enabled() || collider->isTrigger())
                continue;
            const bb::Bounds b = collider->bounds();
            if (b.max().y <= feet + 0.1f || b.min().y >= head)
                continue;
        }
        Thing t{kind, tag, &go, collider};
        for (const Thing* old : tracked)
            if (old->kind == kind && old->object.get() == &go) {
                t.lastPosition = old->lastPosition;
                t.velocity = old->velocity;
                t.raised = old->raised;
                t.soon = old->soon;
                t.roseAt = old->roseAt;
                t.period = old->period;
                t.sightings = old->sightings;
                break;
            }
        if (kind == Kind::Unknown &&
            std::find(learnedTraps_.begin(), learnedTraps_.end(), go.name()) != learnedTraps_.end())
            t.kind = Kind::Deadly;  // one like it sent the player back before
        if (t.lastPosition == bb::vec3::zero)
            t.lastPosition = PositionOf(t);
        found.push_back(std::move(t));
    }
    // The goal keeps its identity across the scan.
    bb::GameObject* goalObject = goalThing_ >= 0 && goalThing_ < static_cast<int>(things_.size())
                                     ? things_[static_cast<size_t>(goalThing_)].object.get()
                                     : nullptr;
    things_ = std::move(found);
    goalThing_ = -1;
    for (size_t i = 0; i < things_.size(); ++i)
        if (goalObject && things_[i].object.get() == goalObject)
            goalThing_ = static_cast<int>(i);

    haveHens_ = haveSpikes_ = false;
    for (const Thing& t : things_) {
        haveHens_ = haveHens_ || t.kind == Kind::Hen;
        haveSpikes_ = haveSpikes_ || t.kind == Kind::Spikes;
    }

    // Rebuild the static layer when the walls, rocks, slime or water changed.
    std::uint64_t sig = 1469598103934665603ull;
    auto mix = [&sig](std::int64_t v) {
        sig = (sig ^ static_cast<std::uint64_t>(v)) * 1099511628211ull;
    };
    for (const Thing& t : things_) {
        if (t.kind != Kind::Wall && t.kind != Kind::Deadly && t.kind != Kind::Slime &&
            t.kind != Kind::Water)
            continue;
        if (!Usable(t))
            continue;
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
    if (style_.humanLike)
        LookAtScreen();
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
    if (player_)
        cover(player_->transform()->position().x, player_->transform()->position().z);
    if (area.minX > area.maxX)
        area = {0.f, 0.f, 0.f, 0.f};
    area = area.Grown(cellWidth_);
    if (pc && pc->clampX.y > pc->clampX.x && pc->clampZ.y > pc->clampZ.x) {
        area.minX = std::max(area.minX, pc->clampX.x);
        area.maxX = std::min(area.maxX, pc->clampX.y);
        area.minZ = std::max(area.minZ, pc->clampZ.x);
        area.maxZ = std::min(area.maxZ, pc->clampZ.y);
    }
    // Nodes half a cell apart, lined up with the cells; coarser on very large fields.
    float step = std::clamp(cellWidth_ * 0.5f, 0.5f, 1.5f);
    while (((area.maxX - area.minX) / step + 1.f) * ((area.maxZ - area.minZ) / step + 1.f) >
           40000.f)
        step *= 1.5f;
    area.minX = std::floor(area.minX / step) * step;
    area.minZ = std::floor(area.minZ / step) * step;
    grid_.Reset(area, step);

    const float radius = playerRadius_;
    for (const Thing& t : things_) {
        if (!Usable(t))
            continue;
        const GroundRect r = RectOf(t.collider->bounds());
        switch (t.kind) {
            case Kind::Wall:
                grid_.AddWall(r, radius + 0.05f);
                break;
            case Kind::Deadly:
                // A person's unsteady thumb wants a wider berth.
                grid_.AddDeadly(r, radius + (style_.humanLike ? 0.6f : 0.3f));
                break;
            case Kind::Slime:
                grid_.AddSlow(r, radius * 0.9f, kSlimeCost);
                break;
            case Kind::Water:
                grid_.AddSlow(r, radius * 0.5f, kWaterCost);
                break;
            default:
                break;
        }
    }
}

void AutoplayBot::Track(float frameTime) {
    const float dt = std::max(frameTime * bb::Time::timeScale(), 1e-4f);
    if (const PlayerController* pc = PlayerController::userPlayer.get()) {
        if (pc->currentHealth < lastHealth_ && lastHealth_ < 1e9f) {
            ++stats_.hurt;
            NoteHurt();
            bb::Log::Debug(
                fmt::format("autoplay: {:.2f} s hurt, health {}", Now(), pc->currentHealth));
        }
        lastHealth_ = pc->currentHealth;
    }
    float feet = 0.f, head = 2.f;
    if (player_)
        if (auto* pcol = player_->GetComponent<bb::Collider>()) {
            feet = pcol->bounds().min().y;
            head = pcol->bounds().max().y;
        }
    // Thrown across the field in one frame (faster than any speed boost): the unmarked volume
    // the player had walked into did it, and it and every one like it (by name) are kept clear
    // of from now on.
    if (player_) {
        const bb::Vector3 p = player_->transform()->position();
        if (havePlayerPos_ && Flat(p, lastPlayerPos_) > 1.f) {
            for (const Thing& t : things_)
                if (t.kind == Kind::Unknown && Usable(t) &&
                    RectOf(t.collider->bounds())
                        .Grown(playerRadius_ + 0.2f)
                        .Contains(lastPlayerPos_.x, lastPlayerPos_.z)) {
                    learnedTraps_.push_back(t.object->name());
                    bb::Log::Debug(fmt::format(
                        "autoplay: {:.2f} s sent back from ({:.1f}, {:.1f}): keeping off it", Now(),
                        lastPlayerPos_.x, lastPlayerPos_.z));
                    nextScan_ = 0.0;  // rebuilds the field with it walled off
                }
        }
        lastPlayerPos_ = p;
        havePlayerPos_ = true;
    }
    for (Thing& t : things_) {
        if (t.kind == Kind::Hen || t.kind == Kind::Chick || t.kind == Kind::Mover) {
            if (!t.object)
                continue;
            if (style_.humanLike) {
                t.sightings.emplace_back(Now(), PositionNow(t));
                while (t.sightings.size() > 1 && t.sightings[1].first <= Now() - style_.reaction)
                    t.sightings.pop_front();
            }
            const bb::Vector3 p = PositionOf(t);
            if (bb::Time::timeScale() > 0.f) {
                const bb::Vector3 v = (p - t.lastPosition) / dt;
                t.velocity = t.velocity * 0.7f + v * 0.3f;
                if (t.kind == Kind::Hen && Usable(t))
                    henTopSpeed_ = std::max(henTopSpeed_, std::hypot(t.velocity.x, t.velocity.z));
            }
            t.lastPosition = p;
        } else if (t.kind == Kind::Spikes) {
            bool raised = false;
            if (Usable(t)) {
                const bb::Bounds b = t.collider->bounds();
                raised = b.max().y > feet + 0.02f && b.min().y < head;
            }
            if (raised && !t.raised) {
                if (t.roseAt >= 0.0)
                    t.period = Now() - t.roseAt;
                t.roseAt = Now();
            }
            // A trap near the player that rises or falls, or is about to rise, changes the way.
            if (player_ && Flat(player_->transform()->position(), PositionOf(t)) < 8.f) {
                if (raised != t.raised)
                    nextPlan_ = 0.0;
                if (!raised && t.period > 0.0) {
                    double next = t.roseAt + t.period;
                    while (next < Now()) next += t.period;
                    const bool soon = next - Now() < 0.8;
                    if (soon && !t.soon)
                        nextPlan_ = 0.0;
                    t.soon = soon;
                }
            }
            t.raised = raised;
        }
    }
}

// ---- Deciding ---------------------------------------------------------------------------------

bool AutoplayBot::HenThreat(const Thing& hen) const {
    if (!Usable(hen) || !player_)
        return false;
    const bb::Vector3 p = player_->transform()->position();
    const bb::Vector3 h = PositionOf(hen);
    const float d = Flat(p, h);
    const GameManager* gm = GameManager::instance.get();
    bb::Vector3 toMe = p - h;
    toMe.y = 0.f;
    const float approach =
        d > 1e-3f ? (hen.velocity.x * toMe.x + hen.velocity.z * toMe.z) / d : 0.f;
    // Only a hen about to touch the player, or running at it from close by, is worth breaking
    // off for; once the portal is open she comes for the player wherever it is, and running for
    // the portal beats hiding unless she is right there.
    // A person, a moment late to see her, keeps the moment's run of her as a berth too.
    const float late =
        style_.humanLike ? style_.reaction * std::max(henTopSpeed_, kSlowestHen) : 0.f;
    if (d < kHenAboutToTouch + late)
        return true;
    if (gm && gm->gameCompleted)
        return d < kHenComingOnceOpen + late && approach > kHenRunsAtPlayer;
    return d < kHenComingWithin + late && approach > kHenRunsAtPlayer;
}

float AutoplayBot::TimeStillNeeded() const {
    const PlayerController* pc = PlayerController::userPlayer.get();
    const GameManager* gm = GameManager::instance.get();
    if (!pc || !gm || !player_)
        return 0.f;
    bb::Vector3 at = player_->transform()->position();
    std::vector<bb::Vector3> eggs;
    const Thing* coop = nullptr;
    const Thing* portal = nullptr;
    for (const Thing& t : things_) {
        if (t.kind == Kind::Egg && Usable(t))
            eggs.push_back(PositionOf(t));
        if (t.kind == Kind::Coop && Usable(t) && !coop)
            coop = &t;
        if (t.kind == Kind::Portal && t.object && !portal)
            portal = &t;
    }
    float walk = 0.f;
    while (!eggs.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < eggs.size(); ++i)
            if (Flat(at, eggs[i]) < Flat(at, eggs[best]))
                best = i;
        walk += Flat(at, eggs[best]);
        at = eggs[best];
        eggs.erase(eggs.begin() + static_cast<std::ptrdiff_t>(best));
    }
    float offload = 0.f;
    if (gm->useCoop && coop) {
        walk += Flat(at, PositionOf(*coop));
        at = PositionOf(*coop);
        const int load = pc->_deviceCapacity + gm->totalEggsLeft;
        offload =
            kOffloadTick * std::ceil(static_cast<float>(load) / std::max(1, pc->offloadRate)) +
            kOffloadSettle;
    }
    if (portal)
        walk += Flat(at, PositionOf(*portal));
    const float speed = std::max(pc->speed, kSlowestWalk);
    return walk * kWalkOverStraight / speed + offload + kPortalView + kTimeSlack;
}

void AutoplayBot::BuildDanger(const Thing* hunted) {
    grid_.ClearDynamic();
    // Going round in circles for the same goal: forget the hens for a moment and go for it.
    const bool bold = Now() < boldUntil_;
    const PlayerController* pc = PlayerController::userPlayer.get();
    const bool shielded = pc && pc->isShieldUp;
    const float radius = playerRadius_;
    for (const Thing& t : things_) {
        switch (t.kind) {
            case Kind::Hen: {
                if (&t == hunted || shielded || !t.object || t.object->isDestroyed())
                    break;
                const bb::Vector3 h = PositionOf(t) + t.velocity * 0.4f;
                const bb::Bounds b = t.collider ? t.collider->bounds() : bb::Bounds{};
                const float body = std::max(b.extents.x, b.extents.z) + radius;
                if (Usable(t))
                    grid_.AddDanger(h.x, h.z, body + (style_.humanLike ? 1.5f : 0.8f),
                                    body + (style_.humanLike ? 4.f : 3.f),
                                    bold && !style_.humanLike ? kHenPeak * 0.1f : kHenPeak);
                else  // knocked out: it may wake up under the player's feet
                    grid_.AddDanger(h.x, h.z, body, body + 1.f, 4.f);
                break;
            }
            case Kind::Mover: {
                if (!Usable(t))
                    break;
                bb::Bounds b = t.collider->bounds();
                b.center += t.velocity * 0.3f;
                grid_.AddDangerRect(RectOf(b), radius + 0.4f, kDangerPeak);
                grid_.AddDangerRect(RectOf(b), radius + 2.f, 3.f);
                break;
            }
            case Kind::Spikes: {
                if (!t.object || shielded)
                    break;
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
            default:
                break;
        }
    }
}

void AutoplayBot::Plan() {
    ++stats_.plans;
    const Goal previousGoal = goal_;
    bb::GameObject* previousObject =
        goalThing_ >= 0 && goalThing_ < static_cast<int>(things_.size())
            ? things_[static_cast<size_t>(goalThing_)].object.get()
            : nullptr;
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
    const PlanView view = LookAround(*gm, *pc, previousGoal, previousObject);

    // Goals in order of need; the first that applies is the plan.
    if (StayToUnload(view) || StayHidden(view))
        return;
    // Everything below walks somewhere: price the field.
    BuildDanger(view.hunted);
    grid_.Flood(view.me);
    if (RunFromHen(view) || HuntHen(view) || CollectNearest(view) || Explore(view))
        return;
    // Nothing more to pick up (or no time for it): the rest is the way home.
    finishing_ = view.timed;
    if (GoUnload(view) || GoThroughPortal(view))
        return;
    WaitForPortal(view);
}

AutoplayBot::PlanView AutoplayBot::LookAround(GameManager& gm, PlayerController& pc,
                                              Goal previousGoal,
                                              bb::GameObject* previousObject) const {
    PlanView v{gm, pc};
    v.me = player_->transform()->position();
    v.previousGoal = previousGoal;
    v.previousObject = previousObject;
    // The hens: the nearest one after the player, and whether the pan can deal with it.
    for (const Thing& t : things_) {
        if (t.kind != Kind::Hen || !Usable(t))
            continue;
        if (!v.nearestHen || Flat(v.me, PositionOf(t)) < Flat(v.me, PositionOf(*v.nearestHen)))
            v.nearestHen = &t;
        if (HenThreat(t) &&
            (!v.threat || Flat(v.me, PositionOf(t)) < Flat(v.me, PositionOf(*v.threat))))
            v.threat = &t;
    }
    v.pan = pc.hasFryingPan;
    v.hunted = v.pan ? (v.threat ? v.threat : v.nearestHen) : nullptr;
    v.bold = Now() < boldUntil_;
    // A person never walks into a hen on purpose, however long she has kept it from its goal.
    v.fleeing = v.threat && !v.pan && !pc.isShieldUp && (!v.bold || style_.humanLike);
    v.timer = GameTimer::instance.get();
    const LevelSO* level = gm.CurrentLevel();
    v.timed = level && level->doesLevelHaveTimer && v.timer;
    v.speed = std::max(pc.speed, kSlowestWalk);
    return v;
}

void AutoplayBot::GoTo(const PlanView& v, Goal g, int thing, const bb::Vector3& point,
                       const char* what) {
    bb::GameObject* object =
        thing >= 0 ? things_[static_cast<size_t>(thing)].object.get() : nullptr;
    if (what != stats_.lastGoal || object != tracedObject_)
        bb::Log::Debug(fmt::format("autoplay: {:.2f} s at ({:.1f}, {:.1f}): {} at ({:.1f}, {:.1f})",
                                   Now(), v.me.x, v.me.z, what, point.x, point.z));
    tracedObject_ = object;
    goal_ = g;
    goalThing_ = thing;
    goalPoint_ = point;
    route_ = grid_.RouteTo(point);
    stats_.lastGoal = what;
    if (route_.empty())
        route_.push_back(point);  // off the grid: head straight for it
}

bool AutoplayBot::StayToUnload(const PlanView& v) {
    // In the coop with eggs still in the device: stand until they are all out (a few tenths).
    if (!v.gm.useCoop || v.pc._deviceCapacity <= 0 || !v.pc.offloadItems || Now() < leaveCoopUntil_)
        return false;
    for (const Thing& t : things_)
        if (t.kind == Kind::Coop && Usable(t))
            goalThing_ = IndexOf(&t);
    goal_ = Goal::Unload;
    standStill_ = true;
    coopSince_ = -1.0;
    Trace("unload", v.me);
    return true;
}

bool AutoplayBot::StayHidden(const PlanView& v) {
    // Hidden in a bush from a hen about to catch the player: stay while she is near or coming.
    if (!v.fleeing || !v.pc.isHidden)
        return false;
    if (hideSince_ < 0.0)
        hideSince_ = Now();
    const bb::Vector3 h = PositionOf(*v.threat);
    const float d = Flat(v.me, h);
    bb::Vector3 toMe = v.me - h;
    toMe.y = 0.f;
    const float approach =
        d > 1e-3f ? (v.threat->velocity.x * toMe.x + v.threat->velocity.z * toMe.z) / d : 0.f;
    if ((d < kHideWhileHenWithin || approach > kHenRunsAtPlayer) &&
        Now() - hideSince_ < kHideAtMost) {
        goal_ = Goal::Hide;
        standStill_ = true;
        Trace("hide", v.me);
        return true;
    }
    return false;
}

bool AutoplayBot::RunFromHen(const PlanView& v) {
    // A hen about to catch the player, and nothing to fight it with: into a bush the player
    // reaches first, or away from it. The player is the faster, so anything less is left to the
    // routes, which keep their distance from hens.
    if (!v.fleeing) {
        hideSince_ = -1.0;
        return false;
    }
    if (v.pc.isHidden)
        return false;  // hidden, and it was time to come out: carry on below
    hideSince_ = -1.0;
    const bb::Vector3 h = PositionOf(*v.threat);
    const float henSpeed = std::max(kSlowestHen, henTopSpeed_);
    const Thing* bush = nullptr;
    float best = FieldGrid::kWall;
    for (const Thing& t : things_) {
        if (t.kind != Kind::Bush || !Usable(t))
            continue;
        const bb::Vector3 b = PositionOf(t);
        const float cost = grid_.CostTo(b);
        if (cost >= FieldGrid::kWall || Flat(v.me, b) > kBushReach)
            continue;
        // The hen must not get there first; the bush already chosen keeps some slack.
        const float slack = t.object.get() == v.previousObject ? kBushSlack : -kBushSlack;
        if (Flat(v.me, b) * kRouteOverStraight / v.speed > Flat(h, b) / henSpeed + slack)
            continue;
        if (cost < best)
            best = cost, bush = &t;
    }
    if (bush) {
        if (v.previousGoal != Goal::Hide)
            ++stats_.hides;
        GoTo(v, Goal::Hide, IndexOf(bush), PositionOf(*bush), "bush");
        return true;
    }
    if (Flat(v.me, h) >= kStepAwayWithin)
        return false;
    // No bush in time: step away, to wherever is farthest from the hen.
    bb::Vector3 bestPoint = v.me;
    float bestScore = -1e9f;
    for (int k = 0; k < kStepAwayDirections; ++k) {
        const float a = static_cast<float>(k) * (2.f * bb::kPi / kStepAwayDirections);
        const bb::Vector3 q = v.me + bb::Vector3{std::cos(a), 0.f, std::sin(a)} * kStepAwayReach;
        const float cost = grid_.CostTo(q);
        if (cost >= FieldGrid::kWall)
            continue;
        // As far as possible from every hen awake, not just the nearest.
        float clearance = Flat(q, h);
        for (const Thing& other : things_)
            if (other.kind == Kind::Hen && &other != v.threat && Usable(other))
                clearance = std::min(clearance, Flat(q, PositionOf(other)));
        const float score = clearance - kStepAwayCostWeight * cost;
        if (score > bestScore)
            bestScore = score, bestPoint = q;
    }
    GoTo(v, Goal::Evade, IndexOf(v.threat), bestPoint, "away");
    return true;
}

bool AutoplayBot::HuntHen(const PlanView& v) {
    // The pan in hand: knock the hen out.
    if (!v.hunted)
        return false;
    const bb::Vector3 h = PositionOf(*v.hunted) + v.hunted->velocity * kPanLead;
    if (grid_.CostTo(h) >= FieldGrid::kWall)
        return false;
    if (stats_.lastGoal != "hen")
        ++stats_.panSwings;
    GoTo(v, Goal::Hunt, IndexOf(v.hunted), h, "hen");
    return true;
}

float AutoplayBot::PickUpBias(const Thing& t) const {
    switch (t.kind) {
        case Kind::Egg:
            return 0.f;
        case Kind::Coin:
            return kCoinBias;
        case Kind::Crate:
            return kCrateBias;
        case Kind::Chick:
            return 0.f;
        case Kind::PowerUp:
            if (t.tag == "FryingPan")
                return haveHens_ ? kPanBiasWithHens : kPowerUpBiasUseless;
            if (t.tag == "shield")
                return haveHens_ || haveSpikes_ ? kShieldBiasWithDanger : kPowerUpBiasUseless;
            return kPowerUpBias;
        default:
            return 0.f;
    }
}

float AutoplayBot::ByEye(const PlanView& v, const Thing& t) const {
    const float cost = grid_.CostTo(PositionOf(t));
    if (!style_.humanLike || cost >= FieldGrid::kWall)
        return cost;
    return Flat(v.me, PositionOf(t));
}

bool AutoplayBot::CollectNearest(const PlanView& v) {
    // The nearest thing worth picking up. Eggs are needed; coins, chicks and power-ups only while
    // the clock allows the detour.
    //
    // Hens and detours make every walk longer than it looks, and once the bot has turned for home
    // it only turns back for a lot of time.
    const float spare = v.timed ? v.timer->maxTime - kWalkLongerThanItLooks * TimeStillNeeded() -
                                      (finishing_ ? kHomeReserve : 0.f)
                                : 1e9f;
    // Seconds a detour for something other than an egg takes: there and back, and a margin.
    auto detour = [&v](float cost) { return cost * 2.f / v.speed + kDetourMargin; };
    const Thing* pick = nullptr;
    float pickCost = FieldGrid::kWall;
    // Chicks beside their mother are left for later; when nothing else is left they are worth
    // the risk, the routes still keeping off the hen.
    const Thing* guardedChick = nullptr;
    float guardedCost = FieldGrid::kWall;
    setAside_.erase(std::remove_if(setAside_.begin(), setAside_.end(),
                                   [&](const auto& a) { return a.second <= Now(); }),
                    setAside_.end());
    for (const Thing& t : things_) {
        if (!Usable(t))
            continue;
        if (std::any_of(setAside_.begin(), setAside_.end(),
                        [&](const auto& a) { return a.first == t.object.get(); }))
            continue;
        if (t.kind != Kind::Egg && t.kind != Kind::Coin && t.kind != Kind::Crate &&
            t.kind != Kind::Chick && t.kind != Kind::PowerUp)
            continue;
        if (!Known(t))
            continue;  // a person has not seen it yet
        if (t.kind == Kind::PowerUp && v.pc.HasPower)
            continue;  // it would stay where it is
        if (t.kind == Kind::Chick && !v.pan) {
            // Chicks run to their mother: leave those beside an awake hen for later.
            bool guarded = false;
            for (const Thing& h : things_)
                if (h.kind == Kind::Hen && Usable(h) &&
                    Flat(PositionOf(h), PositionOf(t)) < kChickRunsToHenWithin)
                    guarded = true;
            if (guarded) {
                const float cost = ByEye(v, t);
                if (cost < guardedCost && spare >= detour(cost) && !finishing_)
                    guardedCost = cost, guardedChick = &t;
                continue;
            }
        }
        const float bias = PickUpBias(t);
        const float cost = ByEye(v, t);
        if (cost >= FieldGrid::kWall)
            continue;
        if (t.kind != Kind::Egg && spare < detour(cost + std::max(bias, 0.f)))
            continue;
        if (t.kind != Kind::Egg && finishing_ && cost > kOnTheWayHome)
            continue;  // on the way home only
        // Keep to the choice made unless another is clearly nearer: no dithering between two.
        const float keep =
            v.previousGoal == Goal::Collect && t.object.get() == v.previousObject
                ? std::min(kKeepChoiceAtMost, kKeepChoiceShare * cost + kKeepChoiceBase)
                : 0.f;
        const float total = cost + bias - keep + RandomRange(0.f, kTieBreak);
        if (total < pickCost)
            pickCost = total, pick = &t;
    }
    if (!pick)
        pick = guardedChick;
    if (!pick)
        return false;
    const char* what = pick->kind == Kind::Egg     ? "egg"
                       : pick->kind == Kind::Coin  ? "coin"
                       : pick->kind == Kind::Chick ? "chick"
                       : pick->kind == Kind::Crate ? "crate"
                                                   : "power-up";
    bb::Vector3 at = PositionOf(*pick);
    if (pick->kind == Kind::Chick)
        at += pick->velocity * std::min(Flat(v.me, at) / v.speed, kChickLeadAtMost);
    GoTo(v, Goal::Collect, IndexOf(pick), at, what);
    return true;
}

bool AutoplayBot::GoUnload(const PlanView& v) {
    // Unload at the coop: stand inside until the load is gone.
    if (!v.gm.useCoop || v.pc._deviceCapacity <= 0)
        return false;
    const Thing* coop = nullptr;
    for (const Thing& t : things_)
        if (t.kind == Kind::Coop && Usable(t) &&
            (!coop || grid_.CostTo(PositionOf(t)) < grid_.CostTo(PositionOf(*coop))))
            coop = &t;
    if (!coop)
        return false;
    const bb::Vector3 c = PositionOf(*coop);
    const bool inside = RectOf(coop->collider->bounds()).Contains(v.me.x, v.me.z);
    if (Now() < leaveCoopUntil_) {
        // Stepping out to walk in again.
        bb::Vector3 out = v.me + bb::Normalized(bb::Vector3{v.me.x - c.x, 0.f, v.me.z - c.z} +
                                                bb::Vector3{0.01f, 0.f, 0.f}) *
                                     kStepOutOfCoop;
        GoTo(v, Goal::Unload, IndexOf(coop), out, "coop");
        return true;
    }
    if (inside) {
        // Inside but nothing is being taken: walk out and in again.
        if (coopSince_ < 0.0)
            coopSince_ = Now();
        if (Now() - coopSince_ > kCoopIdleAtMost) {
            leaveCoopUntil_ = Now() + kStepOutOfCoopFor;
            coopSince_ = -1.0;
        }
    } else {
        coopSince_ = -1.0;
    }
    GoTo(v, Goal::Unload, IndexOf(coop), c, "coop");
    return true;
}

bool AutoplayBot::GoThroughPortal(const PlanView& v) {
    // The open portal, the cheapest to reach of them.
    const Thing* gate = nullptr;
    for (const Thing& t : things_)
        if (t.kind == Kind::Portal && Usable(t) &&
            (!gate || grid_.CostTo(PositionOf(t)) < grid_.CostTo(PositionOf(*gate))))
            gate = &t;
    if (!gate)
        return false;
    GoTo(v, Goal::Portal, IndexOf(gate), PositionOf(*gate), "portal");
    return true;
}

void AutoplayBot::WaitForPortal(const PlanView& v) {
    // Nothing to do until the portal opens: wait a few steps short of it.
    const Thing* closed = nullptr;
    for (const Thing& t : things_)
        if (t.kind == Kind::Portal && !Usable(t) && t.object) {
            closed = &t;
            break;
        }
    if (closed) {
        const bb::Vector3 c = PositionOf(*closed);
        if (Flat(v.me, c) > kWaitForPortalBeyond) {
            const bb::Vector3 near =
                c +
                bb::Normalized(bb::Vector3{v.me.x - c.x, 0.f, v.me.z - c.z}) * kWaitShortOfPortal;
            GoTo(v, Goal::Wait, IndexOf(closed), grid_.Walkable(near.x, near.z) ? near : c, "wait");
            return;
        }
    }
    goal_ = Goal::Wait;
    standStill_ = true;
    Trace("wait", v.me);
}

void AutoplayBot::Trace(const char* what, const bb::Vector3& me) {
    if (what != stats_.lastGoal)
        bb::Log::Debug(
            fmt::format("autoplay: {:.2f} s at ({:.1f}, {:.1f}): {}", Now(), me.x, me.z, what));
    stats_.lastGoal = what;
    tracedObject_ = nullptr;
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
        if (goal_ == Goal::Wait)
            standStill_ = true;
        return;
    }
    if (!grid_.ClearOfDeadly(me.x, me.z, aim.x, aim.z, 0.25f)) {
        // Pushed off the route towards something deadly: stop and plan again.
        SetStick(0.f, 0.f);
        nextPlan_ = 0.0;
        return;
    }
    SetStick((aim.x - me.x) / d, (aim.z - me.z) / d);
}

void AutoplayBot::WatchProgress() {
    if (!player_ || (standStill_ && goal_ != Goal::Hide) || goal_ == Goal::Wait ||
        goal_ == Goal::None) {
        progressSince_ = Now();
        return;
    }
    // Hiding and stepping away are breaks in the way to the goal, not goals: the clock runs on.
    if (goal_ == Goal::Hide || goal_ == Goal::Evade) {
        if (Now() - progressSince_ > 4.0 && Now() >= boldUntil_ && progressGoal_ != Goal::None) {
            boldUntil_ = Now() + 3.0;
            progressSince_ = Now();
            bb::Log::Debug(fmt::format(
                "autoplay: {:.2f} s kept from the goal for 4 s: going straight for it", Now()));
        }
        return;
    }
    bb::GameObject* object = goalThing_ >= 0 && goalThing_ < static_cast<int>(things_.size())
                                 ? things_[static_cast<size_t>(goalThing_)].object.get()
                                 : nullptr;
    const float d = Flat(player_->transform()->position(), goalPoint_);
    if (object != progressObject_ || goal_ != progressGoal_ || d < progressBest_ - 1.f) {
        progressObject_ = object;
        progressGoal_ = goal_;
        progressBest_ = d;
        progressSince_ = Now();
    } else if (Now() - progressSince_ > 4.0 && Now() >= boldUntil_) {
        progressSince_ = Now();
        progressBest_ = d;
        const Thing* g = goalThing_ >= 0 ? &things_[static_cast<size_t>(goalThing_)] : nullptr;
        if (goal_ == Goal::Collect && g &&
            (g->kind == Kind::Coin || g->kind == Kind::Crate || g->kind == Kind::PowerUp)) {
            // Something it can do without (chicks count for a star): leave it be for a while.
            setAside_.push_back({object, Now() + 8.0});
            nextPlan_ = 0.0;
            bb::Log::Debug(
                fmt::format("autoplay: {:.2f} s no nearer to the {} for 4 s: leaving it for now",
                            Now(), stats_.lastGoal));
        } else {
            boldUntil_ = Now() + 3.0;
            bb::Log::Debug(
                fmt::format("autoplay: {:.2f} s no nearer to the {} for 4 s: going straight for it",
                            Now(), stats_.lastGoal));
        }
    }
}

void AutoplayBot::RunOver() {
    const GameManager* gm = GameManager::instance.get();
    if (gm && gm->gameOver && !gm->gameWon && stats_.lossCause.empty())
        NoteLoss();
}

void AutoplayBot::Act(bb::Runtime& runtime, float frameTime) {
    Decide(runtime, frameTime);
    if (style_.humanLike)
        MoveThumb(frameTime);
}

void AutoplayBot::Decide(bb::Runtime& runtime, float frameTime) {
    clock_ += frameTime;
    GameManager* gm = GameManager::instance.get();
    if (!gm)
        return;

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
        if (!started_)
            return;
        nextScan_ = 0.0;
    }
    if (gm->gameOver && !reportedEnd_) {
        reportedEnd_ = true;
        if (!gm->gameWon)
            NoteLoss();
        const PlayerController* pc = PlayerController::userPlayer.get();
        bb::Log::Debug(
            fmt::format("autoplay: {:.2f} s lost, health {}", Now(), pc ? pc->currentHealth : 0.f));
    }
    if (gm->gameWon || gm->gameOver || !gm->hasGamestarted) {
        if (stickX_ != 0.f || stickZ_ != 0.f)
            SetStick(0.f, 0.f);
        return;
    }

    if (Now() >= nextScan_) {
        Scan(runtime);
        nextScan_ = Now() + kScanEvery;
        nextPlan_ = 0.0;
    }
    Track(frameTime);
    if (!player_)
        return;

    // Replan on the beat, and at once when the goal is gone (an egg taken, a chick caught).
    bool replan = Now() >= nextPlan_;
    if (goalThing_ >= 0 && goalThing_ < static_cast<int>(things_.size())) {
        const Thing& g = things_[static_cast<size_t>(goalThing_)];
        if (goal_ != Goal::Wait && !Usable(g))
            replan = true;
    }
    if (goal_ == Goal::Unload && standStill_ && !PlayerController::userPlayer->offloadItems)
        replan = true;
    if (replan) {
        Plan();
        WatchProgress();
        // Plans go stale as fast as what moves around the player: often near a hen, a mover, a
        // trap or a chick being chased; seldom among eggs and fences, which only go away (and a
        // goal that goes away replans at once).
        bool threatened = false, lively = goal_ == Goal::Hunt || goal_ == Goal::Evade;
        const bb::Vector3 at = player_->transform()->position();
        for (const Thing& t : things_) {
            if (t.kind == Kind::Hen && HenThreat(t))
                threatened = true;
            // Traps only change when they rise or fall, which replans by itself (Track).
            const bool moving = t.kind == Kind::Hen || t.kind == Kind::Mover;
            if (moving && t.object && Flat(at, PositionOf(t)) < 10.f)
                lively = true;
        }
        if (goalThing_ >= 0 && things_[static_cast<size_t>(goalThing_)].kind == Kind::Chick)
            lively = true;
        nextPlan_ = Now() + (threatened ? kPlanEveryThreat : lively ? kPlanEvery : kPlanEveryCalm);
    }

    // Stuck against something: step aside for a moment.
    const bb::Vector3 me = player_->transform()->position();
    const double scaledNow = bb::Time::timeAsDouble();
    // (A person's thumb is on the stick a moment after the bot wants it there.)
    if (style_.humanLike ? !thumbDown_ : stickX_ == 0.f && stickZ_ == 0.f) {
        lastCheckPos_ = me;
        lastCheckAt_ = scaledNow;
    } else if (scaledNow - lastCheckAt_ >= 0.5) {
        const PlayerController* pc = PlayerController::userPlayer.get();
        const float expected =
            static_cast<float>(scaledNow - lastCheckAt_) * (pc ? pc->speed : 6.f);
        if (Flat(me, lastCheckPos_) < 0.2f * expected && Now() >= sidestepUntil_) {
            // Stuck: step aside for a moment, in a random direction that is free and safe.
            ++stats_.unstick;
            const float first = RandomRange(0.f, 2.f * bb::kPi);
            for (int k = 0; k < 8; ++k) {
                const float a = first + static_cast<float>(k) * (bb::kPi / 4.f);
                const bb::Vector3 dir{std::cos(a), 0.f, std::sin(a)};
                const bb::Vector3 to = me + dir * 2.f;
                if (!grid_.Walkable(to.x, to.z) || !grid_.ClearOfDeadly(me.x, me.z, to.x, to.z))
                    continue;
                sidestep_ = dir;
                sidestepUntil_ = Now() + 0.3;
                nextPlan_ = sidestepUntil_;
                bb::Log::Debug(
                    fmt::format("autoplay: {:.2f} s at ({:.1f}, {:.1f}): stuck, stepping aside",
                                Now(), me.x, me.z));
                break;
            }
        }
        lastCheckPos_ = me;
        lastCheckAt_ = scaledNow;
    }
    Steer();
}
