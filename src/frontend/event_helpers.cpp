/*
 * Small behaviours that turn a press, a call, a stored value or a frame's input into response
 * lists or a channel raise. A button press reaches DelayClick through the listener added in Awake,
 * and a timer then runs _onClick. Timers here capture a bb::Ref instead of a raw pointer, because
 * the component may be destroyed before they fire. RegisterEventHelpers lists the fields and
 * callable operations for the type registry.
 */
#include "frontend/event_helpers.h"

#include "events/game_event.h"
#include "level/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/number_format.h"
#include "platform/core/runtime.h"
#include "platform/input/input.h"
#include "platform/reflect/type_registry.h"
#include "platform/routines/timer_service.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"

// ---- ButtonClickEvent -------------------------------------------------------------------------

void ButtonClickEvent::Awake() {
    // Replaces whatever btn held. Without a button no listener is added, so only a direct
    // DelayClick call starts the timer.
    btn = GetComponent<bb::Button>();
    if (!btn)
        return;
    bb::Ref<ButtonClickEvent> self(this);
    btn->onClick.AddListener([self] {
        if (self)
            self->DelayClick();
    });
}

void ButtonClickEvent::Click() {
    // Looks again, since Awake may have found no button or the one it found may be gone.
    if (!btn)
        btn = GetComponent<bb::Button>();
    // Goes through the button's own list, so its other listeners run too and _onClick still waits
    // for the delay.
    if (btn)
        btn->onClick.Invoke();
}

void ButtonClickEvent::DelayClick() {
    bb::Ref<ButtonClickEvent> self(this);
    // Each call starts its own timer: with a delay of 0.5, presses at 0 and 0.2 seconds run
    // _onClick at 0.5 and 0.7.
    bb::Timers::After(delay, [self] {
        if (self)
            self->_onClick.Invoke();
    });
}

// ---- DelayedResponse --------------------------------------------------------------------------

void DelayedResponse::Invoke() {
    bb::Ref<DelayedResponse> self(this);
    // Real time keeps counting while FollowPlayer holds the time scale at 0; game time would stall
    // this response.
    bb::Timers::After(
        _delay,
        [self] {
            if (self)
                self->_event.Invoke();
        },
        bb::TimeKind::Real);
}

// ---- PrefsKeyEvents, LevelProgressionFloatEvent -----------------------------------------------

void PrefsKeyEvents::CheckIntKey() {
    // A key that was never stored reads as 0, so the responses run either way and cannot tell the
    // two apart.
    intEvent.Invoke(bb::Store::Current().GetInt(key, 0));
}

void FinalScoreEvents::CheckFinalScore() {
    if (GameManager* gm = GameManager::instance.get())
        intEvent.Invoke(gm->finalScore);
}

void LevelProgressionFloatEvent::Invoke(float f) {
    // With the default multiplier of 10, an f of 0.25 is sent as the text of 2.5.
    InvokeEvent.Invoke(bb::numfmt::General(multiplier * f));
}

// ---- JoystickAnim -----------------------------------------------------------------------------

void JoystickAnim::Update() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->hasGamestarted)
        return;
    // The count is checked first so that touch 0 is read only when it exists.
    const bool touched =
        bb::Input::touchCount() > 0 && bb::Input::GetTouch(0).phase == bb::TouchPhase::Began;
    // A touch and a mouse press in the same frame give a single raise.
    if (touched || bb::Input::GetMouseButtonDown(0)) {
        bb::Log::Debug("touch");
        if (OnPointerDown)
            OnPointerDown->Raise();
    }
}

// ---- SelfDestruct -----------------------------------------------------------------------------

void SelfDestruct::Start() {
    // Removes the whole game object, not just this component.
    if (selfdestruct_in != 0.f)
        bb::Destroy(gameObject(), selfdestruct_in);
}

void RegisterEventHelpers(bb::TypeRegistry& r) {
    r.Class<ButtonClickEvent, bb::Behaviour>("ButtonClickEvent")
        .Field("btn", &ButtonClickEvent::btn)
        .Field("delay", &ButtonClickEvent::delay)
        .Field("_onClick", &ButtonClickEvent::_onClick)
        .Operation("Click", &ButtonClickEvent::Click)
        .Operation("DelayClick", &ButtonClickEvent::DelayClick);
    r.Class<DelayedResponse, bb::Behaviour>("DelayedResponse")
        .Field("_delay", &DelayedResponse::_delay)
        .Field("_event", &DelayedResponse::_event)
        .Operation("Invoke", &DelayedResponse::Invoke);
    r.Enum<LifecycleEvents::Platform>("LifecycleEvents.Platform")
        .Entry("Both", LifecycleEvents::Platform::Both)
        .Entry("OnlyEditor", LifecycleEvents::Platform::OnlyEditor)
        .Entry("NotEditor", LifecycleEvents::Platform::NotEditor);
    // No operations here: the lists run only from the lifecycle callbacks.
    r.Class<LifecycleEvents, bb::Behaviour>("LifecycleEvents")
        .Field("OnAwake", &LifecycleEvents::OnAwake)
        .Field("OnStart", &LifecycleEvents::OnStart)
        .Field("Onenable", &LifecycleEvents::Onenable)
        .Field("Ondisable", &LifecycleEvents::Ondisable)
        .Field("Ondestroy", &LifecycleEvents::Ondestroy)
        .Field("OnapplicationQuit", &LifecycleEvents::OnapplicationQuit)
        .Field("TargetedPlatform", &LifecycleEvents::TargetedPlatform);
    r.Class<PrefsKeyEvents, bb::Behaviour>("PrefsKeyEvents")
        .Field("key", &PrefsKeyEvents::key)
        .Field("intEvent", &PrefsKeyEvents::intEvent)
        .Operation("CheckIntKey", &PrefsKeyEvents::CheckIntKey);
    r.Class<FinalScoreEvents, bb::Behaviour>("FinalScoreEvents")
        .Field("intEvent", &FinalScoreEvents::intEvent)
        .Operation("CheckFinalScore", &FinalScoreEvents::CheckFinalScore);
    r.Class<LevelProgressionFloatEvent, bb::Behaviour>("LevelProgressionFloatEvent")
        .Field("multiplier", &LevelProgressionFloatEvent::multiplier)
        .Field("InvokeEvent", &LevelProgressionFloatEvent::InvokeEvent)
        .Operation("Invoke", &LevelProgressionFloatEvent::Invoke);
    r.Class<JoystickAnim, bb::Behaviour>("JoystickAnim")
        .Field("OnPointerDown", &JoystickAnim::OnPointerDown);
    r.Class<SelfDestruct, bb::Behaviour>("SelfDestruct")
        .Field("selfdestruct_in", &SelfDestruct::selfdestruct_in);
}
