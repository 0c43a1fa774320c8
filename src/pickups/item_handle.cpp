#include "pickups/item_handle.h"

#include "events/game_event.h"
#include "platform/content/template.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/physics/collider.h"
#include "platform/reflect/type_registry.h"
#include "platform/routines/timer_service.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

namespace {

constexpr int kShufflePasses = 7;
constexpr float kPanelDelay = 1.f;  // seconds before the panel shows, and after the item drops

void SetActiveLater(const bb::Ref<bb::GameObject>& target, bool active) {
    bb::Timers::After(kPanelDelay, [target, active] {
        if (target)
            target->SetActive(active);
    });
}

}  // namespace

void ItemHandle::Start() {
    if (bb::GameObject* player = bb::FindWithTag("Player"))
        spawnPoint = player->transform()->position();
}

void ItemHandle::GiveItem() {
    SetActiveLater(container, true);
    StartRoutine(_GiveItem());
}

bb::Routine ItemHandle::_GiveItem() {
    if (rendererObj)
        rendererObj->SetActive(false);
    if (auto* box = GetComponent<bb::BoxCollider>())
        box->SetEnabled(false);
    // The shuffle's passes run right here rather than in a routine of their own that this one
    // would wait for: a routine waiting on another resumes a frame after that one ends, and the
    // item must drop in the very frame the last picture's pause is over.
    for (int pass = 0; pass < kShufflePasses && !mysteryImages.empty(); ++pass) {
        const int index = DrawPicture();
        co_await bb::WaitForSeconds{TimeBtwnShuffle};
        ShowPicture(index);
        co_await bb::WaitForSeconds{TimeBtwnShuffle};
        currentNumber = index;
    }
    // Without pictures nothing was shown, so nothing is given.
    if (!mysteryImages.empty() && currentNumber >= 0 &&
        currentNumber < static_cast<int>(mysteryBoxItems.size()))
        if (const bb::Template* item = mysteryBoxItems[static_cast<size_t>(currentNumber)])
            item->Instantiate(spawnPoint, bb::Identity());
    SetActiveLater(container, false);
}

bb::Routine ItemHandle::ShuffleImages() {
    for (int pass = 0; pass < kShufflePasses && !mysteryImages.empty(); ++pass) {
        const int index = DrawPicture();
        co_await bb::WaitForSeconds{TimeBtwnShuffle};
        ShowPicture(index);
        co_await bb::WaitForSeconds{TimeBtwnShuffle};
        currentNumber = index;
    }
}

int ItemHandle::DrawPicture() const {
    return bb::Random::Range(0, static_cast<int>(mysteryImages.size()));
}

void ItemHandle::ShowPicture(int index) {
    if (!mysteryPictureObject || index < 0 || index >= static_cast<int>(mysteryImages.size()))
        return;
    if (auto* image = mysteryPictureObject->GetComponent<bb::Image>())
        image->SetSprite(mysteryImages[static_cast<size_t>(index)]);
}

void RegisterItemHandle(bb::TypeRegistry& r) {
    r.Class<ItemHandle, bb::Behaviour>("ItemHandle")
        .Field("shuffleSprite", &ItemHandle::shuffleSprite)
        .Field("TimeBtwnShuffle", &ItemHandle::TimeBtwnShuffle)
        .Field("AllItemGraphics", &ItemHandle::AllItemGraphics)
        .Field("mysteryNumber", &ItemHandle::mysteryNumber)
        .Field("MysteryOff", &ItemHandle::MysteryOff)
        .Field("canShuffle", &ItemHandle::canShuffle)
        .Field("currentNumber", &ItemHandle::currentNumber)
        .Field("spawnPoint", &ItemHandle::spawnPoint)
        .Field("rendererObj", &ItemHandle::rendererObj)
        .Field("mysteryPictureObject", &ItemHandle::mysteryPictureObject)
        .Field("container", &ItemHandle::container)
        .Field("mysteryBoxItems", &ItemHandle::mysteryBoxItems)
        .Field("mysteryImages", &ItemHandle::mysteryImages)
        .Operation("GiveItem", &ItemHandle::GiveItem);
}
