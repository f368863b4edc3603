#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 as the user interface reads it: a broken sequence (cut, stray continuation byte,
// overlong form, surrogate, past U+10FFFF) is one U+FFFD per bad byte, so what is measured
// and what is drawn count the same characters.

// The code point at `at` and the bytes it takes (at least 1); `at` must be inside `text`.
std::size_t NextCodePoint(std::string_view text, std::size_t at, char32_t& code);

std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
