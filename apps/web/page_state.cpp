/*
 * Gives the page two views of the running game: a JSON snapshot of what is true now, and a
 * per-frame comparison that decides whether a level is being played and which buzz to give. The
 * snapshot keeps nothing between calls and reads the store, the level controller and the scene's
 * objects afresh. The comparison remembers health, loss and win from its last step, so it belongs
 * once after each tick, and its buzz must be used before the next step clears it.
 */
#include "apps/web/page_state.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/level_so.h"
#include "data/persistent_keys.h"
#include "level/game_manager.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "player/player_controller.h"

namespace {

// "Canvas/StartPanel/StartButton": the path the scene's look-ups take.
std::string PathOf(const bb::GameObject& go) {
    std::string path = go.name();
    for (const bb::Transform* t = go.transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

// A world point on the screen, or null when the camera does not see it.
nlohmann::json OnScreen(const bb::Camera* camera, const bb::Vector3& world) {
    if (!camera)
        return nullptr;
    const bb::Vector3 p = camera->WorldToScreenPoint(world);
    // At or behind the camera, x and y mean nothing on the screen, so depth decides.
    if (p.z <= 0.f)
        return nullptr;
    return {{"x", p.x}, {"y", p.y}};
}

}  // namespace

nlohmann::json PageState(bb::Runtime& runtime) {
    bb::SceneManager& scenes = runtime.scenes();
    nlohmann::json out;
    // Empty during a load, so that a reader does not take the outgoing scene for the new one.
    out["scene"] = scenes.hasPendingLoad() ? "" : scenes.activeScene().name();
    out["screen"] = {{"width", bb::Screen::width()}, {"height", bb::Screen::height()}};
    out["timeScale"] = bb::Time::timeScale();
    out["coins"] = keys::Read(keys::currency);
    const int highest = keys::Read(keys::HighestLevelID);
    out["highestLevel"] = highest;
    nlohmann::json stars = nlohmann::json::array();
    // Ids run from 0 to the highest inclusive: 2 gives three entries, and a negative value still
    // gives one.
    for (int id = 0; id <= std::max(highest, 0); ++id) stars.push_back(keys::Read(keys::Stars, id));
    out["stars"] = stars;

    const bb::Camera* camera = bb::Camera::main();
    // The stored level stands only until a level controller exists to give its own.
    out["level"] = keys::Read(keys::CurrentLevelID);
    if (GameManager* gm = GameManager::instance.get()) {
        const LevelSO* level = gm->CurrentLevel();
        const int total = level ? level->eggCount : 0;
        out["level"] = gm->currentLevelId;
        out["started"] = gm->hasGamestarted;
        out["won"] = gm->gameWon;
        out["lost"] = gm->gameOver;
        out["eggs"] = {
            {"total", total}, {"left", gm->totalEggsLeft}, {"counted", total - gm->totalEggsLeft}};
    }
    // The key is absent without a player, but null when the player has no point on the screen.
    if (PlayerController* pc = PlayerController::userPlayer.get())
        out["farmer"] = OnScreen(camera, pc->transform()->position());
    nlohmann::json eggs = nlohmann::json::array();
    for (bb::GameObject* egg : scenes.FindGameObjectsWithTag("coin"))
        if (egg->activeInHierarchy())
            if (nlohmann::json at = OnScreen(camera, egg->transform()->position()); !at.is_null())
                eggs.push_back(at);
    out["eggsOnScreen"] = eggs;
    if (bb::GameObject* portal = scenes.FindWithTag("Portal"))
        out["portal"] = OnScreen(camera, portal->transform()->position());

    // Where the joystick points (−1 to 1 on each axis), while the scene has one.
    std::vector<bb::Joystick*> sticks = scenes.FindObjectsOfType<bb::Joystick>();
    if (!sticks.empty())
        out["joystick"] = {{"x", sticks.front()->Horizontal()}, {"y", sticks.front()->Vertical()}};

    // The buttons a tap can press now, where the tap goes.
    nlohmann::json buttons = nlohmann::json::array();
    for (bb::Button* button : scenes.FindObjectsOfType<bb::Button>()) {
        if (!button->isActiveAndEnabled() || !button->IsInteractable())
            continue;
        const auto* rect = button->gameObject()->GetComponent<bb::RectTransform>();
        if (!rect)
            continue;
        const bb::Rect r = rect->ScreenRect();
        if (r.width <= 0.f || r.height <= 0.f)
            continue;
        buttons.push_back({{"path", PathOf(*button->gameObject())},
                           {"x", r.x + r.width / 2.f},
                           {"y", r.y + r.height / 2.f},
                           {"width", r.width},
                           {"height", r.height}});
    }
    out["buttons"] = buttons;
    return out;
}

void PageFeel::Step() {
    // Cleared before any return, so a pattern lasts one step.
    buzz.clear();
    GameManager* gm = GameManager::instance.get();
    PlayerController* pc = PlayerController::userPlayer.get();
    playing = gm && gm->hasGamestarted && !gm->gameOver && !gm->gameWon;
    // Forgetting the level makes the next complete frame count as new, so old health is not
    // compared with it.
    if (!gm || !pc) {
        level_ = nullptr;
        return;
    }
    const float health = pc->currentHealth;
    if (gm != level_) {  // a new play scene: nothing to tell from its first frame
        level_ = gm;
        health_ = health;
        lost_ = gm->gameOver;
        won_ = gm->gameWon;
        return;
    }
    std::vector<int> pattern;
    // Win goes before loss and loss before a hit, so the blow that ends the level gives only the
    // loss pattern. Health from 3 to 2 gives the short one; a rise gives none.
    if (gm->gameWon && !won_)
        pattern = {30, 50, 30, 50, 90};
    else if (gm->gameOver && !lost_)
        pattern = {120, 60, 200};
    else if (health < health_)
        pattern = {40};
    // Recorded even with haptics off, so switching them on later does not replay an old event.
    health_ = health;
    lost_ = gm->gameOver;
    won_ = gm->gameWon;
    if (!pattern.empty() && keys::Read(keys::haptics) == 1)
        buzz = std::move(pattern);
}
