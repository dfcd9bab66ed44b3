// UiSprite: the small set of shapes the interface draws, all drawn by code into the atlas.
//
// Each sprite is a white shape (with darker inner details on some) that an Image tints by
// its colour. RoundedPanel is drawn as nine slices, so its corners keep their radius at any
// size; "Off" icons are the "On" ones struck through.
#pragma once

namespace sky {

enum class UiSprite {
    None,          // a plain rectangle
    RoundedPanel,  // nine-sliced; corner radius from Image::cornerRadius
    Circle,
    Ring,
    Star,
    Lock,
    Coin,
    Heart,
    Arrow,  // points right; turn the object for other directions
    SoundOn,
    SoundOff,
    MusicOn,
    MusicOff,
    Pause,
    Play,
    Check,
    Cross,
    Count
};

}  // namespace sky
