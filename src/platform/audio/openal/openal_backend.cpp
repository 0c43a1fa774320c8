/*
 * Plays voices on a fixed pool of OpenAL sources created when the device is opened. Open and
 * OpenLoopback build an Impl that owns device, context, sources and buffers. StartVoice uploads
 * the clip if needed, claims a slot and gives it a new voice id; UpdateVoice and StopVoice find
 * the slot by that id and ignore an id that no longer holds one. A voice that runs out keeps its
 * slot until it is stopped or a later start reclaims it. The current context is shared by the
 * whole process, so the voice calls first make their own current.
 */
#include "platform/audio/openal/openal_backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fmt/format.h>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

namespace bb {

struct OpenAlBackend::Impl {
    // A clip's buffer and the clip version it was filled from, which tells when the samples have
    // changed.
    struct Upload {
        ALuint buffer = 0;
        std::uint64_t version = 0;
    };
    // One pooled source and the voice it plays. The gain, pitch and paused values mirror what was
    // last asked of the source, so UpdateVoice can skip calls that change nothing.
    struct Slot {
        ALuint source = 0;
        VoiceId voice = 0;  // 0: free
        ALuint buffer = 0;
        bool loop = false;
        std::uint64_t order = 0;  // start count when it began, to find the oldest
        float gain = 1.f;
        float pitch = 1.f;
        bool paused = false;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;  // loopback devices only
    std::string name;
    bool floatSamples = false;
    bool directChannels = false;
    std::unordered_map<const AudioClip*, Upload> uploads;
    std::vector<Slot> slots;
    // Ids are not reused, so the id of a voice whose slot was taken over finds nothing instead of
    // the new owner.
    VoiceId nextVoice = 1;
    std::uint64_t starts = 0;

    // The order matters: sources let go of their buffers before the buffers are deleted, since
    // OpenAL refuses to delete one in use, and the context goes before its device. The null checks
    // let an Impl that was only partly opened be destroyed too.
    ~Impl() {
        if (context) {
            MakeCurrent();
            for (Slot& s : slots) {
                alSourceStop(s.source);
                alSourcei(s.source, AL_BUFFER, 0);
                alDeleteSources(1, &s.source);
            }
            for (auto& [clip, upload] : uploads) alDeleteBuffers(1, &upload.buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device)
            alcCloseDevice(device);
    }

    // Makes the context current and fills the pool of sources.
    Result<> Prepare(int maxVoices) {
        if (!alcMakeContextCurrent(context))
            return Fail("the sound device's context cannot be made current");
        // With no distance model and each source fixed at the listener's own position, gain alone
        // decides how loud a voice is.
        alDistanceModel(AL_NONE);
        floatSamples = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
        directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
        // Drops any older error, so the check in the loop sees only what alGenSources reports.
        alGetError();
        for (int i = 0; i < maxVoices; ++i) {
            ALuint source = 0;
            alGenSources(1, &source);
            // A device may have fewer sources than asked for; the pool then keeps those it got,
            // and only an empty pool is a failure.
            if (alGetError() != AL_NO_ERROR)
                break;
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
            slots.push_back({source});
        }
        if (slots.empty())
            return Fail("the sound device gives no sources");
        return {};
    }

    // Another backend may have made its own context current since.
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context)
            alcMakeContextCurrent(context);
    }

    ALint State(const Slot& s) const {
        // Preset, so a query that fails reads as stopped.
        ALint state = AL_STOPPED;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        return state;
    }

    // Detaching the buffer is what allows BufferFor to delete it afterwards. The other slot values
    // stay until the next StartVoice overwrites them.
    void Release(Slot& s) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        s.voice = 0;
        s.buffer = 0;
    }

    Slot* FindSlot(VoiceId voice) {
        // Free slots carry voice 0, so without this check the id for no voice would match an idle
        // slot.
        if (voice == 0)
            return nullptr;
        for (Slot& s : slots)
            if (s.voice == voice)
                return &s;
        return nullptr;
    }

    // A free source: an idle one, else one whose sound has run out, else the oldest that does
    // not loop. Null when every source holds a loop.
    Slot* FreeSlot() {
        for (Slot& s : slots)
            if (s.voice == 0)
                return &s;
        Slot* found = nullptr;
        // Releases every stopped slot in one pass, not just the one returned, so the next starts
        // find idle slots without asking the device.
        for (Slot& s : slots) {
            if (State(s) != AL_STOPPED)
                continue;
            Release(s);
            if (!found)
                found = &s;
        }
        if (found)
            return found;
        // If the slots have orders 7, 4 and 9 and the one with 4 loops, the one with 7 is taken
        // and its sound is cut off.
        for (Slot& s : slots)
            if (!s.loop && (!found || s.order < found->order))
                found = &s;
        if (found)
            Release(*found);
        return found;
    }

    // The clip's buffer, uploaded on first use and again when its samples changed (voices still
    // playing the old samples stop). 0 when the device refuses the samples.
    ALuint BufferFor(const AudioClip& clip) {
        // Clips are keyed by address, but versions are unique across clips, so a new clip at a
        // former clip's address does not get the old buffer.
        auto it = uploads.find(&clip);
        if (it != uploads.end()) {
            if (it->second.version == clip.version())
                return it->second.buffer;
            // OpenAL will not delete a buffer that is attached to a source, so its voices are
            // released first.
            for (Slot& s : slots)
                if (s.voice != 0 && s.buffer == it->second.buffer)
                    Release(s);
            alDeleteBuffers(1, &it->second.buffer);
            uploads.erase(it);
        }
        // Mono and stereo go up as they are; more channels are mixed down to mono.
        int channels = clip.channels();
        const std::vector<float>* samples = &clip.samples();
        std::vector<float> mixed;
        if (channels > 2) {
            mixed.assign(static_cast<size_t>(clip.sampleCount()), 0.f);
            // With 4 channels, samples 4 to 7 are added into mixed[1], each divided by 4, so the
            // mix is an average and is no louder than its loudest channel.
            for (size_t i = 0; i < clip.samples().size(); ++i)
                mixed[i / static_cast<size_t>(channels)] +=
                    clip.samples()[i] / static_cast<float>(channels);
            samples = &mixed;
            channels = 1;
        }
        const size_t width = floatSamples ? sizeof(float) : sizeof(std::int16_t);
        // The size goes to OpenAL as an int count of bytes. Dividing the limit by the width,
        // instead of multiplying the sample count, keeps the check itself from overflowing.
        if (samples->size() > static_cast<size_t>(INT_MAX) / width) {
            Log::Warning(fmt::format("Audio clip '{}' is too long to play", clip.name()));
            return 0;
        }
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning(fmt::format("Audio clip '{}': the device has no room", clip.name()));
            return 0;
        }
        const ALsizei bytes = static_cast<ALsizei>(samples->size() * width);
        if (floatSamples) {
            alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32,
                         samples->data(), bytes, clip.frequency());
        } else {
            // Without float support the samples become 16-bit integers. Clamping comes before
            // scaling so that the result fits: 0.5 becomes 16384 and 1.7 becomes 32767.
            std::vector<std::int16_t> pcm(samples->size());
            for (size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = static_cast<std::int16_t>(
                    std::lround(std::clamp((*samples)[i], -1.f, 1.f) * 32767.f));
            alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                         bytes, clip.frequency());
        }
        // Nothing has been put in uploads yet, so after a refusal the next start of this clip
        // tries the upload again.
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            Log::Warning(
                fmt::format("Audio clip '{}': the device refused its samples", clip.name()));
            return 0;
        }
        uploads[&clip] = {buffer, clip.version()};
        return buffer;
    }
};

namespace {

// The function an extension provides, or null.
template <typename F>
F Extension(ALCdevice* device, const char* name) {
    // Extension functions are looked up at run time, because an OpenAL library need not have them.
    return reinterpret_cast<F>(alcGetProcAddress(device, name));
}

}  // namespace

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here, where Impl is a complete type, as destroying the unique_ptr requires.
OpenAlBackend::~OpenAlBackend() = default;

namespace {

// Keeps standard error quiet while the sound library probes its drivers: on a machine without a
// sound card each driver it tries prints its failure there, and the silent fallback is already
// reported in our own log. Setting ALSOFT_LOGLEVEL asks for the library's own messages.
class QuietProbe {
public:
    QuietProbe() {
        if (std::getenv("ALSOFT_LOGLEVEL"))
            return;
        // Text already buffered has to reach the real standard error before the descriptor is
        // switched.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // If either descriptor cannot be had, standard error stays as it is; a saved_ that was
        // obtained is closed by the destructor.
        if (saved_ < 0 || null < 0) {
            if (null >= 0)
                close(null);
            return;
        }
        dup2(null, STDERR_FILENO);
        close(null);
        quiet_ = true;
    }
    ~QuietProbe() {
        // Flushing before the restore sends what was buffered during the probe to /dev/null as
        // well.
        if (quiet_) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
        }
        if (saved_ >= 0)
            close(saved_);
    }
    // A copy would restore and close the same descriptor a second time.
    QuietProbe(const QuietProbe&) = delete;
    QuietProbe& operator=(const QuietProbe&) = delete;

private:
    int saved_ = -1;
    bool quiet_ = false;
};

}  // namespace

// Each early return destroys impl, which closes whatever had been opened by then.
Result<std::unique_ptr<OpenAlBackend>> OpenAlBackend::Open() {
    auto impl = std::make_unique<Impl>();
    {
        // The inner scope restores standard error as soon as the device has been tried, before
        // anything else runs.
        QuietProbe quiet;
        impl->device = alcOpenDevice(nullptr);
    }
    if (!impl->device)
        return Fail("no sound device could be opened");
    if (const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER))
        impl->name = name;
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context)
        return Fail(fmt::format("sound device '{}' refused a context", impl->name));
    if (Result<> ready = impl->Prepare(kMaxVoices); !ready)
        return Fail(ready.error());
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

// Opens a device that mixes into memory when Render asks, instead of playing to an output. It
// fails with a message when the extension, one of its functions or the requested frequency is not
// supported.
Result<std::unique_ptr<OpenAlBackend>> OpenAlBackend::OpenLoopback(int frequency) {
    if (frequency < 1)
        return Fail(fmt::format("a loopback device at {} Hz (at least 1)", frequency));
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE)
        return Fail("this OpenAL cannot render into memory (no ALC_SOFT_loopback)");
    auto open = Extension<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    auto supported =
        Extension<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
    auto render = Extension<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
    if (!open || !supported || !render)
        return Fail("this OpenAL lists loopback rendering but lacks its functions");
    auto impl = std::make_unique<Impl>();
    impl->device = open(nullptr);
    if (!impl->device)
        return Fail("no loopback device could be opened");
    impl->name = "Loopback";
    impl->render = render;
    if (supported(impl->device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE)
        return Fail(
            fmt::format("the loopback device cannot render stereo floats at {} Hz", frequency));
    // Pairs of name and value, closed by the 0 pushed last. Stereo floats must match the buffer
    // that Render allocates.
    std::vector<ALCint> attributes = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
        ALC_FLOAT_SOFT,           ALC_FREQUENCY,   frequency};
    if (alcIsExtensionPresent(impl->device, "ALC_SOFT_HRTF") == ALC_TRUE) {
        attributes.push_back(ALC_HRTF_SOFT);  // plain stereo, whatever the user configured
        attributes.push_back(ALC_FALSE);
    }
    attributes.push_back(0);
    impl->context = alcCreateContext(impl->device, attributes.data());
    if (!impl->context)
        return Fail("the loopback device refused a context");
    if (Result<> ready = impl->Prepare(kMaxVoices); !ready)
        return Fail(ready.error());
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

VoiceId OpenAlBackend::StartVoice(const VoiceSettings& settings) {
    const AudioClip* clip = settings.clip;
    if (!clip || clip->sampleCount() == 0)
        return 0;
    // A negative or NaN start time fails the comparison and becomes 0.
    float offset = settings.startTime > 0.f ? settings.startTime : 0.f;
    if (offset >= clip->length()) {
        if (!settings.loop)
            return 0;  // it would start past its end
        // Starting 5 s into a 2 s loop begins at 1 s.
        offset = std::fmod(offset, clip->length());
    }
    impl_->MakeCurrent();
    // The buffer comes before the slot: replacing changed samples can free slots, and a failed
    // upload then costs no playing voice its source.
    const ALuint buffer = impl_->BufferFor(*clip);
    if (buffer == 0)
        return 0;
    Impl::Slot* slot = impl_->FreeSlot();
    if (!slot) {
        Log::Warning(
            fmt::format("Audio: every source holds a loop; '{}' is not heard", clip->name()));
        return 0;
    }
    // Cleared here so that the single check after the calls below covers all of them and nothing
    // older.
    alGetError();
    const ALuint source = slot->source;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    // Stereo clips go straight to the output channels. Both values are written because the source
    // may have played another kind of clip before.
    if (impl_->directChannels)
        alSourcei(source, AL_DIRECT_CHANNELS_SOFT, clip->channels() == 2 ? AL_TRUE : AL_FALSE);
    slot->gain = settings.gain > 0.f ? settings.gain : 0.f;  // NaN too
    // OpenAL wants a positive pitch, so −2 plays forwards at double speed and 0 becomes 0.001.
    slot->pitch = std::max(std::abs(settings.pitch), 1e-3f);
    alSourcef(source, AL_GAIN, slot->gain);
    alSourcef(source, AL_PITCH, slot->pitch);
    if (offset > 0.f)
        alSourcef(source, AL_SEC_OFFSET, offset);
    if (!settings.paused)
        alSourcePlay(source);
    if (alGetError() != AL_NO_ERROR) {
        impl_->Release(*slot);
        Log::Warning(fmt::format("Audio: the device would not play '{}'", clip->name()));
        return 0;
    }
    // The id is given only once the device has accepted the voice, so a failed start leaves the
    // slot free.
    slot->voice = impl_->nextVoice++;
    slot->buffer = buffer;
    slot->loop = settings.loop;
    slot->order = ++impl_->starts;
    slot->paused = settings.paused;
    return slot->voice;
}

void OpenAlBackend::UpdateVoice(VoiceId voice, float gain, float pitch, bool paused) {
    Impl::Slot* slot = impl_->FindSlot(voice);
    if (!slot)
        return;
    impl_->MakeCurrent();
    // Limited as in StartVoice and before the comparisons, since the slot holds limited values: a
    // repeated pitch of −2 compares as 2 and causes no call.
    gain = gain > 0.f ? gain : 0.f;
    pitch = std::max(std::abs(pitch), 1e-3f);
    if (gain != slot->gain) {
        slot->gain = gain;
        alSourcef(slot->source, AL_GAIN, gain);
    }
    if (pitch != slot->pitch) {
        slot->pitch = pitch;
        alSourcef(slot->source, AL_PITCH, pitch);
    }
    if (paused == slot->paused)
        return;
    slot->paused = paused;
    const ALint state = impl_->State(*slot);
    if (paused && state == AL_PLAYING)
        alSourcePause(slot->source);
    else if (!paused && (state == AL_PAUSED || state == AL_INITIAL))
        alSourcePlay(slot->source);  // a voice that ran out stays over
}

// Stopping an unknown id, or a voice whose slot was already reclaimed, does nothing.
void OpenAlBackend::StopVoice(VoiceId voice) {
    Impl::Slot* slot = impl_->FindSlot(voice);
    if (!slot)
        return;
    impl_->MakeCurrent();
    impl_->Release(*slot);
}

// The listener gain belongs to the context, so it scales every voice without touching the gains
// kept in the slots.
void OpenAlBackend::SetListenerVolume(float volume) {
    impl_->MakeCurrent();
    alListenerf(AL_GAIN, volume > 0.f ? volume : 0.f);
}

// Returns nothing on a device from Open, which has no render function. Each frame is a left and a
// right float, so 480 frames give 960 values. A loopback device advances its voices only through
// this call.
std::vector<float> OpenAlBackend::Render(int frames) {
    if (!impl_->render || frames <= 0)
        return {};
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    impl_->render(impl_->device, out.data(), frames);
    return out;
}

const std::string& OpenAlBackend::deviceName() const {
    return impl_->name;
}

// A voice that has run out may still hold its slot, so the source state is checked along with the
// id.
int OpenAlBackend::SoundingVoices() const {
    impl_->MakeCurrent();
    int n = 0;
    for (const Impl::Slot& s : impl_->slots)
        if (s.voice != 0 && impl_->State(s) != AL_STOPPED)
            ++n;
    return n;
}

int OpenAlBackend::UploadedClips() const {
    return static_cast<int>(impl_->uploads.size());
}

}  // namespace bb
