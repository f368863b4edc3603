/*
 * Finds a font file, reads it through FreeType, packs rendered glyphs into a growing coverage
 * image and works out where the characters of a text go in a box. Layout needs only metrics in
 * ems; its pixelSize is the size to render the glyphs at, so measuring and rendering stay
 * separate. Advance and Render load into the one glyph slot of the same FT_Face, so each takes
 * what it needs out of the slot before it returns. A GlyphAtlas keeps a reference to its FontFace,
 * which must outlive it.
 */
#include "app/desktop/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

namespace app::desktop {

namespace {

constexpr const char* kDebianFontDirectory = "/usr/share/fonts/truetype/dejavu/";
// Beyond this a glyph would not fit the atlas's width.
constexpr float kMaxPixelSize = 400.0f;

// Fontconfig answers every query with some font; only the family asked for will do.
std::string MatchWithFontconfig(const std::string& family) {
    // A configuration of our own rather than fontconfig's current one, so this function must
    // destroy it on the way out.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return {};
    std::string file;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions have to run before FcFontMatch: they apply the configured rules and fill
    // in the properties the pattern leaves unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* matched = nullptr;
        FcChar8* path = nullptr;
        // Both strings point into `match`, so the path is copied into `file` before the pattern is
        // destroyed.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
            family == reinterpret_cast<const char*>(matched) &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

// Font units to ems: 1024 units in a face of 2048 units an em give 0.5. Open refuses faces with 0
// units an em, which keeps this division valid.
float Ems(long units, const FT_Face face) {
    return static_cast<float>(units) / static_cast<float>(face->units_per_EM);
}

}  // namespace

std::string FindFontFile(const std::string& family) {
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, so a stale
    // match falls through to the fixed path.
    if (std::string file = MatchWithFontconfig(family);
        !file.empty() && std::filesystem::is_regular_file(file, error))
        return file;
    std::string name = family;
    // "DejaVu Sans Mono" becomes DejaVuSansMono.ttf in the Debian directory.
    std::erase(name, ' ');
    const std::string file = kDebianFontDirectory + name + ".ttf";
    return std::filesystem::is_regular_file(file, error) ? file : std::string();
}

// Owns the FreeType objects. Either may still be null when Open gives up half way, and the face
// goes first because closing the library also frees the faces opened from it.
struct FontFace::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Handles() {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

FontFace::FontFace(std::string path) : path_(std::move(path)), handles_(new Handles) {}

// Defined here, where Handles is complete, as unique_ptr needs the full type to delete it.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(const std::string& path, std::string& error) {
    std::unique_ptr<FontFace> font(new FontFace(path));
    Handles& h = *font->handles_;
    if (FT_Init_FreeType(&h.library) != 0) {
        error = "cannot start FreeType";
        return nullptr;
    }
    // The order of the tests matters: the face may be looked at only once FT_New_Face has
    // succeeded. On an early return `font` releases whatever was opened.
    if (FT_New_Face(h.library, path.c_str(), 0, &h.face) != 0 || !FT_IS_SCALABLE(h.face) ||
        h.face->units_per_EM == 0) {
        error = path + ": not a font FreeType can scale";
        return nullptr;
    }
    font->ascender_ = Ems(h.face->ascender, h.face);
    font->descender_ = Ems(h.face->descender, h.face);
    font->lineHeight_ = Ems(h.face->height, h.face);
    return font;
}

// Glyph index 0 is the font's missing glyph, so any other index means the character is mapped.
bool FontFace::HasGlyph(char32_t character) const {
    return FT_Get_Char_Index(handles_->face, character) != 0;
}

float FontFace::Advance(char32_t character) {
    if (auto it = advances_.find(character); it != advances_.end())
        return it->second;
    FT_Face face = handles_->face;
    float advance = 0.0f;
    // Unscaled loading gives the advance in font units, whatever size Render last set on the face,
    // so one cached value serves all sizes. A glyph that fails to load is cached as 0.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, character),
                      FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
        advance = Ems(face->glyph->advance.x, face);
    advances_.emplace(character, advance);
    return advance;
}

FontFace::Bitmap FontFace::Render(char32_t character, float pixelSize) {
    Bitmap bitmap;
    // Written as a negated range so that NaN is refused too.
    if (!(pixelSize >= 1.0f && pixelSize <= kMaxPixelSize))
        return bitmap;
    FT_Face face = handles_->face;
    // FreeType takes sizes in 64ths of a point: 13.25 pixels become 848.
    const auto size = static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0f));
    // At 72 dots an inch a point is a pixel.
    if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0 ||
        FT_Load_Glyph(face, FT_Get_Char_Index(face, character),
                      FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return bitmap;
    const FT_Bitmap& source = face->glyph->bitmap;
    if (source.pixel_mode != FT_PIXEL_MODE_GRAY || source.width == 0 || source.rows == 0)
        return bitmap;
    bitmap.width = static_cast<int>(source.width);
    bitmap.height = static_cast<int>(source.rows);
    bitmap.left = face->glyph->bitmap_left;
    bitmap.top = face->glyph->bitmap_top;
    bitmap.coverage.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
    for (int row = 0; row < bitmap.height; ++row) {
        // Rows in the source lie `pitch` bytes apart, which can be more than the width, so they
        // are copied one at a time into a tightly packed buffer.
        const unsigned char* from = source.buffer + static_cast<std::ptrdiff_t>(row) * source.pitch;
        std::copy(from, from + bitmap.width,
                  bitmap.coverage.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width);
    }
    return bitmap;
}

// --- the atlas ------------------------------------------------------------------------

const GlyphAtlas::Glyph* GlyphAtlas::Find(char32_t character) {
    // The returned pointer stays good while more glyphs are added, since unordered_map does not
    // move its elements, but Clear invalidates it.
    if (auto it = glyphs_.find(character); it != glyphs_.end())
        return &it->second;
    // Once full, glyphs already packed are still found above; new characters, even blank ones, get
    // null until Clear.
    if (full_)
        return nullptr;
    const FontFace::Bitmap bitmap = face_.Render(character, pixelSize_);
    Glyph glyph{0, 0, bitmap.width, bitmap.height, bitmap.left, bitmap.top};
    // A blank such as a space takes no room and leaves the version alone, but is still stored
    // below so it is not rendered again.
    if (bitmap.width > 0) {
        // One blank pixel around each glyph, so filtering never reads a neighbour.
        constexpr int kGap = 1;
        // The glyph would run past the right edge, so a new row starts below the tallest glyph of
        // this one.
        if (rowX_ + bitmap.width + kGap > kWidth) {
            rowY_ += rowHeight_ + kGap;
            rowX_ = 0;
            rowHeight_ = 0;
        }
        const int bottom = rowY_ + bitmap.height + kGap;
        if (bitmap.width + kGap > kWidth || bottom > kMaxHeight) {
            full_ = true;
            return nullptr;
        }
        // Height doubles from 64 until the glyph fits: a bottom of 130 gives 256. As the width is
        // fixed, growing only appends rows, and glyphs already placed keep their positions.
        if (bottom > height_) {
            int height = std::max(height_, 64);
            while (height < bottom)
                height *= 2;
            height_ = std::min(height, kMaxHeight);
            pixels_.resize(static_cast<std::size_t>(kWidth) * height_, 0);
        }
        glyph.x = rowX_ + kGap;
        glyph.y = rowY_ + kGap;
        for (int row = 0; row < bitmap.height; ++row) {
            std::copy_n(
                bitmap.coverage.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width,
                bitmap.width,
                pixels_.begin() + static_cast<std::ptrdiff_t>(glyph.y + row) * kWidth + glyph.x);
        }
        rowX_ += bitmap.width + kGap;
        rowHeight_ = std::max(rowHeight_, bitmap.height);
        ++version_;
    }
    return &glyphs_.emplace(character, glyph).first->second;
}

// Keeps the height and the pixel storage. The pixels must be zeroed, or remains of old glyphs
// would show in the gaps between new ones.
void GlyphAtlas::Clear() {
    glyphs_.clear();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    rowX_ = rowY_ = rowHeight_ = 0;
    full_ = false;
    ++version_;
}

// --- layout ---------------------------------------------------------------------------

TextLayout LayOutText(const std::vector<StyledChar>& text, const TextLayoutRules& rules,
                      FontFace& face) {
    TextLayout layout;
    if (text.empty() || !(rules.pixelsPerUnit > 0.0f))
        return layout;
    const bool mono = rules.cellWidth > 0.0f;

    struct Line {
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Line> lines;
    // `i` runs one past the end so that the last line is closed like those ending in a newline; a
    // trailing newline therefore adds an empty line.
    for (std::size_t begin = 0, i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i].character != U'\n')
            continue;
        // Without wrapping the limit exceeds any line's length, so std::min picks the line's end.
        const std::size_t wrap =
            mono && rules.wrapAt > 0 ? static_cast<std::size_t>(rules.wrapAt) : text.size() + 1;
        // Runs at least once, so an empty line is kept. With wrapAt 2, "abcde" gives "ab", "cd"
        // and "e", while "abcd" gives just two lines.
        do {
            lines.push_back({begin, std::min(i, begin + wrap)});
            begin = lines.back().end;
        } while (begin < i);
        begin = i + 1;
    }

    float em = 0.0f;
    float lineHeight = 0.0f;
    if (mono) {
        const float advance = face.Advance(U'M');
        if (!(advance > 0.0f))
            return layout;
        // A cell 6 units wide and an advance of 0.6 em give an em of 10 units.
        em = rules.cellWidth / advance;
        lineHeight = rules.cellLineHeight;
    } else {
        em = rules.fontSize;
        float widest = 0.0f;
        for (const Line& line : lines) {
            float width = 0.0f;
            for (std::size_t i = line.begin; i < line.end; ++i)
                width += face.Advance(text[i].character);
            widest = std::max(widest, width);
        }
        // Text too large for its box is shrunk to fit rather than spilling over its
        // neighbours.
        const float height = static_cast<float>(lines.size()) * face.lineHeight();
        // With a widest line of 10 ems, a box 150 units wide brings a font size of 20 down to 15.
        // Lines of no width set no limit, which also avoids dividing by zero.
        if (widest > 0.0f)
            em = std::min(em, rules.boxWidth / widest);
        em = std::min(em, rules.boxHeight / height);
    }
    // Quarter pixels, so sizes near each other share an atlas; down, so glyphs keep in
    // their cells.
    layout.pixelSize = std::floor(em * rules.pixelsPerUnit * 4.0f) / 4.0f;
    if (!(layout.pixelSize >= 1.0f)) {
        layout.pixelSize = 0.0f;
        return layout;
    }
    // The em is taken back from the rounded size so that proportional advances and line height
    // match the glyphs as rendered. Monospaced steps keep the exact cell width.
    em = layout.pixelSize / rules.pixelsPerUnit;
    if (!mono)
        lineHeight = face.lineHeight() * em;

    const float ink = (face.ascender() - face.descender()) * em;
    // Centres the block of lines vertically: two lines of 20 in a box of 100 start at 70 and end
    // at 30.
    const float top = (rules.boxHeight + static_cast<float>(lines.size()) * lineHeight) * 0.5f;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        float width = 0.0f;
        if (mono) {
            width = static_cast<float>(line.end - line.begin) * rules.cellWidth;
        } else {
            for (std::size_t i = line.begin; i < line.end; ++i)
                width += face.Advance(text[i].character) * em;
        }
        // Centres the ink within the line, then drops by the ascender. With top 70, line height
        // 20, em 10, ascender 0.8 and descender -0.2, the first baseline is 70 - 5 - 8 = 57.
        const float baseline = top - static_cast<float>(n) * lineHeight -
                               (lineHeight - ink) * 0.5f - face.ascender() * em;
        float x = rules.centred ? (rules.boxWidth - width) * 0.5f : 0.0f;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            layout.glyphs.push_back({i, x, baseline});
            x += mono ? rules.cellWidth : face.Advance(text[i].character) * em;
        }
    }
    return layout;
}

}  // namespace app::desktop
