/*
 * Tracks playback by the clock alone: Play stamps the unscaled time, and an unlooped clip counts
 * as playing until its length has passed.
 */
#include "platform/audio/AudioSource.h"

#include "platform/engine/Engine.h"

namespace sky {

void AudioSource::Play() {
    playing_ = clip != nullptr;
    ++playSerial_;
    startedAt_ = engine().time.unscaledTime;
}

void AudioSource::Stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    return engine().time.unscaledTime - startedAt_ < clip->length();
}

}  // namespace sky
