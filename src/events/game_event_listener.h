// Listeners: behaviours that name one channel and turn its raises into response lists.
#pragma once

#include <memory>

#include "events/game_event.h"
#include "platform/core/component.h"
#include "platform/routines/timer_service.h"

// T the payload, E the channel class, UER the response-list class.
template <typename T, typename E, typename UER>
class BaseGameEventListener : public bb::Behaviour, public IGameEventListener<T> {
public:
    bb::Ref<E> Event;   // the channel listened to; empty once its asset is gone
    float delay = 0.f;  // seconds of scaled game time before the responses; 0: at once
    UER Response;       // invoked with the payload
    bb::ResponseList<> PrivateResponse;  // invoked after Response, without the payload
    bool invokeCheckOnEnable = false;    // replay the channel's last payload when enabled
    bool m_disableFirstEvent = false;    // swallow the first raise after the first frame

    // Reads and writes Event; registers nothing.
    E* gameEvent() const { return Event.get(); }
    void gameEvent(E* value) { Event.Reset(value); }

    void OnEventRaised(T item) override {
        if (!runEvent) {
            if (m_disableFirstEvent)
                runEvent = true;
            return;
        }
        if (!Event)
            return;
        if (delay != 0.f) {
            // The timer serves the responses even if the listener is disabled or destroyed by
            // then (a destroyed listener leaves a copy of its responses behind); the timer goes
            // with the scene.
            if (!orphaned_)
                orphaned_ = std::make_shared<Orphaned>();
            bb::Ref<BaseGameEventListener> self(this);
            bb::Timers::After(delay, [self, orphaned = orphaned_, item = std::move(item)] {
                if (BaseGameEventListener* l = self.get()) {
                    l->Deliver(item);
                } else if (orphaned->kept) {
                    orphaned->response.Invoke(item);
                    orphaned->privateResponse.Invoke();
                }
            });
            return;
        }
        Deliver(item);
    }

    ~BaseGameEventListener() override {
        Unregister();
        if (orphaned_ && orphaned_.use_count() > 1) {
            orphaned_->response = Response;
            orphaned_->privateResponse = PrivateResponse;
            orphaned_->kept = true;
        }
    }

    void OnEnable() override {
        E* channel = Event.get();
        if (!channel)
            return;
        // The channel may have changed since the last registration.
        Unregister();
        channel->RegisterListener(static_cast<IGameEventListener<T>*>(this));
        registeredOn_.Reset(channel);
        if (invokeCheckOnEnable)
            OnEventRaised(channel->m_previousValue);
    }

    void Start() override {
        if (m_disableFirstEvent)
            runEvent = false;
    }

    // Leaves the channel it registered on, which is not always Event: a designer's response may
    // point the listener at another channel while it is enabled.
    void OnDisable() override { Unregister(); }

    bool isArmed() const { return runEvent; }

private:
    // The responses of a destroyed listener, for its delayed deliveries still pending.
    struct Orphaned {
        bool kept = false;
        UER response;
        bb::ResponseList<> privateResponse;
    };

    void Deliver(const T& item) {
        Response.Invoke(item);
        PrivateResponse.Invoke();
    }
    void Unregister() {
        if (E* channel = registeredOn_.get())
            channel->UnregisterListener(static_cast<IGameEventListener<T>*>(this));
        registeredOn_.Reset(nullptr);
    }
    bool runEvent = true;
    bb::Ref<E> registeredOn_;
    std::shared_ptr<Orphaned> orphaned_;
};

class GameEventListener final : public BaseGameEventListener<Void, GameEvent, VoidResponse> {};
class FloatEventListener final : public BaseGameEventListener<float, FloatEvent, FloatResponse> {};
class IntEventListener final : public BaseGameEventListener<int, IntEvent, IntResponse> {};
class StringEventListener final
    : public BaseGameEventListener<std::string, StringEvent, StringResponse> {};
class SpriteEventListener final
    : public BaseGameEventListener<bb::Sprite*, SpriteEvent, SpriteResponse> {};
class ObjectEventListener final
    : public BaseGameEventListener<bb::Ref<bb::GameObject>, ObjectEvent, ObjectResponse> {};
class intListEventListener final
    : public BaseGameEventListener<std::vector<int>, intListEvent, IntListResponse> {};
