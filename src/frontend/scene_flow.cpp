/*
 * Moves the game from scene to scene. A button stores a destination index and opens the loading
 * screen, whose LoadingScene reads the index back, fills its gauge, waits on a timer and then asks
 * its SceneFader to fade out and load the chosen scene. The fades are coroutines that advance one
 * step per frame, while MenuManager and GoToLoad load at once without a fade. The stored keys
 * carry the choice between scenes, so they must be written before the load.
 */
#include "frontend/scene_flow.h"

#include <fmt/format.h>

#include "data/persistent_keys.h"
#include "events/game_event.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/reflect/type_registry.h"
#include "platform/routines/timer_service.h"
#include "platform/ui/image.h"

bb::Ref<DontDestroy> DontDestroy::instance;

// ---- SceneFader -------------------------------------------------------------------------------

void SceneFader::Start() {
    StartRoutine(FadeIn());
}

void SceneFader::FadeTo(const std::string& scene) {
    if (fadingOut_)
        return;
    fadingOut_ = true;
    StartRoutine(FadeOut(scene));
}

float SceneFader::FadeStep() const {
    // A zero or negative length is a cut: one frame covers the whole curve.
    return fadeSeconds > 0.f ? bb::Time::deltaTime() / fadeSeconds : 1.f;
}

void SceneFader::SetAlpha(float fadeTime) {
    if (img)
        img->color = bb::Color{0.f, 0.f, 0.f, curve.Evaluate(fadeTime)};
}

bb::Routine SceneFader::FadeIn() {
    float t = 1.f;
    // The body runs before the test, so even a cut draws its end state once. With a one-second
    // fade and 0.25 s frames, t goes 0.75, 0.5, 0.25, 0.
    do {
        t -= FadeStep();
        SetAlpha(t);
        co_await bb::NextFrame{};
    } while (t > 0.f);
}

// The name is taken by value because the coroutine outlives the call that started it: a reference
// could dangle by the time the scene is loaded, many frames later.
bb::Routine SceneFader::FadeOut(std::string scene) {
    float t = 0.f;
    do {
        t += FadeStep();
        SetAlpha(t);
        co_await bb::NextFrame{};
    } while (t < 1.f);
    // An unknown name leaves this scene up, clear again, and its buttons work again.
    if (!bb::Runtime::Current().scenes().LoadScene(scene)) {
        // Cleared only on failure. After a successful load request the flag stays set, so further
        // taps on this fader are still ignored.
        fadingOut_ = false;
        SetAlpha(0.f);
    }
}

// ---- LoadingScene -----------------------------------------------------------------------------

void LoadingScene::Raise(float value) {
    if (OnLiquidFill)
        OnLiquidFill->Raise(value);
}

void LoadingScene::Awake() {
    // Overrides whatever the field was set to. StartLoad adds minValue in every step, so a value
    // other than zero would speed up or slow down the filling.
    minValue = 0.f;
    progressValue = 0.f;
    Raise(0.f);
}

void LoadingScene::Start() {
    // The stored choice replaces the field's own value; MoveToScene checks its range later.
    currentSceneIndex = keys::Read(keys::SceneIndex);
}

void LoadingScene::Update() {
    timeElapsed += bb::Time::deltaTime();
    if (timeIsUp)
        return;
    if (timeElapsed < delayTime) {
        StartLoad();
        return;
    }
    // Set before the timer starts, so later frames return early and the hand-over is scheduled
    // only once.
    timeIsUp = true;
    // A one-shot timer of the scene: dropped if the scene changes first.
    bb::Ref<LoadingScene> self(this);
    bb::Timers::After(kHandOverDelay, [self] {
        if (self)
            self->MoveToScene();
    });
}

// Adds a share of the range each frame, at most the whole range. With range 0 to 1, multiplier 1
// and 0.02 s frames, each step is 0.02 and the gauge is full after about a second, however long
// delayTime is. A step past the end is followed by a second Raise with maxValue, so listeners are
// left with the full value.
void LoadingScene::StartLoad() {
    const float step =
        minValue + (maxValue - minValue) * std::clamp(bb::Time::deltaTime() * multiplier, 0.f, 1.f);
    progressValue += step;
    Raise(progressValue);
    if (progressValue >= maxValue) {
        progressValue = maxValue;
        Raise(maxValue);
    }
}

void LoadingScene::MoveToScene() {
    if (!sceneFader)
        return;
    if (currentSceneIndex < 0 || currentSceneIndex >= static_cast<int>(nextSceneName.size())) {
        bb::Log::Warning(fmt::format(
            "loading screen: SceneIndex {} names no destination (it has {}); staying here",
            currentSceneIndex, nextSceneName.size()));
        return;
    }
    sceneFader->FadeTo(nextSceneName[static_cast<size_t>(currentSceneIndex)]);
}

// ---- Buttons ----------------------------------------------------------------------------------

void GoToLoad::MoveToLoading(int index) {
    // Written before the load, because LoadingScene::Start reads this key to learn where to go.
    keys::Write(keys::SceneIndex, index);
    bb::Runtime::Current().scenes().LoadScene("LoadingScene");
}

void LevelChoice::Choose(int levelId) {
    // Only stores the choice; opening a scene is left to another call.
    keys::Write(keys::CurrentLevelID, levelId);
}

void MenuManager::StartGame() {
    bb::Runtime::Current().scenes().LoadScene("BuildScene");
}

void LoadScenceAfterTime::Update() {
    timeElapsed += bb::Time::deltaTime();
}

void LoadScenceAfterTime::Load(const std::string& scene) {
    // Without a fader the request is dropped and the scene stays as it is.
    if (sceneFader)
        sceneFader->FadeTo(scene);
}

// ---- DontDestroy ------------------------------------------------------------------------------

void DontDestroy::Awake() {
    // The first object to wake becomes the keeper. A later copy destroys its whole game object and
    // returns before it can replace `instance` or mark itself to survive scene loads.
    if (instance && instance.get() != this) {
        bb::Destroy(gameObject());
        return;
    }
    instance = bb::Ref<DontDestroy>(this);
    bb::DontDestroyOnLoad(*gameObject());
}

void RegisterSceneFlow(bb::TypeRegistry& r) {
    r.Class<SceneFader, bb::Behaviour>("SceneFader")
        .Field("img", &SceneFader::img)
        .Field("curve", &SceneFader::curve)
        .Field("fadeSeconds", &SceneFader::fadeSeconds)
        .Operation("FadeTo", &SceneFader::FadeTo);
    r.Class<LoadingScene, bb::Behaviour>("LoadingScene")
        .Field("delayTime", &LoadingScene::delayTime)
        .Field("timeElapsed", &LoadingScene::timeElapsed)
        .Field("progressValue", &LoadingScene::progressValue)
        .Field("maxValue", &LoadingScene::maxValue)
        .Field("minValue", &LoadingScene::minValue)
        .Field("multiplier", &LoadingScene::multiplier)
        .Field("currentSceneIndex", &LoadingScene::currentSceneIndex)
        .Field("sceneFader", &LoadingScene::sceneFader)
        .Field("timeIsUp", &LoadingScene::timeIsUp)
        .Field("OnLiquidFill", &LoadingScene::OnLiquidFill)
        .Field("nextSceneName", &LoadingScene::nextSceneName)
        .Operation("StartLoad", &LoadingScene::StartLoad)
        .Operation("MoveToScene", &LoadingScene::MoveToScene);
    r.Class<GoToLoad, bb::Behaviour>("GoToLoad")
        .Operation("MoveToLoading", &GoToLoad::MoveToLoading);
    r.Class<LevelChoice, bb::Behaviour>("LevelChoice").Operation("Choose", &LevelChoice::Choose);
    r.Class<MenuManager, bb::Behaviour>("MenuManager")
        .Operation("StartGame", &MenuManager::StartGame);
    r.Class<LoadScenceAfterTime, bb::Behaviour>("LoadScenceAfterTime")
        .Field("delayTime", &LoadScenceAfterTime::delayTime)
        .Field("sceneFader", &LoadScenceAfterTime::sceneFader)
        .Field("timeElapsed", &LoadScenceAfterTime::timeElapsed)
        .Field("nextSceneName", &LoadScenceAfterTime::nextSceneName)
        .Operation("Load", &LoadScenceAfterTime::Load);
    r.Class<DontDestroy, bb::Behaviour>("DontDestroy");
}
