// PauseMenu: the play screen's pause button and pause panel, and the pause that comes with the
// application losing focus, being minimised or its page hidden.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace bb {
class Joystick;
class TypeRegistry;
}  // namespace bb

// While the level is being played (started, neither won nor lost) the pause button shows; a tap
// on it (Open) stops game time through the level controller's Pause(), lets go of the joystick
// and shows the panel. Resume hides the panel and runs the game again through Play(). Leave runs
// game time again but keeps the panel up, for the panel's ways out (Restart, Levels, Home) whose
// fade and reload run in game time. When the application pauses during play, the panel opens,
// so the player comes back to a stopped game with the stick released. Escape opens and closes
// the panel on a keyboard.
class PauseMenu : public bb::Behaviour {
public:
    bb::Ref<bb::GameObject> panel;
    bb::Ref<bb::GameObject> pauseButton;
    bb::Ref<bb::Joystick> joystick;

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void Open();
    void Resume();
    void Leave();
    // The panel is up (the game stands still unless a way out was taken).
    bool isOpen() const;
    // The level is being played: started, not yet won or lost.
    static bool LevelInPlay();

private:
    void ShowButton();
    bool leaving_ = false;
};

void RegisterPauseMenu(bb::TypeRegistry& registry);
