/*
 * Registers the service behaviours by calling their own register functions in turn; a new
 * behaviour of this group needs its include and its call here.
 */
#include "services/service_types.h"

#include "services/ads_manager.h"
#include "services/analytics_bootstrap.h"
#include "services/android_notifications.h"
#include "services/forced_ads_behaviour.h"
#include "services/games_sign_in_manager.h"
#include "services/social_sharing.h"

void RegisterServiceTypes(bb::TypeRegistry& r) {
    RegisterAdsManager(r);
    RegisterForcedAdsBehaviour(r);
    RegisterAnalyticsBootstrap(r);
    RegisterGamesSignInManager(r);
    RegisterAndroidNotifications(r);
    RegisterSocialSharing(r);
}
