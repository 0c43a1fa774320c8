// PlayHud and StarsReveal: the play screen's readouts that follow the run every frame, and the
// win panel's stars lighting one after another.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

class CurrencySO;
class PlayerController;
class GameEvent;
namespace bb {
class Image;
class Slider;
class Sprite;
class Text;
class TypeRegistry;
}  // namespace bb

// Keeps the HUD in step with the run: the health bar with the player's health, the coin counter
// with the purse, the device's load counter with what the device holds, the protection badge
// with the shield; writes the level number on the start panel and the reason of a loss on the
// lose panel (ShowLoseReason, bound to the loss channel). Missing references are skipped.
class PlayHud : public bb::Behaviour {
public:
    bb::Ref<PlayerController> player;
    bb::Ref<bb::Slider> healthBar;
    CurrencySO* purse = nullptr;
    bb::Ref<bb::Text> coinText;
    bb::Ref<bb::Text> loadText;
    bb::Ref<bb::GameObject> shieldBadge;  // shown while the player is protected
    bb::Ref<bb::Text> levelText;
    std::string levelPrefix = "LEVEL ";  // the level number (from 1) follows it
    bb::Ref<bb::Text> loseReasonText;
    std::string timeUpText = "Time is up!";
    std::string outOfHealthText = "The hen pecked you out!";  // a level with a hen ("Enemy")
    std::string hurtText = "Out of health!";                  // hurt by other things
    std::string obstacleText = "You ran into a rock!";

    void Start() override;
    void LateUpdate() override;
    // Writes why the level was lost: the countdown ran out, health ran out (pecked where a hen
    // is about), or (otherwise) the player ran into an obstacle.
    void ShowLoseReason();
    // The reason ShowLoseReason would write now.
    std::string LoseReason() const;

private:
    void Refresh();
};

// Lights the win panel's stars one by one: when the panel shows, the stars the level controller
// lit (their sprite is `litSprite`) are drawn dark and brighten in turn, `interval` seconds of
// real time apart after `delay`, each with a small pop. The sprites stay as the controller set
// them.
class StarsReveal : public bb::Behaviour {
public:
    std::vector<bb::Ref<bb::Image>> stars;
    bb::Sprite* litSprite = nullptr;
    bb::Color darkColor{0.22f, 0.2f, 0.26f, 0.9f};  // a lit star before its turn
    float delay = 0.3f;
    float interval = 0.35f;
    float pop = 0.25f;               // seconds a star takes to settle from 1.4 × its size
    GameEvent* OnStarLit = nullptr;  // raised as each star lights (its chime)

    void OnEnable() override;
    void Update() override;
    // How many stars are lit now.
    int shown() const { return shown_; }

private:
    std::vector<bb::Ref<bb::Image>> toLight_;
    std::vector<bb::Color> colors_;
    std::vector<float> litAt_;
    float elapsed_ = 0.f;
    int shown_ = 0;
};

void RegisterPlayHud(bb::TypeRegistry& registry);
