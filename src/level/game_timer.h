// GameTimer: the level countdown, its time bonus, and the booster countdown.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/routines/routine.h"

class GameEvent;
namespace bb {
class Text;
class Slider;
class Sprite;
class TypeRegistry;
}  // namespace bb

// The longest countdown a timed level can play (a day); the level tool flags longer ones.
inline constexpr float kMaxLevelTime = 86400.f;

class GameTimer : public bb::Behaviour {
public:
    bb::Ref<bb::Text> timer;
    float maxTime = 0.f;  // remaining seconds (may go below 0 in a level without a timer)
    std::string timeSpent;
    bool timerCalled = false;
    float currentTime = 0.f;
    std::string minutes;
    std::string seconds;
    bb::Ref<bb::GameObject> timerContainer;
    bb::Ref<bb::Slider> timerSlider;
    float remainingTime = 0.f;
    float bonusTime = 0.f;
    float timeUsed = 0.f;
    static bb::Ref<GameTimer> instance;
    bb::Ref<bb::Text> boosterText;
    bb::Ref<bb::Slider> boosterSlider;
    bb::Ref<bb::GameObject> boosterIcon;
    std::vector<bb::Sprite*> boosterIcons;  // 0 shield, 1 speed boost
    GameEvent* OnPowerUp = nullptr;
    GameEvent* OnPowerDown = nullptr;
    // Each whole second of a timed level's last ten (10, 9 … 1), for the ticking clock.
    GameEvent* OnFinalSeconds = nullptr;
    static constexpr float kFinalSeconds = 10.f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void CheckForTime();
    void CountTime();
    void AddMoreTime();
    void CarriedBooster(float boosterTime, int id);
    bb::Routine CountDown(float boosterTime);
    void PauseTime();
    void ResetTimer();
};

void RegisterGameTimer(bb::TypeRegistry& registry);
