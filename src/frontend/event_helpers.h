// Event helpers: delayed buttons and responses, lifecycle-driven responses, stored keys, the
// level's final score and progress values as events, the joystick hint's touch detector and a timed
// self-removal.
#pragma once

#include <string>

#include "events/responses.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/reflect/response_list.h"

class GameEvent;

namespace bb {
class Button;
class TypeRegistry;
}  // namespace bb

// A button whose own responses run `delay` seconds of game time after the press.
class ButtonClickEvent : public bb::Behaviour {
public:
    bb::Ref<bb::Button> btn;
    float delay = 0.5f;
    bb::ResponseList<> _onClick;

    void Awake() override;
    // As if the button were pressed: runs its click responses.
    void Click();
    void DelayClick();
};

// Runs its responses `_delay` seconds of real time after Invoke (also while the game is paused).
class DelayedResponse : public bb::Behaviour {
public:
    float _delay = 0.f;
    bb::ResponseList<> _event;

    void Invoke();
};

// Response lists on the object's lifecycle.
class LifecycleEvents : public bb::Behaviour {
public:
    enum class Platform { Both = 0, OnlyEditor = 1, NotEditor = 2 };

    bb::ResponseList<> OnAwake;
    bb::ResponseList<> OnStart;
    bb::ResponseList<> Onenable;
    bb::ResponseList<> Ondisable;
    bb::ResponseList<> Ondestroy;
    bb::ResponseList<> OnapplicationQuit;  // also when the application is paused
    Platform TargetedPlatform = Platform::Both;

    void Awake() override { Run(OnAwake); }
    void Start() override { Run(OnStart); }
    void OnEnable() override { Run(Onenable); }
    void OnDisable() override { Run(Ondisable); }
    void OnDestroy() override { Run(Ondestroy); }
    void OnApplicationQuit() override { Run(OnapplicationQuit); }
    void OnApplicationPause(bool paused) override {
        if (paused)
            Run(OnapplicationQuit);
    }

private:
    // The game is never the editor: lists for the editor only stay silent.
    void Run(bb::ResponseList<>& list) {
        if (TargetedPlatform != Platform::OnlyEditor)
            list.Invoke();
    }
};

// Hands a stored int to its responses.
class PrefsKeyEvents : public bb::Behaviour {
public:
    std::string key;
    IntResponse intEvent;

    void CheckIntKey();
};

// Hands the level controller's final score to its responses (nothing while no level runs).
class FinalScoreEvents : public bb::Behaviour {
public:
    IntResponse intEvent;

    void CheckFinalScore();
};

// Hands multiplier × f, as text, to its responses.
class LevelProgressionFloatEvent : public bb::Behaviour {
public:
    float multiplier = 10.f;
    StringResponse InvokeEvent;

    void Invoke(float f);
};

// While a level is being played: raises OnPointerDown on every new touch or mouse press.
class JoystickAnim : public bb::Behaviour {
public:
    GameEvent* OnPointerDown = nullptr;

    void Update() override;
};

// Removes its object `selfdestruct_in` seconds of game time after its first frame (0: never).
class SelfDestruct : public bb::Behaviour {
public:
    float selfdestruct_in = 4.f;

    void Start() override;
};

void RegisterEventHelpers(bb::TypeRegistry& registry);
