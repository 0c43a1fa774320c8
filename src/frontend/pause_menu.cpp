#include "frontend/pause_menu.h"

#include "level/game_manager.h"
#include "platform/input/input.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/joystick.h"

bool PauseMenu::LevelInPlay() {
    const GameManager* gm = GameManager::instance.get();
    return gm && gm->hasGamestarted && !gm->gameOver && !gm->gameWon;
}

bool PauseMenu::isOpen() const {
    return panel && panel->activeSelf();
}

void PauseMenu::Start() {
    ShowButton();
}

void PauseMenu::Update() {
    if (bb::Input::GetKeyDown(bb::Key::Escape)) {
        if (isOpen() && !leaving_)
            Resume();
        else
            Open();
    }
    ShowButton();
}

void PauseMenu::ShowButton() {
    // Only over the running level: never under the start, win or lose panels, nor this one.
    const bool show = LevelInPlay() && !isOpen();
    if (bb::GameObject* b = pauseButton.get(); b && b->activeSelf() != show)
        b->SetActive(show);
}

void PauseMenu::OnApplicationPause(bool paused) {
    if (paused)
        Open();
}

void PauseMenu::Open() {
    if (!LevelInPlay() || isOpen() || !panel)
        return;
    if (GameManager* gm = GameManager::instance.get())
        gm->Pause();
    // The thumb that held the stick is gone (or will lift on the panel): the stick lets go now,
    // and no drag that began before the pause steers the farmer after it.
    if (bb::Joystick* j = joystick.get()) {
        j->SetAxes(0.f, 0.f);
        j->SetEnabled(false);
    }
    panel->SetActive(true);
    ShowButton();
}

void PauseMenu::Resume() {
    if (!isOpen() || leaving_)
        return;
    panel->SetActive(false);
    if (bb::Joystick* j = joystick.get())
        j->SetEnabled(true);
    if (GameManager* gm = GameManager::instance.get())
        gm->Play();
    ShowButton();
}

void PauseMenu::Leave() {
    leaving_ = true;
    if (GameManager* gm = GameManager::instance.get())
        gm->Play();
}

void RegisterPauseMenu(bb::TypeRegistry& r) {
    r.Class<PauseMenu, bb::Behaviour>("PauseMenu")
        .Field("panel", &PauseMenu::panel)
        .Field("pauseButton", &PauseMenu::pauseButton)
        .Field("joystick", &PauseMenu::joystick)
        .Operation("Open", &PauseMenu::Open)
        .Operation("Resume", &PauseMenu::Resume)
        .Operation("Leave", &PauseMenu::Leave);
}
