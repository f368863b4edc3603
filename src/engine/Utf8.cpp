/*
 * Converts between UTF-8 bytes and code points and finds code point edges inside a byte string.
 * NextCodePoint holds the decoding rules; DecodeUtf8 and both backward searches call it, so they
 * agree on where a broken sequence splits. AppendUtf8 goes the other way.
 */
#include "engine/Utf8.h"

namespace engine {

std::size_t NextCodePoint(std::string_view text, std::size_t at, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    code = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07u;
    }
    // A stray continuation byte leaves length at 0 and fails here, as does a sequence cut off by
    // the end of the text. For E2 82 AC the loop takes code from 2 to 0x82 to 0x20AC.
    bool valid = length > 0 && at + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        valid = (next & 0xC0) == 0x80;
        code = code << 6 | (next & 0x3Fu);
    }
    // Overlong forms and surrogates are as broken as a cut sequence.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
        valid = false;
    // Only one byte is consumed, so reading resumes at the very next one: C0 80 gives two U+FFFD.
    if (!valid) {
        code = U'\uFFFD';
        return 1;
    }
    return length;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    char32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        i += NextCodePoint(text, i, code);
        out.push_back(code);
    }
    return out;
}

std::size_t PreviousCodePoint(std::string_view text, std::size_t at) {
    // A lead byte always starts a code point when read from the start (bad bytes are one
    // each), so the longest whole sequence ending at `at` is the one.
    char32_t code = 0;
    // The length <= at test keeps the unsigned subtraction from wrapping near the start. Falling
    // through means a one-byte character or a bad byte.
    for (std::size_t length = 4; length > 1; --length) {
        if (length <= at && NextCodePoint(text, at - length, code) == length)
            return at - length;
    }
    return at - 1;
}

std::size_t CodePointBoundary(std::string_view text, std::size_t at) {
    char32_t code = 0;
    // At most three bytes back can hold a lead that reaches over `at`. With E2 82 AC and at 2,
    // back 1 reads one bad byte, then back 2 reads length 3 and returns 0. Position 0 and the end
    // of the text come back unchanged.
    for (std::size_t back = 1; back < 4 && back <= at && at < text.size(); ++back) {
        if (NextCodePoint(text, at - back, code) > back)
            return at - back;
    }
    return at;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = U'\uFFFD';
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // The lead byte takes the high bits and each following byte six more: U+00E9 becomes C3
        // A9.
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace engine
