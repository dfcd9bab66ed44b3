// Utf8: decoding of the interface's UTF-8 texts into code points.
//
// Texts come from code and content files, so a bad byte must never stop a label from
// drawing: each ill-formed part becomes one U+FFFD (the replacement character), following
// Unicode's "maximal subpart" practice (a truncated sequence is one replacement, a stray
// byte is one replacement, and the decoder picks up again at the next byte that can start a
// character). Overlong forms, surrogates and values above U+10FFFF are ill-formed.
#pragma once

#include <string>
#include <string_view>

namespace sky {

inline constexpr char32_t kReplacementChar = 0xFFFD;

/// The code points of `text`.
std::u32string DecodeUtf8(std::string_view text);

/// Decodes one character at `text[pos]` and moves `pos` past it (past the ill-formed part
/// when it returns kReplacementChar). `pos` must be below text.size().
char32_t DecodeUtf8Char(std::string_view text, size_t& pos);

}  // namespace sky
