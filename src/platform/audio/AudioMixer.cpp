/*
 * Keeps decibel values by name and turns them into linear gains; a parameter must first be added
 * with Expose, since SetFloat changes only existing ones.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>

namespace sky {

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    auto it = params_.find(name);
    if (it == params_.end()) return false;
    it->second = decibels;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    auto it = params_.find(name);
    if (it == params_.end()) return false;
    decibels = it->second;
    return true;
}

void AudioMixer::Expose(std::string name, float decibels) {
    params_[std::move(name)] = decibels;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // Written as a negated comparison so that NaN also gives 0.
    if (!(decibels > -80.0f)) return 0.0f;
    // Decibels of amplitude, hence the divisor 20: -20 dB gives 0.1 and 0 dB gives 1.
    return std::pow(10.0f, decibels / 20.0f);
}

const char* AudioMixer::GroupParameter(MixerGroup group) {
    return group == MixerGroup::Music ? "musVol" : "fxVol";
}

float AudioMixer::GroupGain(MixerGroup group) const {
    float decibels = 0.0f;
    if (!GetFloat(GroupParameter(group), decibels)) return 1.0f;
    return DecibelsToGain(decibels);
}

}  // namespace sky
