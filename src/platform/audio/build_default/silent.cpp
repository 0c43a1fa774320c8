// The sound device of a build without an audio library: none.
#include "platform/audio/audio_backend.h"
#include "platform/core/log.h"

namespace bb {

std::unique_ptr<AudioBackend> MakeAudioBackend() {
    Log::Info("Audio: this build has no sound device; sounds stay silent");
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace bb
