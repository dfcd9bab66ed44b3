// Silent stand-in clips for sounds the audio engineer has yet to synthesise. They live
// as long as the program, so audio sources may point at them.
#pragma once

#include "platform/audio/AudioClip.h"

namespace sky {

/// A silent clip called `name`, the same object for the same name.
const AudioClip* PlaceholderClip(const char* name);

}  // namespace sky
