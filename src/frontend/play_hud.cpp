/*
 * Copies the state of the run onto the play screen and animates the win panel's stars. PlayHud
 * polls the player and purse each frame through Refresh and touches a widget only when its value
 * differs; the loss reason is worked out on request from the level, timer and player. StarsReveal
 * works in two stages: OnEnable collects and darkens the lit stars, then Update brightens them in
 * order. Its toLight_ and colors_ run in parallel, and litAt_ gains an entry as each star lights.
 */
#include "frontend/play_hud.h"

#include <algorithm>

#include "data/currency_so.h"
#include "data/level_so.h"
#include "events/game_event.h"
#include "level/game_manager.h"
#include "level/game_timer.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "player/player_controller.h"

namespace {

void Write(const bb::Ref<bb::Text>& text, const std::string& value) {
    if (text && text->text != value)
        text->SetText(value);
}

// Null when there is no game manager or its level id lies outside the level list, so callers must
// check before using the result.
LevelSO* CurrentLevel() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || gm->currentLevelId < 0 ||
        gm->currentLevelId >= static_cast<int>(gm->gameLevel.size()))
        return nullptr;
    return gm->gameLevel[static_cast<std::size_t>(gm->currentLevelId)];
}

}  // namespace

void PlayHud::Start() {
    // Level ids count from 0, so id 0 is shown as level 1. The text is written here once, not in
    // Refresh.
    if (GameManager* gm = GameManager::instance.get())
        Write(levelText, levelPrefix + std::to_string(gm->currentLevelId + 1));
    Refresh();
}

void PlayHud::LateUpdate() {
    Refresh();
}

void PlayHud::Refresh() {
    PlayerController* p = player.get();
    if (p) {
        if (bb::Slider* bar = healthBar.get(); bar && bar->value() != p->currentHealth)
            bar->SetValueWithoutNotify(p->currentHealth);
        Write(loadText,
              std::to_string(p->_deviceCapacity) + "/ " + std::to_string(p->vacuumCapacity));
        if (bb::GameObject* badge = shieldBadge.get();
            badge && badge->activeSelf() != p->isShieldUp)
            badge->SetActive(p->isShieldUp);
    }
    if (purse)
        Write(coinText, std::to_string(purse->playerCurrency));
}

std::string PlayHud::LoseReason() const {
    const LevelSO* level = CurrentLevel();
    const GameTimer* timer = GameTimer::instance.get();
    // The order decides when several causes hold: a run-out timer wins over empty health. The
    // level's own flag is checked too, so a timer at zero is not blamed on a level played without
    // a countdown.
    if (level && level->doesLevelHaveTimer && timer && timer->maxTime <= 0.f)
        return timeUpText;
    if (const PlayerController* p = player.get(); p && p->currentHealth <= 0.f)
        return bb::FindGameObject("Enemy") ? outOfHealthText : hurtText;
    return obstacleText;
}

void PlayHud::ShowLoseReason() {
    Write(loseReasonText, LoseReason());
}

void StarsReveal::OnEnable() {
    toLight_.clear();
    colors_.clear();
    litAt_.clear();
    elapsed_ = 0.f;
    shown_ = 0;
    for (const bb::Ref<bb::Image>& star : stars) {
        bb::Image* image = star.get();
        // The controller must have set the sprites before the panel is enabled, as this is the
        // only test for a lit star. A null litSprite matches nothing; otherwise images without a
        // sprite would count as lit.
        if (!image || image->sprite != litSprite || !litSprite)
            continue;
        toLight_.push_back(star);
        colors_.push_back(image->color);
        image->color = darkColor;
    }
}

void StarsReveal::Update() {
    if (toLight_.empty())
        return;
    elapsed_ += bb::Time::unscaledDeltaTime();
    // With delay 0.3 and interval 0.35 the stars are due at 0.3, 0.65 and 1.0 s. It is a loop
    // because one long frame can pass several due times: a jump from 0.2 to 0.7 s lights two
    // stars, each raising its own event.
    while (shown_ < static_cast<int>(toLight_.size()) &&
           elapsed_ >= delay + interval * static_cast<float>(shown_)) {
        if (bb::Image* image = toLight_[static_cast<std::size_t>(shown_)].get())
            image->color = colors_[static_cast<std::size_t>(shown_)];
        litAt_.push_back(elapsed_);
        ++shown_;
        if (OnStarLit)
            OnStarLit->Raise();
    }
    for (std::size_t i = 0; i < litAt_.size(); ++i) {
        bb::Image* image = toLight_[i].get();
        if (!image)
            continue;
        // The scale eases out along a square: 1.4 when just lit, 1.1 halfway through the pop (0.4
        // × 0.5 × 0.5 extra) and 1 at its end. A pop of zero or less goes straight to 1 and avoids
        // the division.
        const float t = pop > 0.f ? std::clamp((elapsed_ - litAt_[i]) / pop, 0.f, 1.f) : 1.f;
        const float s = 1.f + 0.4f * (1.f - t) * (1.f - t);
        image->transform()->SetLocalScale(bb::Vector3(s, s, 1.f));
    }
}

void RegisterPlayHud(bb::TypeRegistry& r) {
    r.Class<PlayHud, bb::Behaviour>("PlayHud")
        .Field("player", &PlayHud::player)
        .Field("healthBar", &PlayHud::healthBar)
        .Field("purse", &PlayHud::purse)
        .Field("coinText", &PlayHud::coinText)
        .Field("loadText", &PlayHud::loadText)
        .Field("shieldBadge", &PlayHud::shieldBadge)
        .Field("levelText", &PlayHud::levelText)
        .Field("levelPrefix", &PlayHud::levelPrefix)
        .Field("loseReasonText", &PlayHud::loseReasonText)
        .Field("timeUpText", &PlayHud::timeUpText)
        .Field("outOfHealthText", &PlayHud::outOfHealthText)
        .Field("hurtText", &PlayHud::hurtText)
        .Field("obstacleText", &PlayHud::obstacleText)
        .Operation("ShowLoseReason", &PlayHud::ShowLoseReason);
    // Only the settings are registered; the lists and counters are run state that OnEnable resets.
    r.Class<StarsReveal, bb::Behaviour>("StarsReveal")
        .Field("stars", &StarsReveal::stars)
        .Field("litSprite", &StarsReveal::litSprite)
        .Field("darkColor", &StarsReveal::darkColor)
        .Field("delay", &StarsReveal::delay)
        .Field("interval", &StarsReveal::interval)
        .Field("pop", &StarsReveal::pop)
        .Field("OnStarLit", &StarsReveal::OnStarLit);
}
