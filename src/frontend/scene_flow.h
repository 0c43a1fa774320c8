// Scene flow: the fader, the loading screen, the buttons that change scenes and the keeper that
// survives scene loads.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/animation_curve.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/routines/routine.h"

class FloatEvent;

namespace bb {
class Image;
class TypeRegistry;
}  // namespace bb

// A black full-screen image whose alpha follows `curve`: it fades in on its first frame (fade
// time 1 → 0) and fades out before a scene change (0 → 1), in scaled game time. A fade lasts
// `fadeSeconds` (the curve's time runs from 0 to 1 over that span): one second for the loading
// screen's hand-over, a blink between menus.
class SceneFader : public bb::Behaviour {
public:
    bb::Ref<bb::Image> img;
    bb::AnimationCurve curve = bb::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    float fadeSeconds = 1.f;

    void Start() override;
    // Fades out, then loads `scene` by name (an unknown name is reported and the scene stays).
    // While a fade-out runs, further calls are ignored: a second tap cannot queue another scene.
    void FadeTo(const std::string& scene);
    bool fadingOut() const { return fadingOut_; }

private:
    bool fadingOut_ = false;
    float FadeStep() const;
    bb::Routine FadeIn();
    bb::Routine FadeOut(std::string scene);
    void SetAlpha(float fadeTime);
};

// The loading screen: fills its gauge for `delayTime` seconds, waits 1.5 s with it full, then
// fades to nextSceneName[stored "SceneIndex"].
class LoadingScene : public bb::Behaviour {
public:
    float delayTime = 6.f;
    float timeElapsed = 0.f;
    float progressValue = 0.f;
    float maxValue = 1.f;
    float minValue = 0.f;
    float multiplier = 1.f;
    int currentSceneIndex = 0;
    bb::Ref<SceneFader> sceneFader;
    bool timeIsUp = false;
    FloatEvent* OnLiquidFill = nullptr;
    std::vector<std::string> nextSceneName;

    static constexpr float kHandOverDelay = 1.5f;  // seconds with a full gauge

    void Awake() override;
    void Start() override;
    void Update() override;
    // One gauge step (the frame tick calls it while filling).
    void StartLoad();
    // The hand-over to the chosen scene (the timer calls it once the gauge is done).
    void MoveToScene();

private:
    void Raise(float value);
};

// Button target: remembers the destination and opens the loading screen.
class GoToLoad : public bb::Behaviour {
public:
    // Stores `index` under "SceneIndex" and loads "LoadingScene" at once.
    void MoveToLoading(int index);
};

// Button target: the level the next play scene opens (until a level card chooses it).
class LevelChoice : public bb::Behaviour {
public:
    // Stores `levelId` under "CurrentLevelID".
    void Choose(int levelId);
};

// Button target: straight to the play scene.
class MenuManager : public bb::Behaviour {
public:
    void StartGame();
};

// Button or animation target: fades to a named scene through its fader.
class LoadScenceAfterTime : public bb::Behaviour {
public:
    float delayTime = 6.f;
    bb::Ref<SceneFader> sceneFader;
    float timeElapsed = 0.f;
    std::string nextSceneName;

    void Update() override;
    void Load(const std::string& scene);
};

// One object that survives every scene change; copies made when its home scene loads again
// remove themselves at once.
class DontDestroy : public bb::Behaviour {
public:
    static bb::Ref<DontDestroy> instance;

    void Awake() override;
};

void RegisterSceneFlow(bb::TypeRegistry& registry);
