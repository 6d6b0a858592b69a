#include "host/sdl/audio_out.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>

#include "host/sdl/audio_queue.h"

namespace glorpak {

namespace {

constexpr int kBytesPerSample = 2;
// What the pause lets the queued sound fade out over: 3 ms.
constexpr int kPauseFadeSamples = ToneRenderer::kSampleRate * 3 / 1000;
// The queue never holds more than kMaxLead plus a long step's samples.
constexpr std::size_t kRecentKept = ToneRenderer::kSampleRate / 4;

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

void AudioOut::setSound(SpeakerModel model, int volume) {
    model_ = model;
    volume_ = volume;
    if (renderer_) {
        renderer_->setModel(model);
        renderer_->setVolume(volume);
    }
}

void AudioOut::setVolume(int volume) {
    setSound(model_, volume);
}

void AudioOut::pause() {
    if (device_ == 0) return;
    // Locked, the device takes nothing from the queue between the count and the clearing.
    SDL_LockAudioDevice(device_);
    const auto queued = static_cast<std::size_t>(SDL_GetQueuedAudioSize(device_) / kBytesPerSample);
    SDL_ClearQueuedAudio(device_);
    const std::size_t waiting = std::min(queued, recent_.size());
    const std::size_t fade = std::min<std::size_t>(waiting, kPauseFadeSamples);
    std::vector<std::int16_t> tail(recent_.end() - static_cast<std::ptrdiff_t>(waiting),
                                   recent_.end() - static_cast<std::ptrdiff_t>(waiting - fade));
    for (std::size_t i = 0; i < tail.size(); ++i) {
        tail[i] = static_cast<std::int16_t>(tail[i] * static_cast<double>(fade - i) /
                                            static_cast<double>(fade + 1));
    }
    if (!tail.empty())
        SDL_QueueAudio(device_, tail.data(), static_cast<Uint32>(tail.size() * kBytesPerSample));
    SDL_UnlockAudioDevice(device_);
    recent_.clear();
}

void AudioOut::resume() {
    if (renderer_) renderer_->fadeIn();
    resumed_ = true;
}

double AudioOut::deviceBufferMs() const {
    return 1000.0 * deviceSamples_ / ToneRenderer::kSampleRate;
}

void AudioOut::update(Speaker& speaker, std::int64_t nowNs, std::int64_t waitNs) {
    if (!renderer_) {
        renderer_ = std::make_unique<ToneRenderer>(nowNs);
        renderer_->setModel(model_);
        renderer_->setVolume(volume_);
    }
    samples_.clear();
    renderer_->render(speaker, nowNs, samples_);
    speaker.trimEndedBefore(renderer_->renderedUntilNs());
    if (device_ == 0) return;

    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / kBytesPerSample);
    constexpr std::int64_t kFrameNs = 1'000'000'000 / 60;
    const int longerWait = static_cast<int>(std::max<std::int64_t>(0, waitNs - kFrameNs) *
                                            ToneRenderer::kSampleRate / 1'000'000'000);
    const QueuePlan plan = planQueue(queued, static_cast<int>(samples_.size()), longerWait);
    if (queued < AudioQueuePolicy::kLowWater && stats_.frames > 0 && !resumed_) ++stats_.underruns;
    resumed_ = false;
    if (plan.silence > 0) {
        const std::vector<std::int16_t> silence(static_cast<std::size_t>(plan.silence), 0);
        SDL_QueueAudio(device_, silence.data(),
                       static_cast<Uint32>(silence.size() * kBytesPerSample));
        recent_.insert(recent_.end(), silence.begin(), silence.end());
    }
    stats_.dropped += static_cast<std::uint64_t>(trimSamples(samples_, plan.trim, plan.mustTrim));
    if (!samples_.empty()) {
        SDL_QueueAudio(device_, samples_.data(),
                       static_cast<Uint32>(samples_.size() * kBytesPerSample));
        recent_.insert(recent_.end(), samples_.begin(), samples_.end());
    }
    if (recent_.size() > 2 * kRecentKept) {
        recent_.erase(recent_.begin(), recent_.end() - static_cast<std::ptrdiff_t>(kRecentKept));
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
