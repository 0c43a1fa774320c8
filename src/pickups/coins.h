// CoinManager shows the purse's balance; CoinController is a coin that vanishes when touched.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/physics/contact_listener.h"

class CurrencySO;
namespace bb {
class Collider;
class Text;
class TypeRegistry;
}  // namespace bb

// One per scene that shows the purse: on creation it loads the purse from the store and writes
// the balance; afterwards only UpdateUI changes the text.
class CoinManager : public bb::Behaviour {
public:
    static bb::Ref<CoinManager> instance;

    bb::Ref<bb::Text> coinText;
    CurrencySO* playerCoins = nullptr;

    void Awake() override;
    // Shows the text as given (bound to channel listeners).
    void UpdateUI(const std::string& coinTextToAdd);
};

// A simple coin: the player's touch counts it and removes it. It pays nothing; coins that pay fly
// into the suction device instead (tag "money").
class CoinController : public bb::Behaviour, public bb::ContactListener {
public:
    static bb::Ref<CoinController> instance;

    int value = 0;  // times touched

    void Awake() override;
    void OnTriggerEnter(bb::Collider& other) override;
};

void RegisterCoins(bb::TypeRegistry& registry);
