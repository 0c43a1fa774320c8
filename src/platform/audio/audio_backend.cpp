/*
 * Keeps a list of voices and a separate log of starts instead of making sound. A started voice
 * goes into both; updates and stops touch the list alone, so the log keeps the settings each voice
 * began with. No time passes here, so a voice stays until it is stopped.
 */
#include "platform/audio/audio_backend.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"

namespace bb {

VoiceId SilentAudioBackend::StartVoice(const VoiceSettings& s) {
    if (!s.clip)
        return 0;
    Voice v;
    // Ids count up from 1, which leaves 0 free to mean no voice.
    v.id = nextId_++;
    v.clip = s.clip->name();
    v.gain = s.gain;
    v.pitch = s.pitch;
    v.loop = s.loop;
    v.oneShot = s.oneShot;
    v.paused = s.paused;
    voices_.push_back(v);
    log_.push_back({v.clip, v.gain, v.pitch, v.loop, v.oneShot});
    return v.id;
}

void SilentAudioBackend::UpdateVoice(VoiceId voice, float gain, float pitch, bool paused) {
    for (Voice& v : voices_) {
        if (v.id != voice)
            continue;
        v.gain = gain;
        v.pitch = pitch;
        v.paused = paused;
        return;
    }
}

void SilentAudioBackend::StopVoice(VoiceId voice) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [voice](const Voice& v) { return v.id == voice; }),
                  voices_.end());
}

// The pointer goes into voices_, so a later StartVoice or StopVoice may leave it dangling.
const SilentAudioBackend::Voice* SilentAudioBackend::FindVoice(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id)
            return &v;
    return nullptr;
}

int SilentAudioBackend::CountPlaying(const std::string& clip) const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [&](const Voice& v) { return v.clip == clip; }));
}

}  // namespace bb
