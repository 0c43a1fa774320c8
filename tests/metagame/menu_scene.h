// MenuScene: one of the shipped menu screens (farm, level cards, shop) with an in-memory store.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "apps/brambleby/game_session.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/bitmap.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/test_session.h"

class MenuScene {
public:
    // Loads `scene` and runs it until its fade-in is over; `prepare` may seed the store first.
    template <typename Prepare>
    MenuScene(const std::string& scene, Prepare prepare)
        : MenuScene(TestSessionOptions(), scene, prepare) {}
    // The same on other content (a copy of the shipped one, say).
    template <typename Prepare>
    MenuScene(const SessionOptions& options, const std::string& scene, Prepare prepare)
        : session_(options) {
        bb::Result<> opened = session_.Open();
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
        prepare();
        EXPECT_TRUE(session_.runtime().scenes().LoadScene(scene)) << scene;
        Tick();
        Run(kFadeIn);
    }
    static constexpr float kFadeIn = 0.2f;  // the screen's own fade-in, and a little more
    explicit MenuScene(const std::string& scene) : MenuScene(scene, [] {}) {}

    GameSession& session() { return session_; }
    void Tick(float dt = 1.f / 60.f) { session_.runtime().Tick(dt); }
    void Run(float seconds) {
        for (float t = 0.f; t < seconds - 1e-6f; t += 1.f / 60.f) Tick();
    }

    // The object at a path from a root object, active or not.
    static bb::GameObject& Object(const std::string& path) {
        const size_t slash = path.find('/');
        bb::GameObject* go = bb::FindGameObject(path.substr(0, slash));
        if (go && slash != std::string::npos) {
            bb::Transform* t = go->transform()->Find(path.substr(slash + 1));
            go = t ? t->gameObject() : nullptr;
        }
        if (!go)
            ADD_FAILURE() << "no object " << path;
        static bb::GameObject none;
        return go ? *go : none;
    }
    static std::string TextOf(const std::string& path) {
        bb::Text* t = Object(path).GetComponent<bb::Text>();
        return t ? t->text : "<no text at " + path + ">";
    }
    static bool Click(const std::string& path) {
        bb::Button* b = Object(path).GetComponent<bb::Button>();
        return b && b->Click();
    }
    // The screen drawn offscreen at phone size (empty when no GL context can be made).
    static bb::Bitmap Capture() {
        bb::RenderSystem render;
        return render.Capture(540, 960, nullptr);
    }

private:
    GameSession session_;
};
