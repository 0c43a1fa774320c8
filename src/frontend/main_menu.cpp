/*
 * Drives the menu screens: paging between season panels, locking seasons not yet reached, muting,
 * volume, a sliding switch and panels that open and close. The components do not call one another;
 * what they share is the stored keys and the global audio listener, of which OptionsMenu uses the
 * pause and VolumeManager the volume. Those two write a default in Start when their key is absent
 * and then load it, so the load finds a value. References to scene objects are tested before use,
 * and an unset one just leaves its part out.
 */
#include "frontend/main_menu.h"

#include "data/currency_so.h"
#include "data/persistent_keys.h"
#include "events/game_event.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace {

void SetActive(const bb::Ref<bb::GameObject>& go, bool active) {
    if (go)
        go->SetActive(active);
}

// A button is a component, so hiding it means switching off the game object that carries it.
void SetActive(const bb::Ref<bb::Button>& button, bool active) {
    if (button)
        button->gameObject()->SetActive(active);
}

}  // namespace

// ---- MainMenu ---------------------------------------------------------------------------------

void MainMenu::Awake() {
    // `index` is a registered field, so the first panel shown is the one set there and not
    // necessarily the first in the list.
    UpdateUI();
}

void MainMenu::Next() {
    // Paging stops at the ends and does not wrap: with three panels, Next at index 2 stays at 2.
    index = std::min(index + 1, static_cast<int>(seasonPanels.size()) - 1);
    UpdateUI();
}

void MainMenu::Prev() {
    index = std::max(index - 1, 0);
    UpdateUI();
}

void MainMenu::UpdateUI() {
    const int last = static_cast<int>(seasonPanels.size()) - 1;
    // Every panel is set, not just the old and the new one, so exactly one is left showing
    // whatever was active before, provided `index` lies within the list.
    for (int i = 0; i <= last; ++i) SetActive(seasonPanels[static_cast<size_t>(i)], i == index);
    // Every panel offers the way it can go: a middle one both ways, a single one neither.
    SetActive(Nextbutton, index < last);
    SetActive(PrevButton, index > 0);
}

void MainMenu::QuitMenu() {
    SetActive(quitMenu, true);
}

void MainMenu::CloseQuitMenu() {
    SetActive(quitMenu, false);
}

void MainMenu::QuitGame() {
    bb::Log::Info("Quit Game!!");
    bb::Runtime::Current().RequestQuit();
}

void MainMenu::Reset() {
    keys::EraseProgress();
}

// ---- SeasonLock -------------------------------------------------------------------------------

void SeasonLock::OnEnable() {
    // Read again at each enabling, so a season won open since the panel was last shown appears
    // open. With firstLevelId 20 the season opens once the stored highest level is 20, and the
    // hint says "Win level 20", which is the level with id 19.
    const bool open = keys::Read(keys::HighestLevelID) >= firstLevelId;
    SetActive(lockObject, !open);
    if (playButton)
        playButton->gameObject()->SetActive(open);
    // Level ids count from 0, the player's numbers from 1: the level before the season's first.
    if (hintText)
        hintText->SetText("Win level " + std::to_string(firstLevelId) + " to open");
}

// ---- OptionsMenu ------------------------------------------------------------------------------

void OptionsMenu::Start() {
    if (!keys::Has(keys::muted))
        keys::Write(keys::muted, 0);
    // Load comes before the two calls that follow, as both go by `muted`. The pause is applied
    // here without a fade, so a muted game starts silent.
    Load();
    UpdateButtons();
    bb::AudioListener::SetPause(muted);
}

void OptionsMenu::SetVolume(float volume) {
    // This sets a parameter of the mixer and stores nothing; the remembered volume is the
    // listener's, handled by VolumeManager.
    if (audioMixer)
        audioMixer->SetFloat("Volume", volume);
}

void OptionsMenu::OnButtonPress() {
    // Flipped first, because the pause, the stored value and the event raised below are all taken
    // from the new state.
    muted = !muted;
    // Pressed: the sound fades out (and back in) rather than stopping mid-note.
    bb::AudioListener::SetPause(muted, kMuteFadeSeconds);
    Save();
    UpdateButtons();
}

void OptionsMenu::Load() {
    muted = keys::Read(keys::muted) == 1;
}

void OptionsMenu::Save() {
    keys::Write(keys::muted, muted ? 1 : 0);
}

void OptionsMenu::UpdateButtons() {
    // The events are named for what the button offers, not for the present state: while muted,
    // OnUnMute is raised. Whoever listens swaps the buttons, since this component holds no
    // reference to them.
    GameEvent* channel = muted ? OnUnMute : OnMute;
    if (channel)
        channel->Raise();
}

void OptionsMenu::LoadLevel(const std::string& levelToLoad) {
    bb::Runtime::Current().scenes().LoadScene(levelToLoad);
}

void OptionsMenu::QuitGame() {
    bb::Runtime::Current().RequestQuit();
}

// ---- VolumeManager ----------------------------------------------------------------------------

void VolumeManager::Start() {
    // A first launch starts at full volume; without this default, Load would fall back to 0.
    if (!keys::Has(keys::musicVolume))
        keys::Write(keys::musicVolume, 1.f);
    Load();
}

void VolumeManager::ChangeVolume() {
    if (!volumeSlider)
        return;
    // The slider is the source of the value: the listener takes it first, then Save stores the
    // same number.
    bb::AudioListener::SetVolume(volumeSlider->value());
    Save();
}

void VolumeManager::Load() {
    // Moves the slider and does not touch the listener itself; the listener's volume is set in
    // ChangeVolume.
    if (volumeSlider)
        volumeSlider->SetValue(keys::Stored(keys::musicVolume).value_or(0.f));
}

void VolumeManager::Save() {
    if (volumeSlider)
        keys::Write(keys::musicVolume, volumeSlider->value());
}

// ---- ToogleButton -----------------------------------------------------------------------------

void ToogleButton::Start() {
    // The knob's position in the scene stands for "on". If the stored value is not 1, the switch
    // goes through an ordinary press and slides to the other side; otherwise the knob stays and
    // the track takes the colour of its side.
    if (keys::Read(keys::isNotify) != 1)
        OnSwitchButtonClicked();
    else if (switchBtn)
        ColourTrack(switchBtn->transform()->localPosition().x);
}

void ToogleButton::OnSwitchButtonClicked() {
    if (!switchBtn)
        return;
    bb::Transform& knob = *switchBtn->transform();
    const float x = knob.localPosition().x;
    // The two sides are mirror positions about local x 0. A knob at 30 slides to -30, switchState
    // becomes -1 and the track takes offColor at once, before the slide has finished. A knob at
    // exactly 0 has nowhere to go: its state is 0 and it also counts as off.
    bb::Runtime::Current().tweens().LocalMoveX(knob, -x, kSlideTime);
    switchState = -x > 0.f ? 1 : (-x < 0.f ? -1 : 0);
    ColourTrack(-x);  // the side the knob is sliding to
}

void ToogleButton::ColourTrack(float side) {
    if (track)
        track->color = side > 0.f ? onColor : offColor;
}

void ToogleButton::SaveMethod() {
    keys::Write(keys::IsON, 1);
}

// ---- Settings ---------------------------------------------------------------------------------

void Settings::OpenPanel() {
    SetActive(Panel, true);
}

void Settings::ClosePanel() {
    SetActive(Panel, false);
}

void RegisterMainMenu(bb::TypeRegistry& r) {
    // The strings are the names the registry knows, odd spellings included, so changing one here
    // changes the name by which the field or operation is found.
    r.Class<MainMenu, bb::Behaviour>("MainMenu")
        .Field("levelToLoad", &MainMenu::levelToLoad)
        .Field("quitMenu", &MainMenu::quitMenu)
        .Field("playerCoins", &MainMenu::playerCoins)
        .Field("Nextbutton", &MainMenu::Nextbutton)
        .Field("PrevButton", &MainMenu::PrevButton)
        .Field("index", &MainMenu::index)
        .Field("seasonPanels", &MainMenu::seasonPanels)
        .Operation("Next", &MainMenu::Next)
        .Operation("Prev", &MainMenu::Prev)
        .Operation("UpdateUI", &MainMenu::UpdateUI)
        .Operation("QuitMenu", &MainMenu::QuitMenu)
        .Operation("CloseQuitMenu", &MainMenu::CloseQuitMenu)
        .Operation("QuitGame", &MainMenu::QuitGame)
        .Operation("Reset", &MainMenu::Reset)
        .Operation("PlayGame", &MainMenu::PlayGame);
    r.Class<SeasonLock, bb::Behaviour>("SeasonLock")
        .Field("firstLevelId", &SeasonLock::firstLevelId)
        .Field("lockObject", &SeasonLock::lockObject)
        .Field("playButton", &SeasonLock::playButton)
        .Field("hintText", &SeasonLock::hintText);
    r.Class<OptionsMenu, bb::Behaviour>("OptionsMenu")
        .Field("audioMixer", &OptionsMenu::audioMixer)
        .Field("OnMute", &OptionsMenu::OnMute)
        .Field("OnUnMute", &OptionsMenu::OnUnMute)
        .Field("muted", &OptionsMenu::muted)
        .Operation("SetVolume", &OptionsMenu::SetVolume)
        .Operation("OnButtonPress", &OptionsMenu::OnButtonPress)
        .Operation("Load", &OptionsMenu::Load)
        .Operation("Save", &OptionsMenu::Save)
        .Operation("UpdateButtons", &OptionsMenu::UpdateButtons)
        .Operation("LoadLevel", &OptionsMenu::LoadLevel)
        .Operation("QuitGame", &OptionsMenu::QuitGame);
    r.Class<VolumeManager, bb::Behaviour>("VolumeManager")
        .Field("volumeSlider", &VolumeManager::volumeSlider)
        .Operation("ChangeVolume", &VolumeManager::ChangeVolume)
        .Operation("Load", &VolumeManager::Load)
        .Operation("Save", &VolumeManager::Save);
    r.Class<ToogleButton, bb::Behaviour>("ToogleButton")
        .Field("switchState", &ToogleButton::switchState)
        .Field("switchBtn", &ToogleButton::switchBtn)
        .Field("isOn", &ToogleButton::isOn)
        .Field("track", &ToogleButton::track)
        .Field("onColor", &ToogleButton::onColor)
        .Field("offColor", &ToogleButton::offColor)
        .Operation("OnSwitchButtonClicked", &ToogleButton::OnSwitchButtonClicked)
        .Operation("SaveMethod", &ToogleButton::SaveMethod);
    r.Class<Settings, bb::Behaviour>("Settings")
        .Field("Panel", &Settings::Panel)
        .Operation("OpenPanel", &Settings::OpenPanel)
        .Operation("ClosePanel", &Settings::ClosePanel);
}
