// The platform a native build runs on, as the game's services name it.
#include "platform/services/app_services.h"

namespace bb {

std::string AppServices::BuildPlatform() {
#if defined(__ANDROID__)
    return "Android";
#else
    return "Linux";
#endif
}

}  // namespace bb
