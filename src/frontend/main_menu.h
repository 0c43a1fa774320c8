// Main menu and options: season paging, quit and reset, mute, volumes, the sliding switch and
// the settings panel.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

class CurrencySO;
class GameEvent;

namespace bb {
class AudioMixer;
class Button;
class Image;
class Slider;
class Text;
class TypeRegistry;
}  // namespace bb

// The season panels paged with Next and Previous, the quit confirmation and the full reset.
class MainMenu : public bb::Behaviour {
public:
    std::string levelToLoad = "MainLevel";
    bb::Ref<bb::GameObject> quitMenu;
    CurrencySO* playerCoins = nullptr;
    bb::Ref<bb::Button> Nextbutton;
    bb::Ref<bb::Button> PrevButton;
    int index = 0;
    std::vector<bb::Ref<bb::GameObject>> seasonPanels;

    void Awake() override;
    void Next();
    void Prev();
    // Shows the panel at `index`, with Next where a panel follows and Previous where one comes
    // before.
    void UpdateUI();
    void QuitMenu();
    void CloseQuitMenu();
    void QuitGame();
    // Erases every stored key (progress, coins, stars and settings) and puts the data assets back
    // to their designer values: a first launch.
    void Reset();
    void PlayGame() {}
};

// A season panel the player has not reached: its lock shown and its play button hidden until
// the stored highest level reaches the season's first level, with how to open it.
class SeasonLock : public bb::Behaviour {
public:
    int firstLevelId = 0;  // the season's first level id (from 0)
    bb::Ref<bb::GameObject> lockObject;
    bb::Ref<bb::Button> playButton;
    bb::Ref<bb::Text> hintText;

    void OnEnable() override;
};

// Mute (the global audio pause, remembered under "muted"), the mixer's "Volume", scene loads.
class OptionsMenu : public bb::Behaviour {
public:
    static constexpr float kMuteFadeSeconds = 0.3f;
    bb::AudioMixer* audioMixer = nullptr;
    GameEvent* OnMute = nullptr;    // raised while sound is on: offer the mute button
    GameEvent* OnUnMute = nullptr;  // raised while muted: offer the unmute button
    bool muted = false;

    void Start() override;
    void SetVolume(float volume);
    void OnButtonPress();
    void Load();
    void Save();
    void UpdateButtons();
    void LoadLevel(const std::string& levelToLoad);
    void QuitGame();
};

// The master-volume slider, remembered under "musicVolume".
class VolumeManager : public bb::Behaviour {
public:
    bb::Ref<bb::Slider> volumeSlider;

    void Start() override;
    void ChangeVolume();
    void Load();
    void Save();
};

// A two-position switch: each press slides the knob to the mirror of its local x in 0.2 s.
class ToogleButton : public bb::Behaviour {
public:
    int switchState = 1;  // side of the knob's target: 1 right, −1 left, 0 centre
    bb::Ref<bb::GameObject> switchBtn;
    bool isOn = false;
    // The switch's track, coloured for the side the knob is going to (right: on), so an off
    // switch looks off; unset leaves the track as drawn.
    bb::Ref<bb::Image> track;
    bb::Color onColor{0.545f, 0.831f, 0.420f, 1.f};
    bb::Color offColor{0.710f, 0.690f, 0.660f, 1.f};

    static constexpr float kSlideTime = 0.2f;

    void Start() override;
    void OnSwitchButtonClicked();
    void SaveMethod();

private:
    void ColourTrack(float side);  // side > 0: the knob right of centre, on
};

// Opens and closes the settings panel.
class Settings : public bb::Behaviour {
public:
    bb::Ref<bb::GameObject> Panel;

    void OpenPanel();
    void ClosePanel();
};

void RegisterMainMenu(bb::TypeRegistry& registry);
