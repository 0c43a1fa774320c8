/*
 * Keeps a menu chick walking by a chain of callbacks: the tween to a random spot ends, a timer
 * runs out, and UpdateTarget starts the next tween. FixedUpdate only turns the picture, and leaves
 * it alone while waiting_ is set. Taps run apart from the walk and touch just the coins and the
 * icons. The callbacks run after the calls that made them, so they hold a Ref and test it first.
 */
#include "creatures/chick_ui.h"

#include <cmath>
#include <string>

#include "data/currency_so.h"
#include "pickups/coins.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"
#include "platform/routines/timer_service.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {
constexpr float kIconSeconds = 1.5f;
constexpr float kCoinChance = 0.075f;
constexpr float kEmojiChance = 0.75f;
constexpr int kTapCoins = 2;
}  // namespace

void ChickUI::Start() {
    UpdateTarget();
}

// Stores the panel only; a walk under way keeps its destination, and the wider range applies from
// the next UpdateTarget.
void ChickUI::SetTarget(bb::RectTransform* r) {
    rt_ = r;
}

void ChickUI::UpdateTarget() {
    float x = 0.f, y = 0.f;
    if (!rt_) {
        // Whole-number draws leave out the upper bound, so x ends at 119 and y at 99.
        x = static_cast<float>(bb::Random::Range(-200, 120));
        y = static_cast<float>(bb::Random::Range(13, 100));
    } else {
        x = bb::Random::Range(-410.f, 365.f);
        y = bb::Random::Range(-1022.f, 256.f);
    }
    target = {x, y, 0.f};
    bb::Transform& self = *transform();
    // Time follows from distance, which keeps the pace even: 400 units at speed 200 take 2 s.
    const float duration = glm::length(self.localPosition() - target) / speed;
    bb::Ref<ChickUI> me(this);
    bb::Runtime::Current()
        .tweens()
        .LocalMove(self, target, duration)
        .SetTarget(this)
        .OnComplete([me] {
            if (!me)
                return;
            me->waiting_ = true;
            const int pause = bb::Random::Range(1, 5);
            bb::Timers::After(static_cast<float>(pause), [me] {
                if (!me)
                    return;
                me->UpdateTarget();
                me->waiting_ = false;
            });
        });
}

void ChickUI::FixedUpdate() {
    if (waiting_ || !chickGFX)
        return;
    // Points from the target back to the chick, so a positive x means walking left: from x 100 to
    // x -100 on a level line, vx is 1 and the picture is mirrored.
    const bb::Vector3 away = transform()->localPosition() - target;
    const float length = glm::length(away);
    // On the target itself length is 0, and the test avoids dividing by it.
    const float vx = length > 0.f ? away.x / length : 0.f;
    chickGFX->SetLocalScale(vx >= 0.01f ? bb::Vector3{-1.f, 1.f, 1.f} : bb::Vector3{1.f, 1.f, 1.f});
}

void ChickUI::ShowFor(const bb::Ref<bb::Image>& icon) {
    if (!icon)
        return;
    icon->gameObject()->SetActive(true);
    // The timer keeps its own Ref, since the parameter is only a reference and the call is over
    // when it fires.
    bb::Ref<bb::Image> shown = icon;
    bb::Timers::After(kIconSeconds, [shown] {
        if (shown)
            shown->gameObject()->SetActive(false);
    });
}

void ChickUI::ChangeColor() {
    if (bb::Random::value() < kCoinChance) {
        CoinManager* coins = CoinManager::instance.get();
        if (!coins || !coins->playerCoins) {
            bb::Log::Warning("ChickUI: no coin display on this screen; the tap pays nothing");
            return;
        }
        coins->playerCoins->AddCoins(kTapCoins);
        if (coins->coinText)
            coins->coinText->SetText(std::to_string(coins->playerCoins->playerCurrency));
        ShowFor(coinIcon);
        return;
    }
    // A second, separate draw: 0.925 × 0.75 makes this about 69 % of taps, and about 23 % show
    // nothing.
    if (bb::Random::value() < kEmojiChance) {
        if (emojiSprites.empty()) {
            bb::Log::Warning("ChickUI: no emoji sprites set; showing the heart alone");
        } else if (emojiIcon) {
            const int i = bb::Random::Range(0, static_cast<int>(emojiSprites.size()));
            emojiIcon->SetSprite(emojiSprites[static_cast<size_t>(i)]);
        }
        ShowFor(heartIcon);
    }
}

void RegisterChickUI(bb::TypeRegistry& r) {
    r.Class<ChickUI, bb::Behaviour>("ChickUI")
        .Field("target", &ChickUI::target)
        .Field("speed", &ChickUI::speed)
        .Field("nextWaypointDistance", &ChickUI::nextWaypointDistance)
        .Field("chickGFX", &ChickUI::chickGFX)
        .Field("coinIcon", &ChickUI::coinIcon)
        .Field("heartIcon", &ChickUI::heartIcon)
        .Field("emojiIcon", &ChickUI::emojiIcon)
        .Field("emojiSprites", &ChickUI::emojiSprites)
        .Operation("SetTarget", &ChickUI::SetTarget)
        .Operation("UpdateTarget", &ChickUI::UpdateTarget)
        .Operation("ChangeColor", &ChickUI::ChangeColor);
}
