// PlayScene: the real play scene ("BuildScene") on a chosen level, with an in-memory store.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "apps/brambleby/game_session.h"
#include "data/level_so.h"
#include "data/persistent_keys.h"
#include "level/game_manager.h"
#include "level/game_timer.h"
#include "platform/core/runtime.h"
#include "platform/input/input_system.h"
#include "platform/ui/joystick.h"
#include "player/player_controller.h"
#include "support/test_session.h"

class PlayScene {
public:
    // Loads BuildScene on `level`; `prepare` may seed the store first (the scene reads it on
    // creation).
    template <typename Prepare>
    explicit PlayScene(int level, Prepare prepare) : session_(TestSessionOptions()) {
        bb::Result<> opened = session_.Open();
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
        prepare();
        bb::Result<> played = session_.PlayLevel(level);
        EXPECT_TRUE(played.ok()) << (played.ok() ? "" : played.error());
    }
    explicit PlayScene(int level) : PlayScene(level, [] {}) {}

    bb::Runtime& runtime() { return session_.runtime(); }
    GameSession& session() { return session_; }
    GameManager& gm() { return *GameManager::instance; }
    GameTimer& timer() { return *GameTimer::instance; }
    PlayerController& player() { return *PlayerController::userPlayer; }
    LevelSO& level() { return *gm().CurrentLevel(); }

    // What the start button does: play starts and the instruction closes (with the instruction
    // still open, the level camera would show the portal first, freezing the game).
    void Start() {
        gm().StartGame();
        gm().CloseInstruction();
    }

    void Tick(float dt = 1.f / 60.f) { session_.runtime().Tick(dt); }
    void Run(float seconds, float dt = 1.f / 60.f) {
        for (float t = 0.f; t < seconds - 1e-6f; t += dt) Tick(dt);
    }
    void Joystick(float x, float y) {
        for (bb::Joystick* j : bb::FindObjectsOfType<bb::Joystick>()) j->SetAxes(x, y);
    }

private:
    GameSession session_;
};
