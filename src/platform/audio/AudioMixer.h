// The audio mixer: named volume parameters in decibels ("musVol", "fxVol") that route the
// music and the sound effects. Game code sets them; the audio back end reads them each frame.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"

namespace sky {

/// The mixer group an audio source feeds: music follows "musVol", effects "fxVol".
enum class MixerGroup { Music, Effects };

class AudioMixer : public Subsystem {
  public:
    /// Sets an exposed parameter; false if the mixer has no parameter of that name.
    bool SetFloat(std::string_view name, float decibels);
    /// The parameter's value, or false if there is none.
    bool GetFloat(std::string_view name, float& decibels) const;
    /// Adds a parameter with a starting value (scene data does this).
    void Expose(std::string name, float decibels);

    /// Linear gain of a decibel value; -80 dB and below (and NaN) is silence.
    static float DecibelsToGain(float decibels);
    /// The exposed parameter that sets a group's volume: "musVol" or "fxVol".
    static const char* GroupParameter(MixerGroup group);
    /// Linear gain of a group: its parameter as gain, or 1 if the parameter is not exposed.
    float GroupGain(MixerGroup group) const;

  private:
    std::map<std::string, float, std::less<>> params_;
};

}  // namespace sky
