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

// The start of the code point that ends at `at` (0 < at <= size), as NextCodePoint reads
// the text from its start.
std::size_t PreviousCodePoint(std::string_view text, std::size_t at);

// `at` moved back to the start of the code point it falls inside; `at` itself at a boundary.
std::size_t CodePointBoundary(std::string_view text, std::size_t at);

// A surrogate or a value past U+10FFFF is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace engine
