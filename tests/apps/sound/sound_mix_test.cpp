// The game as heard: a scripted run (launch, the menu's mute switch, the level cards, level 0 won
// from its demo, then a timed level run out) mixed by the sound library into memory. The mix never
// reaches full scale, a loss sounds once, the music fades at mute and between pieces (and carries
// on between scenes that play the same piece), ducks under the win, and every effect is there in
// the mix when its event happens, loud enough to stand out of what else plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/brambleby/game_session.h"
#include "apps/brambleby/input_script.h"
#include "frontend/sound_effect_so.h"
#include "level/game_manager.h"
#include "level/game_timer.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/openal/openal_backend.h"
#include "platform/core/runtime.h"
#include "platform/ui/button.h"
#include "support/test_session.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr float kFrame = 1.f / 60.f;
constexpr int kFramesPerTick = kRate / 60;

// The device the game plays on, with a note of every voice it is asked for and of each voice's
// gain over time.
class Tap : public bb::AudioBackend {
public:
    struct Start {
        size_t frame;  // of the mix, when it was asked for
        bb::VoiceId id;
        const bb::AudioClip* clip;
        float pitch;
        bool loop;
    };
    explicit Tap(std::unique_ptr<bb::OpenAlBackend> device) : device_(std::move(device)) {}

    bb::VoiceId StartVoice(const bb::VoiceSettings& s) override {
        const bb::VoiceId id = device_->StartVoice(s);
        starts.push_back({mix.size() / 2, id, s.clip, s.pitch, s.loop});
        gains[id].push_back({mix.size() / 2, s.paused ? 0.f : s.gain});
        return id;
    }
    void UpdateVoice(bb::VoiceId v, float gain, float pitch, bool paused) override {
        device_->UpdateVoice(v, gain, pitch, paused);
        gains[v].push_back({mix.size() / 2, paused ? 0.f : gain});
    }
    void StopVoice(bb::VoiceId v) override {
        device_->StopVoice(v);
        gains[v].push_back({mix.size() / 2, 0.f});
    }
    void SetListenerVolume(float volume) override { device_->SetListenerVolume(volume); }

    void Render(int frames) {
        const std::vector<float> next = device_->Render(frames);
        mix.insert(mix.end(), next.begin(), next.end());
    }
    // A voice's gain at a frame of the mix (its last update by then).
    float GainAt(bb::VoiceId v, size_t frame) const {
        float g = 0.f;
        for (const auto& [at, gain] : gains.at(v))
            if (at <= frame)
                g = gain;
        return g;
    }

    std::vector<Start> starts;
    std::map<bb::VoiceId, std::vector<std::pair<size_t, float>>> gains;
    std::vector<float> mix;  // interleaved stereo

private:
    std::unique_ptr<bb::OpenAlBackend> device_;
};

std::string Recipe(const bb::AudioClip* clip) {
    std::string name = clip ? clip->synth() : std::string();
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
    return name;
}

// RMS of the left channel over [from, from + frames).
double Rms(const std::vector<float>& mix, size_t from, size_t frames) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = from; i < from + frames && 2 * i < mix.size(); ++i, ++n)
        sum += static_cast<double>(mix[2 * i]) * mix[2 * i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// How much of the mix around `start` is this effect: its clip as played (at its pitch) is found
// in the left channel within 25 ms of the start, and the share of the window's energy it explains
// is returned as a correlation (1: it is all there is; 0: not there).
double Presence(const std::vector<float>& mix, const Tap::Start& s) {
    const bb::AudioClip& clip = *s.clip;
    const std::vector<float>& in = clip.samples();
    const double step = s.pitch * clip.frequency() / kRate;
    std::vector<double> tpl;
    for (double pos = 0.0; pos + 1 < in.size() && tpl.size() < kRate * 3 / 10; pos += step) {
        const size_t i = static_cast<size_t>(pos);
        const double f = pos - static_cast<double>(i);
        tpl.push_back(in[i] * (1.0 - f) + in[i + 1] * f);
    }
    double tt = 0.0;
    for (double v : tpl) tt += v * v;
    double best = 0.0;
    for (size_t lag = 0; lag < kRate / 40; ++lag) {
        const size_t at = s.frame + lag;
        if (2 * (at + tpl.size()) > mix.size())
            break;
        double xt = 0.0, xx = 0.0;
        for (size_t k = 0; k < tpl.size(); ++k) {
            const double x = mix[2 * (at + k)];
            xt += x * tpl[k];
            xx += x * x;
        }
        if (xx > 0.0 && tt > 0.0)
            best = std::max(best, xt / std::sqrt(xx * tt));
    }
    return best;
}

nlohmann::json Click(double t, const char* path) {
    return {{"t", t}, {"click", path}};
}

TEST(SoundMixTest, AScriptedRunNeverClipsFadesTheMusicAndEveryEventIsHeard) {
    bb::Result<std::unique_ptr<bb::OpenAlBackend>> device = bb::OpenAlBackend::OpenLoopback(kRate);
    if (!device)
        GTEST_SKIP() << "no loopback rendering here: " << device.error();
    Tap* tap = nullptr;
    bb::PlatformBackends backends = bb::BuildBackends();
    backends.makeAudio = [&]() -> std::unique_ptr<bb::AudioBackend> {
        auto t = std::make_unique<Tap>(std::move(device).value());
        tap = t.get();
        return t;
    };
    SessionOptions so = TestSessionOptions();
    so.soundDevice = true;
    GameSession session(so, backends);
    ASSERT_TRUE(session.Open().ok());
    ASSERT_NE(tap, nullptr);
    SoundEffectSO::SeedVariety(5);
    bb::Runtime& rt = session.runtime();

    // Launch (the loading screen, then the menu at about 2.3 s), the settings' mute switch off
    // and on again, the level cards, then level 0's demo to its win.
    const double muteAt = 3.2, unmuteAt = 4.4, demoAt = 7.2;
    nlohmann::json events = nlohmann::json::array(
        {Click(2.8, "Canvas/SettingsButton"),
         Click(muteAt, "Canvas/SettingsPanel/Card/SoundRow/MuteButton"),
         Click(unmuteAt, "Canvas/SettingsPanel/Card/SoundRow/UnmuteButton"),
         Click(5.2, "Canvas/SettingsPanel/Card/DoneButton"),
         Click(5.6, "Canvas/Seasons/Spring/PlayButton"), Click(6.4, "Canvas/RowSpring/Card0")});
    std::ifstream demoFile(fs::path(BB_SOURCE_DIR) / "content" / "levels" / "level0" / "demo.json");
    const nlohmann::json demo = nlohmann::json::parse(demoFile);
    double demoEnd = 0.0;
    for (nlohmann::json e : demo["events"]) {
        e["t"] = e["t"].get<double>() + demoAt;
        demoEnd = std::max(demoEnd, e["t"].get<double>());
        events.push_back(e);
    }
    bb::Result<InputScript> script =
        InputScript::Parse(nlohmann::json{{"events", events}}.dump(), "sound-run");
    ASSERT_TRUE(script) << script.error();

    ASSERT_TRUE(rt.scenes().LoadScene(0));
    double now = 0.0;
    size_t sceneChangeAt = 0, winAt = 0;
    std::string scene = rt.scenes().activeScene().name();
    auto tick = [&] {
        script.value().ApplyDue(now, rt, session.input());
        rt.Tick(kFrame);
        tap->Render(kFramesPerTick);
        now += kFrame;
        const std::string name = rt.scenes().activeScene().name();
        if (name != scene && name == "BuildScene" && !sceneChangeAt)
            sceneChangeAt = tap->mix.size() / 2;
        scene = name;
        if (GameManager* gm = GameManager::instance.get(); gm && gm->gameWon && !winAt)
            winAt = tap->mix.size() / 2;
    };
    while (now < demoEnd + 4.0) tick();
    ASSERT_EQ(scene, "BuildScene");
    ASSERT_GT(winAt, 0u) << "level 0 is won from its demo";

    // Level 2 (timed, the same season's piece) played until its clock runs out from 11 s.
    const size_t secondLevelAt = tap->mix.size() / 2;
    ASSERT_TRUE(session.PlayLevel(2).ok());
    tap->Render(kFramesPerTick);
    GameManager& gm = *GameManager::instance;
    gm.StartGame();
    gm.CloseInstruction();
    GameTimer::instance->maxTime = 11.f;
    size_t lossAt = 0;
    for (int i = 0; i < 60 * 15 && !lossAt; ++i) {
        tick();
        if (gm.gameOver && !gm.gameWon)
            lossAt = tap->mix.size() / 2;
    }
    ASSERT_GT(lossAt, 0u) << "the clock runs out";
    for (int i = 0; i < 60 * 3; ++i) tick();
    const std::vector<float>& mix = tap->mix;
    auto at = [](double seconds) { return static_cast<size_t>(seconds * kRate); };

    // Never at full scale: the master bus keeps the mix under -1 dBFS.
    float peak = 0.f;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, std::pow(10.f, -1.f / 20.f)) << "peak " << 20.f * std::log10(peak) << " dBFS";
    EXPECT_GT(peak, 0.1f) << "and not quiet either";
    if (std::getenv("BB_SOUND_REPORT"))
        std::printf("peak %.2f dBFS over %.1f s\n", 20.0 * std::log10(peak),
                    static_cast<double>(mix.size()) / 2 / kRate);

    std::map<std::string, int> played;
    std::vector<const Tap::Start*> music;
    for (const Tap::Start& s : tap->starts) {
        if (s.loop)
            music.push_back(&s);
        else
            ++played[Recipe(s.clip)];
    }
    EXPECT_EQ(played["lose"], 1) << "one lose sound for the one loss";
    EXPECT_EQ(played["win"], 1);
    EXPECT_EQ(played["tick"], 10) << "the clock's last ten seconds";
    for (const char* heard : {"click", "pop", "whoosh", "star", "count", "swish"})
        EXPECT_GT(played[heard], 0) << heard;

    // Music: the menu piece from launch through the menu's screens, the spring piece from the
    // first level on, carried into the second level without starting again.
    ASSERT_EQ(music.size(), 2u) << "one start per piece";
    EXPECT_LT(music[0]->frame, at(0.1));
    EXPECT_GE(music[1]->frame, sceneChangeAt - at(0.1));
    EXPECT_LE(music[1]->frame, sceneChangeAt + at(0.1));
    EXPECT_LT(music[1]->frame, secondLevelAt) << "level 2 plays on the same piece";

    // Mute and unmute fade the mix over about 0.3 s: heard in blocks of 10 ms, the fall from the
    // music's level to silence (and the rise back) takes several blocks, and the piece carries on
    // where it was.
    const size_t block = at(0.01);
    auto fadeBlocks = [&](size_t from, bool down) {
        const double level = Rms(mix, down ? from - at(0.3) : from + at(0.8), at(0.3));
        int between = 0;
        for (size_t b = from; b < from + at(0.7); b += block) {
            const double r = Rms(mix, b, block);
            between += r > 0.1 * level && r < 0.7 * level;
        }
        return std::make_pair(level, between);
    };
    const auto [musicLevel, muteFade] = fadeBlocks(at(muteAt), true);
    EXPECT_GT(musicLevel, 0.01) << "the menu piece is heard";
    EXPECT_GE(muteFade, 8) << "mute fades the music, it does not cut it";
    if (std::getenv("BB_SOUND_REPORT"))
        std::printf("menu music %.1f dBFS RMS; mute fade %d blocks of 10 ms\n",
                    20.0 * std::log10(musicLevel), muteFade);
    EXPECT_LT(Rms(mix, at(muteAt + 0.5), at(0.5)), 0.01 * musicLevel) << "muted is silent";
    EXPECT_GE(fadeBlocks(at(unmuteAt), false).second, 8) << "unmute fades it back in";

    // A change of piece at the scene change: the menu piece fades out while the next fades in;
    // the mix never drops out between them.
    const bb::VoiceId menu = music[0]->id, spring = music[1]->id;
    int fading = 0;
    for (size_t f = sceneChangeAt; f < sceneChangeAt + at(0.6); f += block) {
        const float g = tap->GainAt(menu, f);
        fading += g > 0.1f * tap->GainAt(menu, sceneChangeAt - block) &&
                  g < 0.9f * tap->GainAt(menu, sceneChangeAt - block);
    }
    EXPECT_GE(fading, 8) << "the menu piece fades out over the change";
    EXPECT_LT(tap->GainAt(menu, sceneChangeAt + at(0.6)), 1e-3f);
    EXPECT_GT(tap->GainAt(spring, sceneChangeAt + at(1.0)), 0.1f);
    const double before = Rms(mix, sceneChangeAt - at(0.5), at(0.4));
    for (size_t b = sceneChangeAt; b < sceneChangeAt + at(0.5); b += at(0.05))
        EXPECT_GT(Rms(mix, b, at(0.05)), 0.15 * before) << "no gap between the pieces";

    // Ducking: the music sinks under the win stinger.
    const float spring0 = tap->GainAt(spring, winAt - block);
    EXPECT_LT(tap->GainAt(spring, winAt + at(0.4)), 0.5f * spring0) << "ducked under the win";

    // Every effect is in the mix at its time and stands out of the rest: its own clip explains a
    // good share of the window's energy. Effects of the muted stretch are left out.
    int checked = 0;
    for (const Tap::Start& s : tap->starts) {
        if (s.loop || !s.clip)
            continue;
        if (s.frame >= at(muteAt) && s.frame < at(unmuteAt + 0.5))
            continue;
        const double presence = Presence(mix, s);
        if (std::getenv("BB_SOUND_REPORT"))  // each effect as found in the mix
            std::printf("%-10s %7.3f s  pitch %.2f  presence %.2f\n", Recipe(s.clip).c_str(),
                        static_cast<double>(s.frame) / kRate, s.pitch, presence);
        EXPECT_GT(presence, 0.35) << Recipe(s.clip) << " at "
                                  << static_cast<double>(s.frame) / kRate << " s";
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

}  // namespace
