/*
 * Runs two independent countdowns and writes them to the UI. Start loads the current level's time
 * into maxTime, and Update then calls CountTime on each frame once the GameManager says the game
 * has started. CountTime is the hub: it lowers maxTime, derives the texts, bonus and time used
 * from it, and tells the GameManager of a loss when a timed level runs out. The booster countdown
 * shares no state with this; CarriedBooster sets up its widgets and hands the remaining seconds to
 * a routine that owns its own copy.
 */
#include "level/game_timer.h"

#include <algorithm>
#include <cmath>

#include "data/level_so.h"
#include "events/game_event.h"
#include "level/game_manager.h"
#include "platform/core/number_format.h"
#include "platform/core/time.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

bb::Ref<GameTimer> GameTimer::instance;

namespace {
// Looked up afresh on every call, so a change of level is picked up. The result is null without a
// GameManager as well as with an empty level list, hence the tests in the callers.
LevelSO* CurrentLevel() {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->CurrentLevel() : nullptr;
}
// Whole minutes of t (truncated towards zero, then divided with integer division).
std::string Minutes(float t) {
    // Any float, even one beyond the int range (a hostile level time), gives a defined answer.
    const double whole = std::isfinite(t) ? std::trunc(static_cast<double>(t)) : 0.0;
    // The clamp has to come before the cast, since converting a double outside the range of long
    // long is undefined. 125.7 becomes 125 and gives "2"; -45.2 becomes -45 and gives "0".
    return std::to_string(static_cast<long long>(std::clamp(whole, -1e15, 1e15)) / 60);
}
}  // namespace

void GameTimer::Awake() {
    instance = this;
}

// Until the game starts, Update leaves the values set here alone, so the slider and text show the
// full level time.
void GameTimer::Start() {
    CheckForTime();
    LevelSO* level = CurrentLevel();
    const float levelTime = level ? level->levelTime : 0.f;
    maxTime = levelTime;
    if (timerSlider)
        timerSlider->SetMaxValue(levelTime);
    minutes = Minutes(maxTime);
    seconds = bb::numfmt::General(std::fmod(maxTime, 60.f));
    timeSpent = seconds;
    if (timer)
        timer->SetText(bb::numfmt::General(levelTime) + " s");
}

void GameTimer::Update() {
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->hasGamestarted)
        CountTime();
}

void GameTimer::CheckForTime() {
    LevelSO* level = CurrentLevel();
    // A missing level hides the container just like a level without a timer.
    if (timerContainer)
        timerContainer->SetActive(level && level->doesLevelHaveTimer);
}

void GameTimer::CountTime() {
    timerCalled = true;
    // Kept so that the step across a whole second can be detected below.
    const float before = maxTime;
    maxTime -= bb::Time::deltaTime();
    // The clock ticks as each of the last ten whole seconds begins.
    LevelSO* timed = CurrentLevel();
    // Going from 10.01 to 9.99 lowers the ceiling from 11 to 10 and raises the event; 9.40 to 9.38
    // stays at 10 and does not. A long frame from 5.1 to 3.9 skips a second yet raises it once.
    if (OnFinalSeconds && timed && timed->doesLevelHaveTimer && maxTime > 0.f &&
        std::ceil(maxTime) < std::ceil(before) && std::ceil(maxTime) <= kFinalSeconds)
        OnFinalSeconds->Raise();
    if (timerSlider)
        timerSlider->SetValue(maxTime);
    minutes = Minutes(maxTime);
    seconds = bb::numfmt::F2(std::fmod(maxTime, 60.f));
    timeSpent = bb::numfmt::F0(maxTime) + " s";
    if (timer)
        timer->SetText(timeSpent);
    // Half of the remaining seconds, but nothing from 5 down: 20 left gives 10, 5.2 gives 2.6 and
    // 5 gives 0.
    bonusTime = maxTime > 5.f ? 0.5f * maxTime : 0.f;
    LevelSO* level = CurrentLevel();
    timeUsed = (level ? level->levelTime : 0.f) - maxTime;
    // Only a timed level can be lost here; in others maxTime simply runs on below zero.
    if (maxTime <= 0.f && level && level->doesLevelHaveTimer) {
        if (GameManager* gm = GameManager::instance.get())
            gm->PlayerLose();
        timerCalled = false;
    }
}

// Replaces the remaining time instead of adding to it: a 60 second level continues from 30,
// however much was left.
void GameTimer::AddMoreTime() {
    LevelSO* level = CurrentLevel();
    maxTime = 0.5f * (level ? level->levelTime : 0.f);
}

void GameTimer::CarriedBooster(float boosterTime, int id) {
    if (OnPowerUp)
        OnPowerUp->Raise();
    // The range test precedes the cast to size_t, where a negative id would become a huge index.
    // An id without an icon keeps the old picture, and the countdown still runs.
    if (boosterIcon && id >= 0 && id < static_cast<int>(boosterIcons.size()))
        if (auto* image = boosterIcon->GetComponent<bb::Image>())
            image->SetSprite(boosterIcons[static_cast<size_t>(id)]);
    if (boosterSlider) {
        boosterSlider->SetMaxValue(boosterTime);
        boosterSlider->SetMinValue(0.f);
        boosterSlider->SetValue(boosterTime);
    }
    if (boosterText)
        boosterText->SetText(bb::numfmt::F0(boosterTime) + "s");
    StartRoutine(CountDown(boosterTime));
}

bb::Routine GameTimer::CountDown(float boosterTime) {
    for (;;) {
        if (boosterTime <= 0.f) {
            if (OnPowerDown)
                OnPowerDown->Raise();
            co_return;
        }
        co_await bb::WaitForSeconds{0.1f};
        boosterTime -= 0.1f;
        if (boosterSlider)
            boosterSlider->SetValue(boosterTime);
        if (boosterText)
            boosterText->SetText(bb::numfmt::F0(boosterTime) + "s");
    }
}

void GameTimer::PauseTime() {
    timerCalled = false;
}
void GameTimer::ResetTimer() {}

void RegisterGameTimer(bb::TypeRegistry& r) {
    r.Class<GameTimer, bb::Behaviour>("GameTimer")
        .Field("timer", &GameTimer::timer)
        .Field("maxTime", &GameTimer::maxTime)
        .Field("timeSpent", &GameTimer::timeSpent)
        .Field("timerCalled", &GameTimer::timerCalled)
        .Field("currentTime", &GameTimer::currentTime)
        .Field("minutes", &GameTimer::minutes)
        .Field("seconds", &GameTimer::seconds)
        .Field("timerContainer", &GameTimer::timerContainer)
        .Field("timerSlider", &GameTimer::timerSlider)
        .Field("remainingTime", &GameTimer::remainingTime)
        .Field("bonusTime", &GameTimer::bonusTime)
        .Field("timeUsed", &GameTimer::timeUsed)
        .Field("boosterText", &GameTimer::boosterText)
        .Field("boosterSlider", &GameTimer::boosterSlider)
        .Field("boosterIcon", &GameTimer::boosterIcon)
        .Field("boosterIcons", &GameTimer::boosterIcons)
        .Field("OnPowerUp", &GameTimer::OnPowerUp)
        .Field("OnPowerDown", &GameTimer::OnPowerDown)
        .Field("OnFinalSeconds", &GameTimer::OnFinalSeconds)
        .Operation("CheckForTime", &GameTimer::CheckForTime)
        .Operation("CountTime", &GameTimer::CountTime)
        .Operation("AddMoreTime", &GameTimer::AddMoreTime)
        .Operation("PauseTime", &GameTimer::PauseTime)
        .Operation("ResetTimer", &GameTimer::ResetTimer);
}
