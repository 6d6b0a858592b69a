#include "host/sdl/audio_out.h"

#include <SDL2/SDL.h>

#include <dlfcn.h>

#include <algorithm>

#include "host/sdl/audio_queue.h"

namespace glorpak {

namespace {

constexpr int kBytesPerSample = 2;

// ALSA prints its own complaints on stderr when there is no sound card, before
// SDL gives up on it; the window says so itself, in one line. The library is
// reached at run time, as SDL reaches it, so nothing links against it.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsaErrors() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) {
        set(&ignoreAlsaError);
    }
}

}  // namespace

AudioOut::~AudioOut() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

bool AudioOut::open(std::string& error) {
    quietAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = ToneRenderer::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // 5 ms: the device takes the queue in small bites (and a whole number of
    // milliseconds keeps timer-driven drivers such as SDL's dummy one exact).
    want.samples = 240;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error = SDL_GetError();
        return false;
    }
    deviceSamples_ = have.samples;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

double AudioOut::deviceBufferMs() const {
    return 1000.0 * deviceSamples_ / ToneRenderer::kSampleRate;
}

void AudioOut::update(Speaker& speaker, std::int64_t nowNs, std::int64_t waitNs) {
    if (!renderer_) renderer_ = std::make_unique<ToneRenderer>(nowNs);
    samples_.clear();
    renderer_->render(speaker, nowNs, samples_);
    speaker.trimEndedBefore(renderer_->renderedUntilNs());
    if (device_ == 0) return;

    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / kBytesPerSample);
    constexpr std::int64_t kFrameNs = 1'000'000'000 / 60;
    const int longerWait = static_cast<int>(std::max<std::int64_t>(0, waitNs - kFrameNs) *
                                            ToneRenderer::kSampleRate / 1'000'000'000);
    const QueuePlan plan = planQueue(queued, static_cast<int>(samples_.size()), longerWait);
    if (queued < AudioQueuePolicy::kLowWater && stats_.frames > 0) ++stats_.underruns;
    if (plan.silence > 0) {
        const std::vector<std::int16_t> silence(static_cast<std::size_t>(plan.silence), 0);
        SDL_QueueAudio(device_, silence.data(),
                       static_cast<Uint32>(silence.size() * kBytesPerSample));
    }
    stats_.dropped += static_cast<std::uint64_t>(trimSamples(samples_, plan.trim, plan.mustTrim));
    if (!samples_.empty()) {
        SDL_QueueAudio(device_, samples_.data(),
                       static_cast<Uint32>(samples_.size() * kBytesPerSample));
    }

    // Ahead of the picture as it is due: a frame shown early, before a longer
    // wait, has the sound of that wait queued besides.
    const int ahead =
        static_cast<int>(SDL_GetQueuedAudioSize(device_) / kBytesPerSample) - longerWait;
    const double aheadMs = 1000.0 * ahead / ToneRenderer::kSampleRate;
    ++stats_.frames;
    stats_.lastMs = aheadMs;
    stats_.sumMs += aheadMs;
    stats_.maxMs = std::max(stats_.maxMs, aheadMs);
}

}  // namespace glorpak
