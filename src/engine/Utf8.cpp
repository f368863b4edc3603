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

}  // namespace engine
