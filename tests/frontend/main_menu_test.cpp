// Main menu and options: season paging, the quit panel and reset, mute across restarts, the
// master volume and the sliding switch.
#include <gtest/gtest.h>

#include "data/persistent_keys.h"
#include "events/game_event.h"
#include "frontend/main_menu.h"
#include "metagame/menu_scene.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "support/channel_counter.h"

namespace {

// The tests count time in these frames: 12 of them make a fifth of a second.
constexpr float kFrame = 1.f / 60.f;

// Runs each list of steps on a fresh menu of one, two or four panels. Repeating "next" or "prev"
// at an end checks that the index stays there and does not wrap round.
TEST(MainMenuTest, SeasonPagingShowsOnePanelAndTheButtonsOfItsPlace) {
    // Each step: the operation, then the index and which of Next / Previous are visible.
    struct Step {
        // "open" matches neither branch in the loop below, so that step checks the menu as
        // activation left it.
        const char* op;
        int index;
        bool next, prev;
    };
    struct Case {
        int panels;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {1, {{"open", 0, false, false}, {"next", 0, false, false}, {"prev", 0, false, false}}},
        {2,
         {{"open", 0, true, false},
          {"next", 1, false, true},
          {"next", 1, false, true},
          {"prev", 0, true, false},
          {"prev", 0, true, false}}},
        // A middle panel pages both ways, whichever way the player came.
        {4,
         {{"open", 0, true, false},
          {"next", 1, true, true},
          {"next", 2, true, true},
          {"next", 3, false, true},
          {"next", 3, false, true},
          {"prev", 2, true, true},
          {"prev", 1, true, true},
          {"prev", 0, true, false}}},
    };
    for (const Case& c : cases) {
        bb::Runtime rt;
        bb::Scene& s = rt.scenes().activeScene();
        // The false creates the object inactive, so the menu has its panels and both buttons
        // before Activate opens it.
        bb::GameObject* root = s.CreateGameObject("Menu", nullptr, false);
        auto* menu = root->AddComponent<MainMenu>();
        std::vector<bb::GameObject*> panels;
        for (int i = 0; i < c.panels; ++i) {
            // The panels are children of the still inactive root, so the checks below read
            // activeSelf(), each panel's own flag, and not the state it inherits.
            panels.push_back(s.CreateGameObject("Season" + std::to_string(i), root->transform()));
            menu->seasonPanels.emplace_back(panels.back());
        }
        menu->Nextbutton = s.CreateGameObject("Next")->AddComponent<bb::Button>();
        menu->PrevButton = s.CreateGameObject("Prev")->AddComponent<bb::Button>();
        bb::Scene::Activate(*root);  // opens on panel 0
        for (const Step& step : c.steps) {
            if (std::string(step.op) == "next")
                menu->Next();
            else if (std::string(step.op) == "prev")
                menu->Prev();
            // Names the row and the step in each failure message, since the same checks run for
            // every step of every case.
            const std::string where = std::to_string(c.panels) + " panels, after " + step.op +
                                      " to " + std::to_string(step.index);
            EXPECT_EQ(menu->index, step.index) << where;
            // Holds for exactly one panel, the one at the index, so a page that failed to hide the
            // panel it left is caught too.
            for (int i = 0; i < c.panels; ++i)
                EXPECT_EQ(panels[i]->activeSelf(), i == step.index) << where << ", panel " << i;
            EXPECT_EQ(menu->Nextbutton->gameObject()->activeSelf(), step.next) << where;
            EXPECT_EQ(menu->PrevButton->gameObject()->activeSelf(), step.prev) << where;
        }
    }
}

TEST(MainMenuTest, QuitPanelQuitAndResetOfTheWholeStore) {
    // Declared before the runtime, so it is destroyed after it and is there for as long as the
    // menu lives.
    bb::ScopedStore store;
    bb::Runtime rt;
    auto* menu = rt.scenes().activeScene().CreateGameObject("Menu")->AddComponent<MainMenu>();
    bb::GameObject* quit = rt.scenes().activeScene().CreateGameObject("Quit");
    quit->SetActive(false);
    menu->quitMenu = quit;
    menu->QuitMenu();
    EXPECT_TRUE(quit->activeSelf());
    menu->CloseQuitMenu();
    EXPECT_FALSE(quit->activeSelf());

    // Three unrelated keys, a purse, the mute flag and the volume, so that a reset which clears
    // only some of the settings leaves an entry behind and fails.
    keys::Write(keys::currency, 500);
    keys::Write(keys::muted, 1);
    keys::Write(keys::musicVolume, 0.25f);
    menu->Reset();
    EXPECT_TRUE(store.Get().Entries().empty());

    // Checked first, so that the request seen afterwards can only come from QuitGame and not from
    // opening the quit panel or the reset.
    EXPECT_FALSE(rt.quitRequested());
    menu->QuitGame();
    EXPECT_TRUE(rt.quitRequested());
}

// An options object (mute channels) and a volume slider, as a scene that starts on a store.
struct OptionsScene {
    bb::Runtime rt;
    GameEvent onMute, onUnMute;
    // The counters take the addresses of the two events, which is why the events are declared
    // above them: members are built in the order of declaration and destroyed in reverse.
    ChannelCounter muteOffered{&onMute}, unmuteOffered{&onUnMute};
    OptionsMenu* options = nullptr;
    VolumeManager* volume = nullptr;
    bb::Slider* slider = nullptr;

    // Builds everything a test needs and runs one frame, so a test sees the scene as it stands
    // after start-up, with the stored values already applied.
    OptionsScene() {
        bb::Scene& s = rt.scenes().activeScene();
        options = s.CreateGameObject("Options")->AddComponent<OptionsMenu>();
        // The channels are set before the first Tick, because the start-up raise counted by the
        // tests happens in that frame.
        options->OnMute = &onMute;
        options->OnUnMute = &onUnMute;
        bb::GameObject* sliderGo = s.CreateGameObject("Volume");
        slider = sliderGo->AddComponent<bb::Slider>();
        volume = sliderGo->AddComponent<VolumeManager>();
        volume->volumeSlider = slider;
        // The slider drives the volume through this listener: SetValue raises onValueChanged,
        // which calls ChangeVolume. The lambda keeps this, so an OptionsScene has to stay where it
        // was built and not be copied or moved.
        slider->onValueChanged.AddListener([this] { volume->ChangeVolume(); });
        rt.Tick(kFrame);
    }
};

// The store lives through the whole test while the scenes come and go, so the second scene finds
// what the first one saved, as after a restart.
TEST(OptionsMenuTest, MuteOnFirstRunAfterAPressAndAfterARestart) {
    bb::ScopedStore store;
    // The listener's pause and volume are static and outlive a Runtime, so they are put back
    // before, between and after the scenes.
    bb::AudioListener::Reset();
    {
        OptionsScene first;
        EXPECT_EQ(keys::Stored(keys::muted), 0) << "created on the first run";
        // The channels say what the button offers next: with the sound on, OnMute is raised, and
        // after a mute, OnUnMute. Each count is exactly one, so a doubled raise fails as well.
        EXPECT_EQ(first.muteOffered.count(), 1);
        EXPECT_EQ(first.unmuteOffered.count(), 0);
        EXPECT_FALSE(bb::AudioListener::pause());
        first.options->OnButtonPress();
        EXPECT_EQ(keys::Read(keys::muted), 1);
        EXPECT_EQ(first.unmuteOffered.count(), 1);
        EXPECT_TRUE(bb::AudioListener::pause()) << "muting pauses every source";
        EXPECT_EQ(bb::AudioListener::volume(), 1.f) << "and does not touch the volume";
    }
    bb::AudioListener::Reset();
    // This scene has counters of its own, starting at zero, so the single raise below comes from
    // its start-up reading a stored mute of 1.
    OptionsScene restarted;
    EXPECT_TRUE(restarted.options->muted);
    EXPECT_EQ(restarted.unmuteOffered.count(), 1);
    EXPECT_EQ(restarted.muteOffered.count(), 0);
    EXPECT_TRUE(bb::AudioListener::pause());
    // A press on a scene that started muted has to lift the pause, which shows that start-up
    // restored the flag the button flips and not just the pause.
    restarted.options->OnButtonPress();
    EXPECT_FALSE(bb::AudioListener::pause());
    bb::AudioListener::Reset();
}

// Follows the volume from slider to listener and store, then from the store back to the slider and
// listener of a second scene.
TEST(OptionsMenuTest, MasterVolumeStartsFullAndIsRemembered) {
    bb::ScopedStore store;
    bb::AudioListener::Reset();
    {
        OptionsScene first;
        EXPECT_EQ(keys::Stored(keys::musicVolume), 1.f);
        EXPECT_EQ(first.slider->value(), 1.f);
        // One call has to reach both places checked below: the listener, which is heard now, and
        // the store, which is read at the next start.
        first.slider->SetValue(0.4f);
        EXPECT_FLOAT_EQ(bb::AudioListener::volume(), 0.4f);
        EXPECT_FLOAT_EQ(keys::Read(keys::musicVolume), 0.4f);
    }
    // Clears the 0.4 left in the listener, so the value found after the restart must have come
    // from the store.
    bb::AudioListener::Reset();
    OptionsScene restarted;
    EXPECT_FLOAT_EQ(restarted.slider->value(), 0.4f);
    EXPECT_FLOAT_EQ(bb::AudioListener::volume(), 0.4f) << "loading moved the slider";
    bb::AudioListener::Reset();
}

// Steps whole frames and looks at the knob's x during and after each slide, first by clicks and
// then from a stored setting.
TEST(ToogleButtonTest, KnobSlidesToItsMirrorInAFifthOfASecond) {
    bb::ScopedStore store;
    bb::Runtime rt;
    bb::Scene& s = rt.scenes().activeScene();
    bb::GameObject* knob = s.CreateGameObject("Knob");
    // The knob's own position sets the track: starting at x = 40, its other side is -40.
    knob->transform()->SetLocalPosition({40.f, 0.f, 0.f});
    auto* toggle = s.CreateGameObject("Switch")->AddComponent<ToogleButton>();
    toggle->switchBtn = knob;
    rt.Tick(kFrame);
    EXPECT_EQ(knob->transform()->localPosition().x, 40.f) << "notifications on: stays put";

    toggle->OnSwitchButtonClicked();
    EXPECT_EQ(toggle->switchState, -1);
    // Six frames are 0.1 seconds, half of the slide, so the knob must be strictly between its two
    // ends.
    for (int i = 0; i < 6; ++i) rt.Tick(kFrame);
    const float midway = knob->transform()->localPosition().x;
    EXPECT_LT(midway, 40.f);
    EXPECT_GT(midway, -40.f) << "slides, does not snap";
    // Seven more make 13 frames, about 0.217 seconds: just past the fifth of a second, so the knob
    // has arrived and must rest on -40 without overshooting.
    for (int i = 0; i < 7; ++i) rt.Tick(kFrame);
    EXPECT_FLOAT_EQ(knob->transform()->localPosition().x, -40.f);

    toggle->OnSwitchButtonClicked();
    EXPECT_EQ(toggle->switchState, 1);
    // Again 13 frames, now from rest at -40, so the way back has to take no longer than the way
    // out.
    for (int i = 0; i < 13; ++i) rt.Tick(kFrame);
    EXPECT_FLOAT_EQ(knob->transform()->localPosition().x, 40.f);

    // The second click left switchState at 1, and that is the value saved under IsON. The start-up
    // check further down sets another key, isNotify.
    toggle->SaveMethod();
    EXPECT_EQ(keys::Stored(keys::IsON), 1);

    // Notifications switched off: the knob starts on its off side.
    keys::Write(keys::isNotify, 0);
    // A second runtime on the same store, built after the write above, so its switch starts with
    // notifications at 0.
    bb::Runtime again;
    bb::GameObject* knob2 = again.scenes().activeScene().CreateGameObject("Knob");
    knob2->transform()->SetLocalPosition({40.f, 0.f, 0.f});
    auto* toggle2 =
        again.scenes().activeScene().CreateGameObject("S")->AddComponent<ToogleButton>();
    toggle2->switchBtn = knob2;
    // Twenty frames are a third of a second, longer than a slide, so the knob is at rest whether
    // it was placed there or slid there.
    for (int i = 0; i < 20; ++i) again.Tick(kFrame);
    EXPECT_FLOAT_EQ(knob2->transform()->localPosition().x, -40.f);
    EXPECT_EQ(toggle2->switchState, -1);
}

// Uses a plain Settings object on the stack, not added to any game object. The first OpenPanel
// runs with no panel set and has only to return without harm.
TEST(SettingsTest, OpensAndClosesItsPanelAndNothingWithout) {
    bb::Runtime rt;
    bb::GameObject* panel = rt.scenes().activeScene().CreateGameObject("Panel");
    panel->SetActive(false);
    Settings settings;
    settings.OpenPanel();  // no panel: nothing
    settings.Panel = panel;
    settings.OpenPanel();
    EXPECT_TRUE(panel->activeSelf());
    settings.ClosePanel();
    EXPECT_FALSE(panel->activeSelf());
}

// The shipped menu: from every season the arrows lead both ways, and a season not reached yet
// shows its lock and the level that opens it instead of its play button.
TEST(MainMenuTest, TheShippedSeasonsPageBothWaysAndLockedOnesSayHowToOpen) {
    // Season i opens once level 4 * i is won, counting from Spring as 0: a highest level of 4
    // opens Summer but not Autumn, which needs 8, and 15 is past the 12 that Winter needs.
    const struct {
        int highest;
        std::vector<bool> open;  // per season
    } cases[] = {{0, {true, false, false, false}},
                 {4, {true, true, false, false}},
                 {15, {true, true, true, true}}};
    const char* seasons[] = {"Spring", "Summer", "Autumn", "Winter"};
    for (const auto& c : cases) {
        MenuScene s("MainLevel", [&] { keys::Write(keys::HighestLevelID, c.highest); });
        for (int i = 0; i < 4; ++i) {
            const std::string panel = std::string("Canvas/Seasons/") + seasons[i];
            SCOPED_TRACE(panel + " with highest level " + std::to_string(c.highest));
            // Each pass relies on the click that ended the one before: the menu starts on Spring,
            // and Next has been pressed i times by now. A wrong panel ends the test, as the later
            // checks would mean nothing.
            ASSERT_TRUE(MenuScene::Object(panel).activeSelf());
            EXPECT_EQ(MenuScene::Object("Canvas/PrevButton").activeSelf(), i > 0);
            EXPECT_EQ(MenuScene::Object("Canvas/NextButton").activeSelf(), i < 3);
            EXPECT_EQ(MenuScene::Object(panel + "/PlayButton").activeSelf(), c.open[i]);
            // Spring is open in every case and is not asked for a lock.
            if (i > 0) {
                EXPECT_EQ(MenuScene::Object(panel + "/Lock").activeSelf(), !c.open[i]);
                EXPECT_EQ(MenuScene::TextOf(panel + "/Lock/Hint"),
                          "Win level " + std::to_string(4 * i) + " to open");
            }
            // Winter is the last season and its Next arrow is hidden, so only the first three
            // passes click it.
            if (i < 3) {
                ASSERT_TRUE(MenuScene::Click("Canvas/NextButton"));
            }
        }
        // Three clicks lead from Winter back to Spring, through locked seasons as well as open
        // ones.
        for (int i = 3; i > 0; --i) ASSERT_TRUE(MenuScene::Click("Canvas/PrevButton"));
        EXPECT_TRUE(MenuScene::Object("Canvas/Seasons/Spring").activeSelf()) << "back at the start";
    }
}

}  // namespace
