// UiKey: the keyboard keys the interface knows, free of any window library's types.
//
// The window back end maps its own key codes to these (UiKeyFromAscii covers the printable
// ones) and feeds them to UiSystem; scene data binds a key to a control (the space bar to the
// power button, J to the jump button), so a key press acts as a touch on that control.
#pragma once

namespace sky {

enum class UiKey {
    Unknown,
    Space,
    Enter,
    Escape,
    Backspace,
    Tab,
    Up,
    Down,
    Left,
    Right,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Count
};

/// The key for an ASCII character code (letters of either case, digits, space, enter, tab,
/// backspace, escape); UiKey::Unknown for anything else. Window libraries that use ASCII for
/// their printable key codes can pass those straight in.
constexpr UiKey UiKeyFromAscii(int c) {
    if (c >= 'a' && c <= 'z') return static_cast<UiKey>(static_cast<int>(UiKey::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<UiKey>(static_cast<int>(UiKey::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<UiKey>(static_cast<int>(UiKey::Num0) + (c - '0'));
    switch (c) {
        case ' ':
            return UiKey::Space;
        case '\r':
        case '\n':
            return UiKey::Enter;
        case '\t':
            return UiKey::Tab;
        case '\b':
            return UiKey::Backspace;
        case 27:
            return UiKey::Escape;
        default:
            return UiKey::Unknown;
    }
}

}  // namespace sky
