// What the player hears from the shipped scenes: every button clicks, and each event of play has a
// sound of its own (a spike is not a peck, a fox is not a peck).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "events/game_event.h"
#include "frontend/sound_effect_so.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/content/asset_database.h"
#include "platform/core/runtime.h"
#include "platform/ui/button.h"
#include "support/play_scene.h"
#include "support/test_session.h"

namespace {

// The sounds playing now, by the name of their recipe without its take ("pop3" is "pop").
std::vector<std::string> Sounding() {
    std::vector<std::string> heard;
    for (bb::AudioSource* s : bb::FindObjectsOfType<bb::AudioSource>())
        if (s->isPlaying() && s->clip && s->gameObject()->name() == "Sound") {
            std::string name = s->clip->synth();
            while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
                name.pop_back();
            heard.push_back(name);
        }
    return heard;
}

TEST(SoundWiring, EveryButtonOfEveryScreenClicks) {
    GameSession session(TestSessionOptions());
    ASSERT_TRUE(session.Open().ok());
    int buttons = 0;
    for (const char* scene :
         {"LoadingScene", "MainLevel", "FarmScene", "LevelSelect", "ShopScene", "BuildScene"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(session.runtime().scenes().LoadScene(scene));
        session.runtime().Tick(1.f / 60.f);
        for (bb::Button* b : bb::FindObjectsOfType<bb::Button>(true)) {
            if (b->onClick.boundCalls().empty())
                continue;  // a surface that only keeps taps off what lies below
            bool sounds = false;
            for (const bb::BoundCall* call : b->onClick.boundCalls())
                sounds |= dynamic_cast<SoundEffectSO*>(call->target.get()) != nullptr &&
                          call->operation == "PlaySO";
            EXPECT_TRUE(sounds) << b->gameObject()->name() << " makes no sound";
            ++buttons;
        }
    }
    EXPECT_GT(buttons, 40);
}

TEST(SoundWiring, EachEventOfPlayHasItsOwnSound) {
    PlayScene s(0);
    s.Start();
    s.Run(2.f);  // the start's sounds are over
    struct Case {
        const char* channel;
        const char* sound;
    };
    const Case cases[] = {
        {"OnExtractedCoin", "pop"},   {"OnChickCaught", "chirp"},   {"OnPeck", "peck"},
        {"OnSpikeHit", "spike"},      {"OnObstacleHit", "bump"},    {"OnSlime", "slime"},
        {"OnItemProcess", "unload"},  {"OnVacuumFull", "bagfull"},  {"OnHenNotice", "squawk"},
        {"EnableShield", "shield"},   {"OnPowerDown", "powerdown"}, {"OnFinalSeconds", "tick"},
        {"OnLowHealth", "lowhealth"}, {"OnStarLit", "star"},        {"OnCountStep", "count"},
        {"OnExtractedMoney", "coin"}, {"onWater", "splash"},        {"OpenPortal", "whoosh"},
        {"OnPowerUp", "powerup"},     {"OnPlayerRevive", "revive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        bb::Result<GameEvent*> channel =
            s.session().assets().Load<GameEvent>(std::string("events/") + c.channel);
        ASSERT_TRUE(channel) << channel.error();
        channel.value()->Raise();
        EXPECT_EQ(Sounding(), std::vector<std::string>{c.sound});
        s.Run(1.5f);  // over before the next
        EXPECT_TRUE(Sounding().empty());
    }
    // A hit of any kind is also raised as a hit: that alone plays nothing, so a spike is heard
    // as a spike and not as a peck too.
    s.session().assets().Load<GameEvent>("events/OnPlayerHit").value()->Raise();
    EXPECT_TRUE(Sounding().empty());
}

}  // namespace
