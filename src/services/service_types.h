// Registers the game's service behaviours (ads, the forced-ad schedule, analytics, sign-in,
// notifications, sharing and links).
#pragma once

namespace bb {
class TypeRegistry;
}

void RegisterServiceTypes(bb::TypeRegistry& registry);
