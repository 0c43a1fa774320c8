// The platform of the browser build, as the game's services name it.
#include "platform/services/app_services.h"

namespace bb {

std::string AppServices::BuildPlatform() {
    return "Web";
}

}  // namespace bb
