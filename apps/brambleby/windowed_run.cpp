#include "apps/brambleby/windowed_run.h"

#include "apps/brambleby/game_session.h"
#include "data/persistent_keys.h"
#include "frontend/dev_mode.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/render/render_system.h"
#include "platform/window/window.h"

int RunWindowed(const WindowedOptions& o, std::string& error) {
    SessionOptions so;
    so.contentDir = GameSession::DefaultContentDir();
    so.dataDir = o.dataDir;
    so.seed = o.seed;
    so.soundDevice = true;
    GameSession session(so);
    if (bb::Result<> r = session.Open(); !r) {
        error = r.error();
        return 1;
    }
    DevMode::enabled = o.dev;
    std::unique_ptr<bb::Window> window = bb::Window::Create(bb::WindowOptions{}, &error);
    if (!window)
        return 1;
    window->SetInputFeed(&session.input());
    bb::RenderSystem render;
    if (!render.Attach(window.get(), &error))
        return 1;
    bb::Runtime& rt = session.runtime();
    rt.AddSystem(&render);
    bool loading = false;
    if (o.level) {
        keys::Write(keys::CurrentLevelID, *o.level);
        loading = rt.scenes().LoadScene("BuildScene");
    } else {
        loading = o.scene ? rt.scenes().LoadScene(*o.scene) : rt.scenes().LoadScene(0);
    }
    if (!loading) {
        error = "the content has no scene '" +
                (o.level ? std::string("BuildScene") : o.scene.value_or("at build index 0")) + "'";
        return 1;
    }
    bb::RunWindowLoop(rt, *window);
    rt.ApplicationQuit();
    rt.RemoveSystem(&render);
    return 0;
}
