/*
 * Describes the event system to the type registry, with two templates doing the repeated part.
 * RegisterChannel adds a channel with the members it inherits from BaseGameEvent, and
 * RegisterListenerType does the same for a listener and its base. RegisterEventTypes then runs
 * through the payload types twice, first for the channels and then for the listeners, and ends
 * with the publisher.
 */
#include "events/event_types.h"

#include "events/game_event.h"
#include "events/game_event_listener.h"
#include "events/game_event_publisher.h"
#include "platform/reflect/type_registry.h"

namespace {

template <typename E>
bb::TypeBuilder<E> RegisterChannel(bb::TypeRegistry& r, const char* name) {
    using T = typename E::Payload;
    auto b = r.Class<E, bb::DataAsset>(name);
    // Each channel is registered directly under bb::DataAsset, with no entry for BaseGameEvent
    // between them, so the inherited members have to be listed for each channel.
    b.Field("OnRaise", &BaseGameEvent<T>::OnRaise)
        .Field("m_previousValue", &BaseGameEvent<T>::m_previousValue)
        .template Operation<T>("Raise", &BaseGameEvent<T>::Raise);
    // GameEvent declares no testProperty. The constexpr test drops the statement for it, where a
    // plain if would fail to compile.
    if constexpr (!std::is_same_v<E, GameEvent>)
        b.Field("testProperty", &E::testProperty);
    // Returned so that a caller can add what only one channel has, as is done for GameEvent.
    return b;
}

// L is the concrete listener, T the payload, E the channel and UER the response list. The last
// three have to match the arguments of L's own base class, because the member pointers are taken
// from Base and used on L.
template <typename L, typename T, typename E, typename UER>
void RegisterListenerType(bb::TypeRegistry& r, const char* name) {
    using Base = BaseGameEventListener<T, E, UER>;
    r.Class<L, bb::Behaviour>(name)
        .Field("Event", &Base::Event)
        .Field("delay", &Base::delay)
        .Field("Response", &Base::Response)
        .Field("PrivateResponse", &Base::PrivateResponse)
        .Field("invokeCheckOnEnable", &Base::invokeCheckOnEnable)
        .Field("m_disableFirstEvent", &Base::m_disableFirstEvent)
        .template Operation<T>("OnEventRaised", &Base::OnEventRaised);
}

}  // namespace

void RegisterEventTypes(bb::TypeRegistry& r) {
    // GameEvent has two Raise overloads, the inherited one taking a Void and its own without
    // arguments; the cast picks the latter. RegisterChannel has already added the former under the
    // same name.
    RegisterChannel<GameEvent>(r, "GameEvent")
        .Operation("Raise", static_cast<void (GameEvent::*)()>(&GameEvent::Raise));
    RegisterChannel<FloatEvent>(r, "FloatEvent");
    RegisterChannel<IntEvent>(r, "IntEvent");
    RegisterChannel<StringEvent>(r, "StringEvent");
    RegisterChannel<SpriteEvent>(r, "SpriteEvent");
    RegisterChannel<ObjectEvent>(r, "ObjectEvent");
    RegisterChannel<intListEvent>(r, "intListEvent");

    RegisterListenerType<GameEventListener, Void, GameEvent, VoidResponse>(r, "GameEventListener");
    RegisterListenerType<FloatEventListener, float, FloatEvent, FloatResponse>(
        r, "FloatEventListener");
    RegisterListenerType<IntEventListener, int, IntEvent, IntResponse>(r, "IntEventListener");
    RegisterListenerType<StringEventListener, std::string, StringEvent, StringResponse>(
        r, "StringEventListener");
    RegisterListenerType<SpriteEventListener, bb::Sprite*, SpriteEvent, SpriteResponse>(
        r, "SpriteEventListener");
    // The payload repeats the channel's exactly: ObjectEvent carries a bb::Ref, whereas
    // SpriteEvent above carries a plain pointer.
    RegisterListenerType<ObjectEventListener, bb::Ref<bb::GameObject>, ObjectEvent, ObjectResponse>(
        r, "ObjectEventListener");
    RegisterListenerType<intListEventListener, std::vector<int>, intListEvent, IntListResponse>(
        r, "intListEventListener");

    r.Class<GameEventPublisher, bb::Behaviour>("GameEventPublisher")
        .Field("Event", &GameEventPublisher::Event)
        .Field("onlyOnce", &GameEventPublisher::onlyOnce)
        .Operation("_Invoke", &GameEventPublisher::_Invoke);
}
