// Event channels: data assets that deliver a raise to their listeners and response lists.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "events/responses.h"
#include "events/void.h"
#include "platform/core/data_asset.h"
#include "platform/core/game_object.h"
#include "platform/reflect/response_list.h"
#include "platform/ui/sprite.h"

template <typename T>
class IGameEventListener {
public:
    virtual ~IGameEventListener() = default;
    virtual void OnEventRaised(T item) = 0;
};

// One channel; T is the payload. Listeners are served newest first, then the directly registered
// response lists newest first, then OnRaise; m_previousValue is set last, so a listener that reads
// it during a raise sees the payload of the raise before.
template <typename T>
class BaseGameEvent : public bb::DataAsset {
public:
    using Payload = T;

    bb::ResponseList<T> OnRaise;
    T m_previousValue{};

    void Raise(T item) {
        // Each index is read when it is reached: a listener that leaves during its own delivery
        // does not disturb the walk, and one that joins during the raise is not served by it.
        const int n = static_cast<int>(eventListeners.size());
        for (int i = n - 1; i >= 0; --i) {
            if (i >= static_cast<int>(eventListeners.size()))
                continue;
            eventListeners[static_cast<size_t>(i)]->OnEventRaised(item);
        }
        const int m = static_cast<int>(responseLists.size());
        for (int i = m - 1; i >= 0; --i) {
            if (i >= static_cast<int>(responseLists.size()))
                continue;
            const Registered& entry = responseLists[static_cast<size_t>(i)];
            if (entry.list && !entry.lifetime.expired())
                entry.list->Invoke(item);
        }
        OnRaise.Invoke(item);
        m_previousValue = std::move(item);
    }

    void RegisterListener(IGameEventListener<T>* listener) {
        if (!listener)
            return;
        for (IGameEventListener<T>* l : eventListeners)
            if (l == listener)
                return;
        eventListeners.push_back(listener);
    }
    void RegisterListener(bb::ResponseList<T>* responses) {
        if (!responses)
            return;
        for (const Registered& r : responseLists)
            if (r.list == responses)
                return;
        responseLists.push_back({responses, responses->lifetime()});
    }
    void UnregisterListener(IGameEventListener<T>* listener) {
        for (auto it = eventListeners.begin(); it != eventListeners.end(); ++it) {
            if (*it == listener) {
                eventListeners.erase(it);
                return;
            }
        }
    }
    void UnregisterListener(bb::ResponseList<T>* responses) {
        for (auto it = responseLists.begin(); it != responseLists.end(); ++it) {
            if (it->list == responses) {
                responseLists.erase(it);
                return;
            }
        }
    }

    int listenerCount() const { return static_cast<int>(eventListeners.size()); }
    int responseListCount() const { return static_cast<int>(responseLists.size()); }

private:
    struct Registered {
        bb::ResponseList<T>* list;
        std::weak_ptr<const bool> lifetime;  // an entry whose list is gone counts as empty
    };
    std::vector<IGameEventListener<T>*> eventListeners;
    std::vector<Registered> responseLists;
};

class GameEvent final : public BaseGameEvent<Void> {
public:
    using BaseGameEvent<Void>::Raise;
    void Raise() { Raise(Void{}); }
};

class FloatEvent final : public BaseGameEvent<float> {
public:
    float testProperty = 0.f;
};

class IntEvent final : public BaseGameEvent<int> {
public:
    int testProperty = 0;
};

class StringEvent final : public BaseGameEvent<std::string> {
public:
    std::string testProperty;
};

class SpriteEvent final : public BaseGameEvent<bb::Sprite*> {
public:
    bb::Sprite* testProperty = nullptr;
};

class ObjectEvent final : public BaseGameEvent<bb::Ref<bb::GameObject>> {
public:
    bb::Ref<bb::GameObject> testProperty;
};

class intListEvent final : public BaseGameEvent<std::vector<int>> {
public:
    std::vector<int> testProperty;
};
