/*
 * Registers a shop card's icon, texts and index; sprite.h supplies the full type behind the icon
 * pointer, which the class header only forward-declares.
 */
#include "data/upgrade_so.h"

#include "platform/reflect/type_registry.h"
#include "platform/ui/sprite.h"

void RegisterUpgradeSO(bb::TypeRegistry& registry) {
    registry.Class<UpgradeSO, bb::DataAsset>("UpgradeSO")
        .Field("upgradeIcon", &UpgradeSO::upgradeIcon)
        .Field("upgradeTitle", &UpgradeSO::upgradeTitle)
        .Field("upgradeDescription", &UpgradeSO::upgradeDescription)
        .Field("index", &UpgradeSO::index);
}
