/*
 * Runs one play of a level, from choosing it out of the store to settling a win or a loss. Awake
 * picks the level and clears the flags, then Start fills the counters of eggs and chicks left.
 * PlayerWin and PlayerLose work out what was picked by subtracting those counters from the level's
 * own counts, so the counters must be up to date by then. A win stores stars, chicks, coins and
 * the next level's index; a loss pays coins only. The next level is taken up when another Awake
 * reads the stored index.
 */
#include "level/game_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/currency_so.h"
#include "data/level_so.h"
#include "data/persistent_keys.h"
#include "data/seasons_so.h"
#include "events/game_event.h"
#include "frontend/dev_mode.h"
#include "level/game_timer.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/content/template.h"
#include "platform/core/log.h"
#include "platform/core/number_format.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/navigation/navigation_surface.h"
#include "platform/reflect/type_registry.h"
#include "platform/services/analytics.h"
#include "platform/store/store.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "player/player_controller.h"

bb::Ref<GameManager> GameManager::instance;

namespace {
// Labels are optional: one that is not set is skipped, so callers need no check of their own.
// Raise does the same for event channels.
void Show(const bb::Ref<bb::Text>& text, const std::string& value) {
    if (text)
        text->SetText(value);
}
void Raise(GameEvent* channel) {
    if (channel)
        channel->Raise();
}
}  // namespace

// Null when the index is outside the list, which includes index 0 of an empty list, so callers
// check the result.
LevelSO* GameManager::CurrentLevel() const {
    if (currentLevelId < 0 || currentLevelId >= static_cast<int>(gameLevel.size()))
        return nullptr;
    return gameLevel[static_cast<size_t>(currentLevelId)];
}

void GameManager::Awake() {
    // The list must be filled before the stored index is checked against its size below. Levels
    // already set on the manager win over the seasons.
    if (seasons && gameLevel.empty())
        gameLevel = seasons->Levels();
    // Pause sets the global time scale to 0; without this reset, a level loaded from a paused one
    // would start frozen.
    bb::Time::SetTimeScale(1.f);
    currentLevelId = keys::Read(keys::CurrentLevelID);
    // A store from another build (or a damaged one) may name a level this list does not have.
    if (currentLevelId < 0 || currentLevelId >= static_cast<int>(gameLevel.size())) {
        bb::Log::Warning("Stored level " + std::to_string(currentLevelId) +
                         " is not in the level list; playing level 0");
        currentLevelId = 0;
    }
    instance = this;
    totalEggsPicked = 0;
    statsRecorded = false;
    gameCompleted = false;
    managerAudio = GetComponent<bb::AudioSource>();
    // The purse is initialised before coinText shows its amount below.
    if (playerCoins)
        playerCoins->CurrencyInitializer();
    if (LevelSO* level = CurrentLevel())
        Show(instructionText,
             "PUT THE " + std::to_string(level->scoreToReach) + " CHICKS BACK IN THE COOP");
    if (playerCoins)
        Show(coinText, std::to_string(playerCoins->playerCurrency));
    cameraCanMove = false;
    hasGamestarted = false;
    gameWon = false;
    gameOver = false;
}

void GameManager::Start() {
    if (surface)
        surface->BuildNavMesh();
    // Both counters run down from the level's totals; the win and loss sums depend on these
    // starting values.
    if (LevelSO* level = CurrentLevel()) {
        processorMax = level->eggCount;
        totalChicksLeft = level->chickCount;
        totalEggsLeft = level->eggCount;
    }
    // Despite its name, this label shows the eggs left.
    Show(chickCounter, std::to_string(totalEggsLeft));
}

void GameManager::Update() {
    // Development shortcuts on a hardware keyboard (the app's --dev switch).
    if (DevMode::enabled && bb::Input::GetKeyDown(bb::Key::Space))
        hasGamestarted = true;
    if (DevMode::enabled && bb::Input::GetKeyDown(bb::Key::Backspace))
        cameraCanMove = true;
    // Raised on every update while no chick is left, not just once, so listeners must bear
    // repeats. A level with a chickCount of 0 meets this from the start.
    if (totalChicksLeft == 0)
        Raise(ChicksComplete);
}

// Stars are counted before OnGameWin is raised, so its listeners find them ready. The coins, the
// score and the progress follow after the event, and statsRecorded lets them through once per
// Awake even if this is called again.
void GameManager::PlayerWin() {
    // Stars, chicks, coins and progress land in the store together, or none of them does.
    bb::StoreBatch batch;
    LevelSO* level = CurrentLevel();
    CountStars();
    Raise(OnGameWin);
    processorMax = 0;
    hasGamestarted = false;
    gameWon = true;
    // The last level has no successor: the stored index stays where it is and OnGameComplete is
    // raised as well.
    const bool last = currentLevelId == static_cast<int>(gameLevel.size()) - 1;
    if (!statsRecorded && level) {
        // With 10 eggs in the level and 3 left, 7 were picked and 14 coins are paid.
        totalEggsPicked = level->eggCount - totalEggsLeft;
        totalChicksPicked = level->chickCount - totalChicksLeft;
        // This comes before the score because it may raise totalChicksPicked to the stored best,
        // and the score then counts that best.
        CountChicks();
        if (playerCoins)
            playerCoins->AddCoins(2 * totalEggsPicked);
        CalculateFinalScore();
        if (!last) {
            // Only the store moves on; currentLevelId keeps naming the level just won, which the
            // score and RestartLevel still use.
            keys::Write(keys::CurrentLevelID, currentLevelId + 1);
            // The highest level only rises: winning level 2 again with 7 stored leaves the 7.
            if (keys::Read(keys::HighestLevelID) < currentLevelId + 1)
                keys::Write(keys::HighestLevelID, currentLevelId + 1);
        }
        statsRecorded = true;
    }
    if (last)
        Raise(OnGameComplete);
}

// Gives one star for winning, one for no chicks left and one for no eggs left, so 1 to 3. The
// result is kept on the level asset as well as in the store.
void GameManager::CountStars() {
    LevelSO* level = CurrentLevel();
    if (!level)
        return;
    const int best = keys::Read(keys::Stars, currentLevelId);
    level->totalStars = 0;
    if (totalChicksLeft == 0)
        level->totalStars += 1;
    if (totalEggsLeft == 0)
        level->totalStars += 1;
    level->totalStars += 1;
    // The images show this play's stars, before the stored best is taken into account: 2 stars now
    // against a best of 3 colours two images, yet 3 is stored. The loop also stops at the number
    // of images there are.
    for (int i = 0; i < level->totalStars && i < static_cast<int>(Stars.size()); ++i) {
        if (!Stars[static_cast<size_t>(i)])
            continue;
        if (auto* image = Stars[static_cast<size_t>(i)]->GetComponent<bb::Image>())
            image->SetSprite(yellowStar);
    }
    if (best > level->totalStars)
        level->totalStars = best;
    keys::Write(keys::Stars, currentLevelId, level->totalStars);
}

// Keeps the better of this play and the stored count, in the member as well as in the store: 5
// chicks now against a best of 8 leaves totalChicksPicked at 8.
void GameManager::CountChicks() {
    const int best = keys::Read(keys::Chicks, currentLevelId);
    if (best > totalChicksPicked)
        totalChicksPicked = best;
    keys::Write(keys::Chicks, currentLevelId, totalChicksPicked);
}

// Fills the result labels and the final score from the picked totals, so those must be set first.
// Without a timer, the time bonus and the time used count as 0.
void GameManager::CalculateFinalScore() {
    GameTimer* timer = GameTimer::instance.get();
    const float timeBonus = timer ? timer->bonusTime : 0.f;
    const float used = timer ? timer->timeUsed : 0.f;
    bonusValueEggs = 2 * totalEggsPicked;
    bonusValueTime = timeBonus;
    bonusValueChicks = 4 * totalChicksPicked;
    // The bonus saturates: a level time beyond the int range must not wrap the score.
    const double bonus =
        std::isfinite(timeBonus) ? std::trunc(static_cast<double>(timeBonus)) : 0.0;
    // 10 eggs, 3 chicks and a time bonus of 12.7 give 50 + 12 + 12 = 74. The factors 5.0 and 4.0
    // keep the sum in double, where it cannot wrap.
    const double score = 5.0 * totalEggsPicked + 4.0 * totalChicksPicked +
                         std::clamp(bonus, -2147483648.0, 2147483647.0);
    // The sum can leave the int range even with a clamped bonus, and casting such a double to int
    // is undefined, so it is clamped again.
    finalScore = static_cast<int>(std::clamp(score, -2147483648.0, 2147483647.0));
    Show(totalEgss, std::to_string(totalEggsPicked));
    Show(bonusEggs, std::to_string(bonusValueEggs));
    Show(timeLeft, bb::numfmt::F0(used) + " s");
    Show(bonusTime, bb::numfmt::F0(bonusValueTime));
    LevelSO* level = CurrentLevel();
    Show(totalChicks,
         std::to_string(totalChicksPicked) + "/" + std::to_string(level ? level->chickCount : 0));
    Show(bonusChicks, std::to_string(bonusValueChicks));
    Show(finalScoreText, std::to_string(finalScore));
}

// A loss still pays for the eggs picked: with 10 in the level and 6 left, that is 8 coins. The
// purse is paid before OnGameLose is raised, so listeners see the new amount. Stars, chicks and
// level progress are not written.
void GameManager::PlayerLose() {
    bb::StoreBatch batch;  // the payout and whatever the loss listeners store
    gameOver = true;
    if (LevelSO* level = CurrentLevel())
        totalEggsPicked = level->eggCount - totalEggsLeft;
    if (playerCoins)
        playerCoins->AddCoins(2 * totalEggsPicked);
    Raise(OnGameLose);
    if (managerAudio && GameLose)
        managerAudio->PlayOneShot(GameLose);
    hasGamestarted = false;
    bb::Log::Info("You have lost");
}

void GameManager::_AddCoins(int coins) {
    if (playerCoins)
        playerCoins->AddCoins(coins);
}

void GameManager::StartGame() {
    // Set before the event, so that listeners already find the game started.
    hasGamestarted = true;
    Raise(OnGameStart);
}

// The time scale is global and stays at 0 until Play or a manager's Awake puts 1 back.
void GameManager::Pause() {
    bb::Time::SetTimeScale(0.f);
}
void GameManager::Play() {
    bb::Time::SetTimeScale(1.f);
}
void GameManager::CloseInstruction() {
    cameraCanMove = true;
}
// After a win the store already names the next level; writing this one back makes the next load
// play it again. The scene itself is not reloaded here.
void GameManager::RestartLevel() {
    keys::Write(keys::CurrentLevelID, currentLevelId);
}
void GameManager::NextLevel() {}

// Places the level's scenery at the level's position but with the rotation of the template's own
// root, which is why the root must exist.
void GameManager::SetLevel() {
    LevelSO* level = CurrentLevel();
    if (!level || !level->levelTemplate || !level->levelTemplate->root())
        return;
    level->levelTemplate->Instantiate(level->levelPosition,
                                      level->levelTemplate->root()->transform()->rotation());
}

// Does nothing when there is no player at the moment.
void GameManager::StartPlayerRevive() {
    if (PlayerController* p = PlayerController::userPlayer.get())
        p->RevivePlayer();
}

void GameManager::_SubtractCoins(int coins) {
    if (!playerCoins)
        return;
    // A designer-bound spend checks nothing before it: the purse never goes below zero.
    if (coins > playerCoins->playerCurrency) {
        bb::Log::Warning("GameManager: refused to take " + std::to_string(coins) +
                         " coins from a purse of " + std::to_string(playerCoins->playerCurrency));
        return;
    }
    playerCoins->SubtractCoins(coins);
}

void GameManager::LogChooseLevelEvent() {
    bb::Analytics::LogEvent("Choose_Level", "Level", std::to_string(currentLevelId));
}

void GameManager::LogPlayMoreEvent() {
    bb::Analytics::LogEvent("Play More");
}

// Pays coins in portions of `rate`, waiting 0.05 s before each: 100 at a rate of 5 takes 20
// portions and about a second. The rate must be above 0, or the amount never runs down.
bb::Routine GameManager::Coins(int amount, int rate) {
    while (amount > 0) {
        co_await bb::WaitForSeconds{0.05f};
        amount -= rate;
        _AddCoins(rate);
    }
}

// The registry knows members by these strings. CountStars, CountChicks and CalculateFinalScore are
// not offered as operations; they depend on the order in which PlayerWin calls them.
void RegisterGameManager(bb::TypeRegistry& r) {
    r.Class<GameManager, bb::Behaviour>("GameManager")
        .Field("OnGameStart", &GameManager::OnGameStart)
        .Field("OnGameWin", &GameManager::OnGameWin)
        .Field("OnGameLose", &GameManager::OnGameLose)
        .Field("OnGameComplete", &GameManager::OnGameComplete)
        .Field("ChicksComplete", &GameManager::ChicksComplete)
        .Field("gameOver", &GameManager::gameOver)
        .Field("currentScore", &GameManager::currentScore)
        .Field("processorCapacity", &GameManager::processorCapacity)
        .Field("processorMax", &GameManager::processorMax)
        .Field("yellowStar", &GameManager::yellowStar)
        .Field("Stars", &GameManager::Stars)
        .Field("playerCoins", &GameManager::playerCoins)
        .Field("coinText", &GameManager::coinText)
        .Field("instructionText", &GameManager::instructionText)
        .Field("currentLevelId", &GameManager::currentLevelId)
        .Field("statsRecorded", &GameManager::statsRecorded)
        .Field("gameCompleted", &GameManager::gameCompleted)
        .Field("totalEggsPicked", &GameManager::totalEggsPicked)
        .Field("totalChicksPicked", &GameManager::totalChicksPicked)
        .Field("totalEggsLeft", &GameManager::totalEggsLeft)
        .Field("totalChicksLeft", &GameManager::totalChicksLeft)
        .Field("chickCounter", &GameManager::chickCounter)
        .Field("gameLevel", &GameManager::gameLevel)
        .Field("seasons", &GameManager::seasons)
        .Field("Waypoints", &GameManager::Waypoints)
        .Field("hasGamestarted", &GameManager::hasGamestarted)
        .Field("gameWon", &GameManager::gameWon)
        .Field("useCoop", &GameManager::useCoop)
        .Field("portal", &GameManager::portal)
        .Field("surface", &GameManager::surface)
        .Field("cameraCanMove", &GameManager::cameraCanMove)
        .Field("GameWin", &GameManager::GameWin)
        .Field("GameLose", &GameManager::GameLose)
        .Field("totalEgss", &GameManager::totalEgss)
        .Field("bonusEggs", &GameManager::bonusEggs)
        .Field("totalChicks", &GameManager::totalChicks)
        .Field("bonusChicks", &GameManager::bonusChicks)
        .Field("timeLeft", &GameManager::timeLeft)
        .Field("bonusTime", &GameManager::bonusTime)
        .Field("finalScoreText", &GameManager::finalScoreText)
        .Field("bonusValueEggs", &GameManager::bonusValueEggs)
        .Field("bonusValueChicks", &GameManager::bonusValueChicks)
        .Field("bonusValueTime", &GameManager::bonusValueTime)
        .Field("finalScore", &GameManager::finalScore)
        .Operation("PlayerWin", &GameManager::PlayerWin)
        .Operation("PlayerLose", &GameManager::PlayerLose)
        .Operation("_AddCoins", &GameManager::_AddCoins)
        .Operation("StartGame", &GameManager::StartGame)
        .Operation("Pause", &GameManager::Pause)
        .Operation("Play", &GameManager::Play)
        .Operation("CloseInstruction", &GameManager::CloseInstruction)
        .Operation("RestartLevel", &GameManager::RestartLevel)
        .Operation("NextLevel", &GameManager::NextLevel)
        .Operation("SetLevel", &GameManager::SetLevel)
        .Operation("StartPlayerRevive", &GameManager::StartPlayerRevive)
        .Operation("_SubtractCoins", &GameManager::_SubtractCoins)
        .Operation("LogChooseLevelEvent", &GameManager::LogChooseLevelEvent)
        .Operation("LogPlayMoreEvent", &GameManager::LogPlayMoreEvent);
}
