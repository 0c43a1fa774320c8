// ServicesFixture: a runtime with the services system, an in-memory store, fresh local service
// backends and a captured log; Run(seconds) ticks frames with worker checks finished first.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/game_types.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"
#include "platform/services/services.h"
#include "platform/services/wall_clock.h"
#include "platform/store/store.h"

class ServicesFixture : public ::testing::Test {
protected:
    bb::ScopedStore store;
    bb::LogCapture log;
    bb::Runtime rt;
    bb::ServicesSystem servicesSystem;

    void SetUp() override {
        RegisterAllTypes(bb::TypeRegistry::Global());  // cloners for the stand-in looks
        bb::Services::Reset();
        bb::Random::InitState(7);
        rt.AddSystem(&servicesSystem);
        Install(Settings());
    }
    void TearDown() override {
        bb::Worker::JoinAll();
        rt.RemoveSystem(&servicesSystem);
        bb::Services::Reset();
        bb::WallClock::Set(std::nullopt);
    }

    static bb::ServiceSettings Settings() {
        bb::ServiceSettings s;
        s.adGameId = "1234567";
        s.developerPageLink = "https://maker.example/games";
        s.shareLink = "https://maker.example/brambleby";
        s.signIn.profileName = "Fern";
        return s;
    }
    void Install(const bb::ServiceSettings& s) {
        bb::Services::Reset();
        bb::Services::SetSettings(s);
        bb::Services::Install(bb::Services::MakeLocal(s, &store.Get()));
    }

    void Run(float seconds) {
        const int frames = static_cast<int>(seconds * 60.f + 0.5f);
        for (int i = 0; i < std::max(frames, 1); ++i) {
            bb::Worker::JoinAll();
            rt.Tick(1.f / 60.f);
        }
    }
    bb::GameObject* Make(const std::string& name) {
        return rt.scenes().activeScene().CreateGameObject(name);
    }
    // The captured lines that contain none of the noise of the backends ("Ads: ", "Share sheet").
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const bb::LogLine& l : log.Lines()) out.push_back(l.text);
        return out;
    }
    int IndexOf(const std::string& fragment) const {
        const auto lines = Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(fragment) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    }
};
