/*
 * Turns the progress kept in the store into the farm screen and its level cards. FarmManager,
 * Level and LevelManager each do this in their own Start and never call one another; what they
 * share are the stored highest level, stars and chicks, and the current level that a selection
 * writes back. Level ids are zero-based indexes into the level lists, and a level is open once the
 * stored highest level has reached its id. Star and chick counts are held to their limits on every
 * read, so no screen shows or spawns more than a level can give.
 */
#include "metagame/farm.h"

#include <string>

#include "creatures/chick_ui.h"
#include "data/level_so.h"
#include "data/persistent_keys.h"
#include "level/level_generator.h"
#include "platform/content/template.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/physics/physics2d.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

// An unset text is skipped, so a scene may leave out any label without stopping the rest of a
// Start.
void Show(const bb::Ref<bb::Text>& text, const std::string& value) {
    if (text)
        text->SetText(value);
}

void SetActive(const bb::Ref<bb::GameObject>& go, bool value) {
    if (go)
        go->SetActive(value);
}

// Accepts a null slot and a slot without an Image; both are left as they are.
void SetStar(bb::Transform* slot, bb::Sprite* sprite) {
    if (!slot)
        return;
    if (auto* image = slot->gameObject()->GetComponent<bb::Image>())
        image->SetSprite(sprite);
}

}  // namespace

// ---- FarmManager ------------------------------------------------------------------------------

void FarmManager::Start() {
    // The level list, the chick prefab and the chick limit of each level come from here, so
    // without it Start ends before anything is read from or written to the store.
    UIManager* ui = UIManager::instance.get();
    if (!ui) {
        bb::Log::Error("FarmManager: no interface manager on this screen; the farm stays empty");
        return;
    }
    const int levels = static_cast<int>(ui->Levels.size());
    int stars = 0, chicks = 0;
    // A level holds the chicks its maps place and at most three stars: anything more in the
    // store is held to that (a damaged store must not spawn a farm the machine cannot hold).
    for (int i = 0; i < levels; ++i) {
        stars += keys::ReadWithin(keys::Stars, i, 0, 3);
        chicks += keys::ReadWithin(keys::Chicks, i, 0, ui->ChicksOnMaps(i));
    }
    // Adds to the chicks the scene already asks for, so more may be spawned than the text reports:
    // 2 from the scene and 5 found make 7 chicks, while the label counts 5.
    numberOfChicks += chicks;
    // Both totals count three per level, so ten levels end in "/30".
    Show(StarText, std::to_string(stars) + "/" + std::to_string(3 * levels));
    Show(ChickText, "Chicks Found:\n" + std::to_string(chicks) + "/" + std::to_string(3 * levels));
    // A negative count set in the scene would become a huge size once cast to size_t, hence the
    // floor of 0.
    wayPoints.assign(static_cast<size_t>(std::max(numberOfChicks, 0)), bb::Vector3{0.f});
    for (int i = 0; i < numberOfChicks; ++i) {
        const bb::Vector3 offset = RandomPos();
        // The spot is recorded before the prefab and panel are checked, so wayPoints is filled
        // even when no chick can be made.
        wayPoints[static_cast<size_t>(i)] = offset;
        if (!ui->chick || !rect)
            continue;
        bb::GameObject* chick = ui->chick->Instantiate(rect->transform());
        // The chick is a child of the panel, so the offset is set as a local position.
        chick->transform()->SetLocalPosition(offset);
        chick->transform()->SetLocalRotation(bb::Identity());
        if (auto* walker = chick->GetComponent<ChickUI>())
            walker->SetTarget(rect.get());
    }
    const int highest = keys::Read(keys::HighestLevelID);
    Show(NextLevelText, "level 1-" + std::to_string(highest));
    // Starting the farm screen makes the highest level the current one and replaces an earlier
    // choice.
    keys::Write(keys::CurrentLevelID, highest);
}

bb::Vector3 FarmManager::RandomPos() {
    float x = bb::Random::Range(-410.f, 365.f);
    float y = bb::Random::Range(-1022.f, 279.f);
    // Only the first draw is tested. The second is returned as it comes and may still touch a
    // collider, but the call ends after at most two draws.
    if (bb::Physics2D::OverlapCircle({x, y}, 0.3f)) {
        x = bb::Random::Range(-410.f, 365.f);
        y = bb::Random::Range(-1022.f, 279.f);
    }
    return {x, y, 0.f};
}

void FarmManager::LoadTut() {
    if (keys::Read(keys::FirstTimeFarm) != 0)
        return;
    // Set before the pop-up opens, so every later call returns above until ClearTut puts the flag
    // back to 0.
    keys::Write(keys::FirstTimeFarm, 1);
    SetActive(TutPopup, true);
}

void FarmManager::ClearTut() {
    keys::Write(keys::FirstTimeFarm, 0);
}

void FarmManager::SelectLevel() {
    keys::Write(keys::CurrentLevelID, keys::Read(keys::HighestLevelID));
}

void FarmManager::CheckSpawning() {
    if (!t)
        return;
    // This is the position relative to the parent, not the one in the world.
    const bb::Vector3 p = t->transform()->localPosition();
    bb::Log::Info("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                  std::to_string(p.z) + ")");
}

// ---- Level ------------------------------------------------------------------------------------

void Level::Start() {
    const int highest = keys::Read(keys::HighestLevelID);
    UIManager* ui = UIManager::instance.get();
    LevelSO* level = nullptr;
    // The id is compared as a signed number first, because a negative one cast to size_t would
    // index far past the list.
    if (ui && levelId >= 0 && levelId < static_cast<int>(ui->Levels.size()))
        level = ui->Levels[static_cast<size_t>(levelId)];
    if (!level) {
        // A card for a level the game does not have stays locked and plays nothing.
        bb::Log::Error("Level card " + gameObject()->Path() + ": level " + std::to_string(levelId) +
                       " is not in the interface manager's Levels (" +
                       std::to_string(ui ? ui->Levels.size() : 0) + "); the card stays locked");
        if (playButton)
            playButton->SetInteractable(false);
        return;
    }
    if (playButton) {
        // The listener keeps its own reference and a copy of the id instead of the card, and tests
        // the reference at the click. Locked cards get it too; the SetInteractable call below is
        // what keeps them from playing.
        bb::Ref<UIManager> manager(ui);
        const int id = levelId;
        playButton->onClick.AddListener([manager, id] {
            if (manager)
                manager->SelectLevel(id);
        });
    }
    Show(levelText, std::to_string(levelId + 1));
    // A locked card does not play its level.
    if (playButton)
        playButton->SetInteractable(highest >= levelId);
    // A locked card ends here, with its farm, lock and stats objects still as the scene set them.
    if (highest < levelId)
        return;
    SetActive(farm, true);
    SetActive(levelLocked, false);
    SetActive(stats, true);
    const int s = keys::ReadWithin(keys::Stars, levelId, 0, 3);
    const int c = keys::ReadWithin(keys::Chicks, levelId, 0, ui->ChicksOnMaps(levelId));
    Show(chicksFound, std::to_string(c) + "/" + std::to_string(level->chickCount));
    if (s != 0) {
        // Stars fill from child 0: with s = 2, children 0 and 1 turn yellow and child 2 keeps its
        // sprite. The childCount test covers a row with fewer slots.
        if (stars && ui)
            for (int k = 0; k < s && k < stars->transform()->childCount(); ++k)
                SetStar(stars->transform()->GetChild(k), ui->yellowStar);
    } else {
        SetActive(stars, false);
    }
    wayPoints.assign(static_cast<size_t>(std::max(c, 0)), bb::Vector3{0.f});
}

// ---- LevelManager -----------------------------------------------------------------------------

void LevelManager::Start() {
    const int highest = keys::Read(keys::HighestLevelID);
    // This pass writes into the level assets themselves and covers levels that have no card; the
    // second pass reads the results back.
    for (size_t i = 0; i < gameLevel.size(); ++i) {
        if (!gameLevel[i])
            continue;
        gameLevel[i]->isUnlocked = highest >= static_cast<int>(i);
        gameLevel[i]->totalStars = keys::ReadWithin(keys::Stars, static_cast<int>(i), 0, 3);
    }
    // Cards and levels pair up by index, and the shorter list ends the loop.
    for (size_t i = 0; i < gameLevel.size() && i < LevelUi.size(); ++i) {
        bb::GameObject* card = LevelUi[i].get();
        if (!card || !gameLevel[i])
            continue;
        bb::Transform* t = card->transform();
        if (gameLevel[i]->isUnlocked) {
            if (t->childCount() > 4)
                t->GetChild(4)->gameObject()->SetActive(false);
            // Child 0 is not a star here, so k starts at 1: two stars recolour children 1 and 2.
            for (int k = 1; k <= gameLevel[i]->totalStars && k < t->childCount() && k <= 3; ++k)
                SetStar(t->GetChild(k), yellowStar);
        } else {
            if (auto* button = card->GetComponent<bb::Button>())
                button->SetInteractable(false);
            for (int k = 1; k <= 3 && k < t->childCount(); ++k)
                t->GetChild(k)->gameObject()->SetActive(false);
        }
    }
}

void LevelManager::SelectLevel(int levelId) {
    keys::Write(keys::CurrentLevelID, levelId);
}

void RegisterFarm(bb::TypeRegistry& r) {
    // Each registered name is a string of its own, so renaming a C++ member does not change the
    // name it is registered under.
    r.Class<FarmManager, bb::Behaviour>("FarmManager")
        .Field("wayPoints", &FarmManager::wayPoints)
        .Field("rect", &FarmManager::rect)
        .Field("numberOfChicks", &FarmManager::numberOfChicks)
        .Field("StarText", &FarmManager::StarText)
        .Field("ChickText", &FarmManager::ChickText)
        .Field("NextLevelText", &FarmManager::NextLevelText)
        .Field("TutPopup", &FarmManager::TutPopup)
        .Field("t", &FarmManager::t)
        .Operation("LoadTut", &FarmManager::LoadTut)
        .Operation("ClearTut", &FarmManager::ClearTut)
        .Operation("SelectLevel", &FarmManager::SelectLevel)
        .Operation("CheckSpawning", &FarmManager::CheckSpawning);
    // No operation is registered for the card, since its Start connects the play button in code.
    r.Class<Level, bb::Behaviour>("Level")
        .Field("levelId", &Level::levelId)
        .Field("chicksFound", &Level::chicksFound)
        .Field("levelText", &Level::levelText)
        .Field("farm", &Level::farm)
        .Field("stats", &Level::stats)
        .Field("levelLocked", &Level::levelLocked)
        .Field("stars", &Level::stars)
        .Field("playButton", &Level::playButton)
        .Field("wayPoints", &Level::wayPoints);
    r.Class<LevelManager, bb::Behaviour>("LevelManager")
        .Field("LevelUi", &LevelManager::LevelUi)
        .Field("gameLevel", &LevelManager::gameLevel)
        .Field("yellowStar", &LevelManager::yellowStar)
        .Operation("SelectLevel", &LevelManager::SelectLevel);
}
