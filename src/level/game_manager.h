// GameManager: runs one level of the play scene — flags, counters, win and loss bookkeeping.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/routines/routine.h"

class GameEvent;
class LevelSO;
class CurrencySO;
class SeasonsSO;
namespace bb {
class Text;
class AudioSource;
class AudioClip;
class NavigationSurface;
class Sprite;
class TypeRegistry;
}  // namespace bb

class GameManager : public bb::Behaviour {
public:
    // Channels.
    GameEvent* OnGameStart = nullptr;
    GameEvent* OnGameWin = nullptr;
    GameEvent* OnGameLose = nullptr;
    GameEvent* OnGameComplete = nullptr;
    GameEvent* ChicksComplete = nullptr;

    bool gameOver = false;
    int currentScore = 0;       // items offloaded into the coop
    int processorCapacity = 0;  // items delivered towards opening the portal
    int processorMax = 0;       // items needed to open the portal
    bb::Sprite* yellowStar = nullptr;
    std::vector<bb::Ref<bb::GameObject>> Stars;  // the win panel's star slots
    CurrencySO* playerCoins = nullptr;
    bb::Ref<bb::Text> coinText;
    bb::Ref<bb::Text> instructionText;
    int currentLevelId = 0;
    bool statsRecorded = false;
    bool gameCompleted = false;
    int totalEggsPicked = 0;
    int totalChicksPicked = 0;
    int totalEggsLeft = 0;
    int totalChicksLeft = 0;
    bb::Ref<bb::Text> chickCounter;  // shows totalEggsLeft
    std::vector<LevelSO*> gameLevel;
    SeasonsSO* seasons = nullptr;  // the level list, when gameLevel is not given itself
    std::vector<bb::Ref<bb::Transform>> Waypoints;
    bool hasGamestarted = false;
    bool gameWon = false;
    static bb::Ref<GameManager> instance;
    bool useCoop = false;
    bb::Ref<bb::GameObject> portal;
    bb::Ref<bb::NavigationSurface> surface;
    bool cameraCanMove = false;
    bb::Ref<bb::AudioSource> managerAudio;
    bb::AudioClip* GameWin = nullptr;
    bb::AudioClip* GameLose = nullptr;
    // Result panel.
    bb::Ref<bb::Text> totalEgss;
    bb::Ref<bb::Text> bonusEggs;
    bb::Ref<bb::Text> totalChicks;
    bb::Ref<bb::Text> bonusChicks;
    bb::Ref<bb::Text> timeLeft;
    bb::Ref<bb::Text> bonusTime;
    bb::Ref<bb::Text> finalScoreText;
    int bonusValueEggs = 0;
    int bonusValueChicks = 0;
    float bonusValueTime = 0.f;
    int finalScore = 0;

    // The current level record (gameLevel[currentLevelId]), or nullptr when the list is empty.
    LevelSO* CurrentLevel() const;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Called from code.
    void PlayerWin();
    void PlayerLose();
    void _AddCoins(int coins);
    // Bound by designers.
    void StartGame();
    void Pause();
    void Play();
    void CloseInstruction();
    void RestartLevel();
    void NextLevel();
    void SetLevel();
    void StartPlayerRevive();
    void _SubtractCoins(int coins);
    void LogChooseLevelEvent();
    void LogPlayMoreEvent();
    // Steps of a win.
    void CountStars();
    void CountChicks();
    void CalculateFinalScore();
    // Pays `amount` coins in instalments of `rate` every 0.05 s.
    bb::Routine Coins(int amount, int rate);
};

void RegisterGameManager(bb::TypeRegistry& registry);
