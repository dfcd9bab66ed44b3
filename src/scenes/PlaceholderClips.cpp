/*
 * Keeps one empty clip per name, found by linear search and made on the first request for it.
 */
#include "scenes/PlaceholderClips.h"

#include <deque>
#include <string>

namespace sky {

const AudioClip* PlaceholderClip(const char* name) {
    static std::deque<AudioClip> clips;  // stable addresses
    for (const AudioClip& c : clips)
        if (c.name == name) return &c;
    clips.push_back(AudioClip{name, 44100, 1, {}});
    return &clips.back();
}

}  // namespace sky
