// The sound device of a build with OpenAL.
#include <fmt/format.h>

#include "platform/audio/audio_backend.h"
#include "platform/audio/openal/openal_backend.h"
#include "platform/core/log.h"

namespace bb {

// Failing to open a device is not an error for the caller: the reason goes to the log and a silent
// backend comes back, so the result is non-null either way.
std::unique_ptr<AudioBackend> MakeAudioBackend() {
    Result<std::unique_ptr<OpenAlBackend>> device = OpenAlBackend::Open();
    if (device) {
        Log::Info(fmt::format("Audio: playing on '{}'", device.value()->deviceName()));
        return std::move(device).value();
    }
    Log::Info(fmt::format("Audio: {}; sounds stay silent", device.error()));
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace bb
