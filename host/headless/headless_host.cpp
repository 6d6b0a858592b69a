/*
 * The headless sound path: renderSound creates the renderer at the PC's start instant, renders up
 * to the clock's now into the WAV file, then trims the schedule to what it passed.
 */
#include "host/headless/headless_host.h"

#include "platform/pc.h"

namespace glorpak {

bool HeadlessHost::open(std::string& error) {
    if (wavPath_.empty()) return true;
    return wav_.open(wavPath_, ToneRenderer::kSampleRate, error);
}

void HeadlessHost::renderSound(Pc& pc) {
    if (!renderer_) {
        renderer_.emplace(pc.startNs());
        renderer_->setModel(speaker_);
        renderer_->setVolume(volume_);
    }
    samples_.clear();
    renderer_->render(pc.speaker, pc.clock.now(), samples_);
    wav_.append(samples_);
    pc.speaker.trimEndedBefore(renderer_->renderedUntilNs());
}

void HeadlessHost::frame(Pc& pc) {
    if (wav_.isOpen()) {
        renderSound(pc);
    } else {
        // Nobody listens: forget the tones that have ended.
        pc.speaker.trimEndedBefore(pc.clock.now());
    }
}

bool HeadlessHost::finish(Pc& pc, std::string& error) {
    if (!wav_.isOpen()) return true;
    // This last render covers the instants since the final frame, before close completes the
    // header.
    renderSound(pc);
    return wav_.close(error);
}

}  // namespace glorpak
