/*
 * Draws a scene with fixed-function OpenGL: the world first, as shaded boxes made from its
 * renderers' bounds, then the canvases and last the GUI, each over what came before. Draw sets the
 * GL state and the window scale that the other drawing methods depend on, so they have to run from
 * within it. Texts are parsed into styled characters, then drawn from glyph atlases kept as
 * textures or, when no font face could be opened, as bitmap font quads. A screenshot reads the
 * back buffer, so it has to be taken after Draw and before the buffers are swapped.
 */
#include "app/desktop/DesktopRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "app/desktop/BitmapFont.h"
#include "app/desktop/FontFace.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Gui.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Slider.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/Transform.h"

namespace app::desktop {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr Color kBackground{0.36f, 0.42f, 0.50f, 1.0f};
constexpr Color kGridLine{0.52f, 0.58f, 0.66f, 1.0f};
constexpr Color kTriggerLine{1.0f, 0.85f, 0.3f, 0.6f};

void SetColor(Color c) {
    glColor4f(c.r, c.g, c.b, c.a);
}

Color Shade(Color c, float light) {
    return {c.r * light, c.g * light, c.b * light, c.a};
}

// Column-major, as GL loads it.
using Matrix = std::array<float, 16>;

// Takes world points into the camera's space: the rows are the camera's axes, and the last column
// moves the eye to the origin. For an unrotated camera at (0, 0, -10) the world's origin gets z =
// Dot(f, c) = -10, which is ten units ahead in GL's terms.
Matrix ViewMatrix(const engine::Camera& camera) {
    const engine::Transform& eye = camera.transform();
    const engine::Quaternion turn = eye.rotation();
    const Vector3 r = turn * Vector3::right();
    const Vector3 u = turn * Vector3::up();
    const Vector3 f = turn * Vector3::forward();
    const Vector3 c = eye.position();
    // The engine looks along +z, GL along -z: the forward row is negated.
    // clang-format off
    return {r.x, u.x, -f.x, 0.0f,
            r.y, u.y, -f.y, 0.0f,
            r.z, u.z, -f.z, 0.0f,
            -Vector3::Dot(r, c), -Vector3::Dot(u, c), Vector3::Dot(f, c), 1.0f};
    // clang-format on
}

// The same view volume as Camera::WorldToScreenPoint.
Matrix ProjectionMatrix(const engine::Camera& camera) {
    const float aspect = camera.aspect();
    const float n = camera.nearClipPlane();
    const float f = camera.farClipPlane();
    Matrix m{};
    if (camera.orthographic()) {
        // The size is half the height of the view: with a size of 5 and an aspect of 2, x from -10
        // to 10 and y from -5 to 5 fill the window. Depth runs linearly from -1 at the near plane
        // to 1 at the far one.
        const float size = camera.orthographicSize();
        m[0] = 1.0f / (size * aspect);
        m[5] = 1.0f / size;
        m[10] = -2.0f / (f - n);
        m[14] = -(f + n) / (f - n);
        m[15] = 1.0f;
    } else {
        const float halfHeight =
            std::tan(camera.fieldOfView() * 0.5f * std::numbers::pi_v<float> / 180.0f);
        m[0] = 1.0f / (halfHeight * aspect);
        m[5] = 1.0f / halfHeight;
        m[10] = (f + n) / (n - f);
        // Copies -z into w, so that GL's division by w makes distant things smaller. The field of
        // view is the vertical one in degrees: 90 gives a halfHeight of tan(45°) = 1, so a point
        // 10 ahead and 10 up lies right on the top edge.
        m[11] = -1.0f;
        m[14] = 2.0f * f * n / (n - f);
    }
    return m;
}

void Vertex(Vector3 v) {
    glVertex3f(v.x, v.y, v.z);
}

void Vertex(Vector2 v) {
    glVertex2f(v.x, v.y);
}

// The six faces of a box, each lit by how much it faces the sky and the camera's side.
void DrawBox(const engine::Bounds& box, Color color) {
    const Vector3 a = box.min();
    const Vector3 b = box.max();
    struct Face {
        float light;
        Vector3 corners[4];
    };
    // The corners of a face go round its rim, as GL_QUADS needs. Which way round they go doesn't
    // matter, because Draw turns face culling off.
    const Face faces[] = {
        {1.00f, {{a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}}},  // top
        {0.40f, {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}}},  // bottom
        {0.80f, {{a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, a.y, a.z}}},  // -z
        {0.55f, {{a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}}},  // +z
        {0.65f, {{a.x, a.y, a.z}, {a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z}}},  // -x
        {0.70f, {{b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}}},  // +x
    };
    glBegin(GL_QUADS);
    for (const Face& face : faces) {
        SetColor(Shade(color, face.light));
        for (const Vector3& corner : face.corners)
            Vertex(corner);
    }
    glEnd();
}

void DrawBoxEdges(const engine::Bounds& box, Color color) {
    const Vector3 a = box.min();
    const Vector3 b = box.max();
    SetColor(color);
    glBegin(GL_LINES);
    // Twelve edges, four along each axis. The two bits of i choose the low or the high side on the
    // other two axes: for axis 0 and i = 1 the edge runs along x at the high y and the low z.
    for (int axis = 0; axis < 3; ++axis) {
        for (int i = 0; i < 4; ++i) {
            Vector3 from = a;
            Vector3 to = a;
            float* fromAxes[3] = {&from.x, &from.y, &from.z};
            float* toAxes[3] = {&to.x, &to.y, &to.z};
            const float high[3] = {b.x, b.y, b.z};
            const int other1 = (axis + 1) % 3;
            const int other2 = (axis + 2) % 3;
            if (i & 1)
                *fromAxes[other1] = *toAxes[other1] = high[other1];
            if (i & 2)
                *fromAxes[other2] = *toAxes[other2] = high[other2];
            *toAxes[axis] = high[axis];
            Vertex(from);
            Vertex(to);
        }
    }
    glEnd();
}

Color RendererColor(engine::Renderer& renderer) {
    Color color = Color::white();
    // material() would make an instance; only read it when there already is one.
    if (renderer.hasMaterialInstance())
        color = renderer.material().color;
    else if (renderer.sharedMaterial())
        color = renderer.sharedMaterial()->color;
    // A sprite's own colour multiplies the material's, alpha included, so either of them can make
    // the box translucent or hide it.
    if (const auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(&renderer)) {
        const Color tint = sprite->color();
        color = {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    }
    return color;
}

// The ground plane's grid around where the camera looks, so movement reads even on an
// empty floor.
void DrawGrid(const engine::Camera& camera) {
    const engine::Transform& eye = camera.transform();
    const Vector3 position = eye.position();
    const Vector3 forward = eye.forward();
    Vector3 focus = position;
    // Follows the view direction down to y = 0: from a height of 10 with forward.y at -0.5 that is
    // 20 steps of forward. A level gaze would divide by almost nothing and an upward one never
    // meets the ground ahead, so the grid then stays centred under the camera.
    if (forward.y < -1e-3f)
        focus = position + forward * (-position.y / forward.y);
    constexpr int kHalf = 60;
    // A centre rounded to whole units keeps the lines on whole world coordinates, so they stand
    // still as the camera moves instead of sliding along with it.
    const float cx = std::round(focus.x);
    const float cz = std::round(focus.z);
    SetColor(kGridLine);
    glBegin(GL_LINES);
    for (int i = -kHalf; i <= kHalf; ++i) {
        const float d = static_cast<float>(i);
        Vertex(Vector3{cx + d, 0.0f, cz - kHalf});
        Vertex(Vector3{cx + d, 0.0f, cz + kHalf});
        Vertex(Vector3{cx - kHalf, 0.0f, cz + d});
        Vertex(Vector3{cx + kHalf, 0.0f, cz + d});
    }
    glEnd();
}

// Where a canvas point shows on the screen: overlays are laid out in pixels already, camera
// canvases go through their camera.
Vector2 ToScreen(Vector3 world, const engine::Camera* camera) {
    if (camera == nullptr)
        return {world.x, world.y};
    const Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

struct ScreenQuad {
    Vector2 corners[4];  // bottom left, top left, top right, bottom right
};

ScreenQuad QuadOf(const engine::RectTransform& rect, const engine::Camera* camera) {
    const std::array<Vector3, 4> world = rect.GetWorldCorners();
    ScreenQuad quad;
    for (int i = 0; i < 4; ++i)
        quad.corners[i] = ToScreen(world[i], camera);
    return quad;
}

// The part of the quad from its left edge to `fraction` of its width.
ScreenQuad LeftPart(const ScreenQuad& quad, float fraction) {
    // Only the right-hand corners move, each along its own edge, so this works for turned quads as
    // well. A fraction of 0.25 leaves 50 pixels of a quad 200 wide; a fraction above 1 would reach
    // past the right edge, as nothing is clamped here.
    ScreenQuad part = quad;
    part.corners[2] = Vector2::LerpUnclamped(quad.corners[1], quad.corners[2], fraction);
    part.corners[3] = Vector2::LerpUnclamped(quad.corners[0], quad.corners[3], fraction);
    return part;
}

void FillQuad(const ScreenQuad& quad, Color color) {
    if (color.a <= 0.0f)
        return;
    SetColor(color);
    glBegin(GL_QUADS);
    for (const Vector2& corner : quad.corners)
        Vertex(corner);
    glEnd();
}

}  // namespace

// Where a text goes (GUI and canvases alike): a box of `width` x `height` units.
struct TextBox {
    Vector2 origin;  // bottom left, screen pixels
    Vector2 xAxis;   // screen pixels per box unit
    Vector2 yAxis;
    float width = 0;
    float height = 0;

    // The axes carry both scale and turn, so text laid out in plain box units follows a tilted
    // canvas. With the origin at (100, 50), xAxis (2, 0) and yAxis (0, 2), the box point (10, 5)
    // lands on (120, 60).
    Vector2 At(float x, float y) const { return origin + xAxis * x + yAxis * y; }
};

namespace {

// The fallback: centred or from the left, one quad per lit pixel of the bitmap font.
void DrawStyledText(const std::vector<StyledChar>& text, const TextBox& box, float pixel,
                    bool centred, Color color) {
    const TextExtent extent = MeasureText(text);
    // Ends here before a width of zero can become a divisor below. Otherwise an extent of 60 by 10
    // font pixels in a box of 30 by 20 units caps the pixel at 0.5 units.
    if (extent.width == 0)
        return;
    // Text too large for its box is shrunk to fit rather than spilling over its neighbours.
    pixel = std::min({pixel, box.width / static_cast<float>(extent.width),
                      box.height / static_cast<float>(extent.height)});
    // Written as a negation so that a NaN stops here too, along with zero and negative sizes.
    if (!(pixel > 0.0f))
        return;
    // Box y grows upwards, so lines are placed downwards from the top of the vertically centred
    // block: a text 20 high in a box of 40 starts at 30.
    const float top = (box.height + static_cast<float>(extent.height) * pixel) * 0.5f;
    std::size_t lineStart = 0;
    int line = 0;
    glBegin(GL_QUADS);
    // The bound is inclusive. The last line ends at text.size(), which sets lineStart one past it
    // and ends the loop; a text that ends in a newline gets one more pass with an empty line.
    while (lineStart <= text.size()) {
        std::size_t lineEnd = lineStart;
        while (lineEnd < text.size() && text[lineEnd].character != U'\n')
            ++lineEnd;
        // The -1 drops the gap after the last glyph: with an advance of 6, five characters are 29
        // font pixels wide. An empty line needs its own case, since 0 - 1 would wrap round to a
        // huge unsigned number.
        const float lineWidth =
            lineEnd == lineStart
                ? 0.0f
                : static_cast<float>((lineEnd - lineStart) * BitmapFont::kAdvance - 1) * pixel;
        const float left = centred ? (box.width - lineWidth) * 0.5f : 0.0f;
        for (std::size_t i = lineStart; i < lineEnd; ++i) {
            const StyledChar& styled = text[i];
            // A character's own colour replaces the text's, but its alpha is still multiplied by
            // the text's, so that fading a text fades its coloured parts with it.
            Color c = styled.color.value_or(color);
            if (styled.color)
                c.a *= color.a;
            SetColor(c);
            const BitmapFont::Glyph& glyph = BitmapFont::GlyphFor(styled.character);
            const float glyphLeft =
                left + static_cast<float>((i - lineStart) * BitmapFont::kAdvance) * pixel;
            for (int row = 0; row < BitmapFont::kGlyphHeight; ++row) {
                const float y1 =
                    top - static_cast<float>(line * BitmapFont::kLineHeight + row) * pixel;
                const float y0 = y1 - pixel;
                for (int column = 0; column < BitmapFont::kGlyphWidth; ++column) {
                    if (!BitmapFont::PixelSet(glyph, column, row))
                        continue;
                    const float x0 = glyphLeft + static_cast<float>(column) * pixel;
                    const float x1 = x0 + pixel;
                    Vertex(box.At(x0, y0));
                    Vertex(box.At(x0, y1));
                    Vertex(box.At(x1, y1));
                    Vertex(box.At(x1, y0));
                }
            }
        }
        lineStart = lineEnd + 1;
        ++line;
    }
    glEnd();
}

}  // namespace

// The two faces and their atlases, each with its texture.
struct DesktopRenderer::Fonts {
    // More sizes than this at once (a text growing by animation, say) start the cache afresh.
    static constexpr std::size_t kMaxAtlases = 48;

    struct Atlas {
        GlyphAtlas glyphs;
        GLuint texture = 0;
        std::uint64_t loaded = 0;  // the atlas version the texture holds, 0 for none
    };

    std::unique_ptr<FontFace> sans;
    std::unique_ptr<FontFace> mono;
    // The key holds the exact pixel size, so two sizes that differ by a fraction get separate
    // atlases. Map entries keep their address when others are added, so a reference from AtlasFor
    // stays good until DropAll.
    std::map<std::pair<const FontFace*, float>, Atlas> atlases;

    ~Fonts() { DropAll(); }

    // Deleting textures needs the GL context to be current, and that holds for the destructor too,
    // which ends up here.
    void DropAll() {
        for (auto& [key, atlas] : atlases) {
            if (atlas.texture != 0)
                glDeleteTextures(1, &atlas.texture);
        }
        atlases.clear();
    }

    // Before a frame: a full atlas starts over, so what this frame draws fits again.
    void BeginFrame() {
        // Checked between frames only: a single frame may go past the limit, but no atlas
        // disappears while a text is being drawn from it.
        if (atlases.size() > kMaxAtlases)
            DropAll();
        for (auto& [key, atlas] : atlases) {
            if (atlas.glyphs.full())
                atlas.glyphs.Clear();
        }
    }

    Atlas& AtlasFor(FontFace& face, float pixelSize) {
        auto it = atlases.find({&face, pixelSize});
        if (it == atlases.end())
            it = atlases.emplace(std::pair{&face, pixelSize}, Atlas{GlyphAtlas(face, pixelSize)})
                     .first;
        return it->second;
    }

    // Binds the atlas's texture, loading its pixels again when glyphs were added.
    static void Bind(Atlas& atlas) {
        if (atlas.texture == 0) {
            glGenTextures(1, &atlas.texture);
            glBindTexture(GL_TEXTURE_2D, atlas.texture);
            // The default minifying filter expects mipmaps. As only level 0 is ever loaded, the
            // texture would count as incomplete and not be applied without this.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, atlas.texture);
        if (atlas.loaded != atlas.glyphs.version()) {
            // Rows of one byte a pixel may have a width that isn't a multiple of four, and GL's
            // default alignment would then read them skewed. The whole image is loaded again,
            // since its size may have changed as well.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, atlas.glyphs.width(), atlas.glyphs.height(), 0,
                         GL_ALPHA, GL_UNSIGNED_BYTE, atlas.glyphs.pixels().data());
            atlas.loaded = atlas.glyphs.version();
        }
    }
};

DesktopRenderer::DesktopRenderer() : fonts_(std::make_unique<Fonts>()) {
    std::string error;
    for (auto [family, face] :
         {std::pair{"DejaVu Sans", &fonts_->sans}, std::pair{"DejaVu Sans Mono", &fonts_->mono}}) {
        const std::string file = FindFontFile(family);
        if (!file.empty())
            *face = FontFace::Open(file, error);
    }
    // Either face can stand in for the other; the GUI's cells only ask for narrow glyphs.
    if (!fonts_->sans && fonts_->mono)
        fonts_->sans = FontFace::Open(fonts_->mono->path(), error);
    // Opens the same file a second time because each pointer owns its face and the two can't share
    // one.
    if (!fonts_->mono && fonts_->sans)
        fonts_->mono = FontFace::Open(fonts_->sans->path(), error);
    if (!fonts_->sans || !fonts_->mono) {
        // From here on a null fonts_ stands for the bitmap font: DrawFontText returns false and
        // its callers fall back. Whenever fonts_ is set, both faces are there, so they are
        // dereferenced without a check.
        fonts_.reset();
        engine::Debug::LogWarning(
            "desktop: no DejaVu font found (fonts-dejavu-core): texts are drawn in the built-in "
            "bitmap font, without letters outside ASCII");
    }
}

// Defined here because deleting Fonts through the unique_ptr needs the complete type, which only
// this place has.
DesktopRenderer::~DesktopRenderer() = default;

bool DesktopRenderer::DrawFontText(const std::vector<StyledChar>& text, const TextBox& box,
                                   TextLayoutRules rules, bool monospaced, Color color) {
    // False means that there are no font faces, and the caller then draws the text in the bitmap
    // font. An empty layout or a text of blanks returns true, since there is nothing left for the
    // fallback to do.
    if (!fonts_)
        return false;
    FontFace& face = monospaced ? *fonts_->mono : *fonts_->sans;
    // The box's size and scale are filled in here, over whatever the caller put there; callers
    // choose the font size or cell, centring and wrapping.
    rules.boxWidth = box.width;
    rules.boxHeight = box.height;
    // The window pixels a box unit takes upwards: the size glyphs are rendered at.
    rules.pixelsPerUnit = std::hypot(box.yAxis.x * scaleX_, box.yAxis.y * scaleY_);
    const TextLayout layout = LayOutText(text, rules, face);
    if (layout.pixelSize <= 0.0f)
        return true;
    Fonts::Atlas& atlas = fonts_->AtlasFor(face, layout.pixelSize);
    // Every glyph first: rendering one may grow the atlas the texture is loaded from.
    std::vector<const GlyphAtlas::Glyph*> glyphs;
    glyphs.reserve(layout.glyphs.size());
    // Each placed glyph gets an entry, even a null one, so that glyphs[n] and layout.glyphs[n]
    // belong together in the loop below.
    for (const PlacedGlyph& placed : layout.glyphs)
        glyphs.push_back(atlas.glyphs.Find(text[placed.index].character));
    if (atlas.glyphs.height() == 0)
        return true;  // blanks only
    Fonts::Bind(atlas);
    glEnable(GL_TEXTURE_2D);
    // With an alpha-only texture this mode keeps the vertex colour and multiplies its alpha by the
    // glyph's coverage, so one atlas serves texts of every colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    // Upright boxes put each pen on a whole window pixel, so glyphs show as rendered.
    const bool upright = box.xAxis.y == 0.0f && box.yAxis.x == 0.0f;
    const float unitX = box.xAxis.x * scaleX_;  // window pixels a box unit, when upright
    const float unitY = box.yAxis.y * scaleY_;
    // Turns glyph measures, which are in window pixels, back into box units: at 2 window pixels a
    // unit a glyph pixel is 0.5 units, and a glyph 10 pixels wide spans 5.
    const float pixel = 1.0f / rules.pixelsPerUnit;  // box units a glyph pixel
    const float atlasWidth = static_cast<float>(atlas.glyphs.width());
    const float atlasHeight = static_cast<float>(atlas.glyphs.height());
    glBegin(GL_QUADS);
    for (std::size_t n = 0; n < layout.glyphs.size(); ++n) {
        const GlyphAtlas::Glyph* glyph = glyphs[n];
        if (glyph == nullptr || glyph->width == 0)
            continue;
        const PlacedGlyph& placed = layout.glyphs[n];
        const StyledChar& styled = text[placed.index];
        Color c = styled.color.value_or(color);
        if (styled.color)
            c.a *= color.a;
        SetColor(c);
        float penX = placed.x;
        float penY = placed.baseline;
        // The shift is found in window pixels and applied in box units: a pen at window x 100.3
        // with a unitX of 2 moves by -0.3 / 2 = -0.15 units, to 100. Turned or mirrored boxes skip
        // this and keep the exact pen.
        if (upright && unitX > 0.0f && unitY > 0.0f) {
            const float windowX = box.origin.x * scaleX_ + penX * unitX;
            const float windowY = box.origin.y * scaleY_ + penY * unitY;
            penX += (std::round(windowX) - windowX) / unitX;
            penY += (std::round(windowY) - windowY) / unitY;
        }
        const float x0 = penX + static_cast<float>(glyph->left) * pixel;
        const float x1 = x0 + static_cast<float>(glyph->width) * pixel;
        const float y1 = penY + static_cast<float>(glyph->top) * pixel;
        const float y0 = y1 - static_cast<float>(glyph->height) * pixel;
        const float u0 = static_cast<float>(glyph->x) / atlasWidth;
        const float u1 = static_cast<float>(glyph->x + glyph->width) / atlasWidth;
        const float v0 = static_cast<float>(glyph->y) / atlasHeight;  // the glyph's top row
        const float v1 = static_cast<float>(glyph->y + glyph->height) / atlasHeight;
        // The glyph's top row has the smaller v, while box y grows upwards, so the bottom corners
        // take v1 and the top ones v0. Swapping them would turn the letters upside down.
        glTexCoord2f(u0, v1);
        Vertex(box.At(x0, y0));
        glTexCoord2f(u0, v0);
        Vertex(box.At(x0, y1));
        glTexCoord2f(u1, v0);
        Vertex(box.At(x1, y1));
        glTexCoord2f(u1, v1);
        Vertex(box.At(x1, y0));
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    return true;
}

void DesktopRenderer::Draw(engine::Scene& scene, const engine::Camera* camera, int viewportWidth,
                           int viewportHeight) {
    glViewport(0, 0, viewportWidth, viewportHeight);
    // Window pixels for each engine screen pixel: a viewport 1600 wide for a screen of 800 gives
    // 2. Interface positions stay in screen pixels and GL stretches them; the scales are for what
    // has to be exact in window pixels, such as glyph sizes, pen rounding and the scissor box.
    scaleX_ = static_cast<float>(viewportWidth) / static_cast<float>(engine::Screen::width());
    scaleY_ = static_cast<float>(viewportHeight) / static_cast<float>(engine::Screen::height());
    // The scissor test limits glClear as well, so it has to be off for the whole window to be
    // cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(kBackground.r, kBackground.g, kBackground.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    if (fonts_)
        fonts_->BeginFrame();

    // Without a camera only the world is left out; canvases and GUI are still drawn over the
    // cleared background.
    if (camera != nullptr)
        DrawWorld(scene, *camera);

    // The user interface in screen pixels, origin bottom left.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Spans the engine's screen size rather than the viewport's, so that canvas corners and GUI
    // rectangles can be passed on as they are.
    glOrtho(0.0, engine::Screen::width(), 0.0, engine::Screen::height(), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    std::vector<engine::Canvas*> roots;
    for (engine::Canvas* canvas : scene.FindObjectsOfType<engine::Canvas>()) {
        // Nested canvases are left out here because DrawCanvasObject reaches them through their
        // root's children; listing them too would draw them twice.
        if (canvas->isRootCanvas())
            roots.push_back(canvas);
    }
    // The sort is stable, so canvases with equal sorting order keep the order in which the scene
    // returned them and don't swap from one frame to the next on account of the sort.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const engine::Canvas* a, const engine::Canvas* b) {
                         return a->sortingOrder() < b->sortingOrder();
                     });
    for (const engine::Canvas* canvas : roots)
        DrawCanvas(*canvas);

    DrawGui(scene);
}

void DesktopRenderer::DrawWorld(engine::Scene& scene, const engine::Camera& camera) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(ProjectionMatrix(camera).data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(ViewMatrix(camera).data());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);

    DrawGrid(camera);

    struct Item {
        engine::Bounds bounds;
        Color color;
        float distance;
    };
    // Opaque boxes can be drawn in whatever order, as the depth test sorts them out. Blending
    // needs what lies behind to be drawn already, so boxes with an alpha below 1 wait in a list of
    // their own.
    std::vector<Item> opaque;
    std::vector<Item> translucent;
    const Vector3 eye = camera.transform().position();
    for (engine::Renderer* renderer : scene.FindObjectsOfType<engine::Renderer>()) {
        if (!renderer->enabled())
            continue;
        const Color color = RendererColor(*renderer);
        if (color.a <= 0.0f)
            continue;
        const engine::Bounds bounds = renderer->bounds();
        Item item{bounds, color, Vector3::Distance(eye, bounds.center)};
        (color.a < 1.0f ? translucent : opaque).push_back(item);
    }
    // Faces pushed back a little so their edges stay on top of them.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    for (const Item& item : opaque)
        DrawBox(item.bounds, item.color);
    glDisable(GL_POLYGON_OFFSET_FILL);
    for (const Item& item : opaque)
        DrawBoxEdges(item.bounds, Shade(item.color, 0.35f));

    // Trigger volumes without a renderer (kill zones, the finish) as outlines: they are where
    // the game happens, and there is nothing else to show them by.
    for (engine::Collider* collider : scene.FindObjectsOfType<engine::Collider>()) {
        // The search covers the children too, so a trigger whose visible part is a child object
        // gets no outline.
        if (!collider->isActive() || !collider->isTrigger() ||
            collider->gameObject().GetComponentInChildren<engine::Renderer>() != nullptr)
            continue;
        DrawBoxEdges(collider->bounds(), kTriggerLine);
    }

    // Translucent boxes far to near over the opaque ones, not hiding each other.
    std::sort(translucent.begin(), translucent.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
    // Only depth writing goes off. The test stays on, so opaque boxes in front still cover the
    // translucent ones.
    glDepthMask(GL_FALSE);
    for (const Item& item : translucent)
        DrawBox(item.bounds, item.color);
    // glClear leaves the depth buffer as it is while writes are off, so the mask has to be back on
    // before the next frame begins.
    glDepthMask(GL_TRUE);
}

void DesktopRenderer::DrawCanvas(const engine::Canvas& canvas) {
    DrawCanvasObject(canvas.gameObject(), canvas.eventCamera());
}

// Walks the tree depth first: an object's own graphics, then its slider fill, then its children in
// order, so children lie over their parent and later siblings over earlier ones. The root canvas's
// camera is handed down unchanged, null for an overlay. An inactive object hides its whole
// subtree, while one without a RectTransform draws nothing itself but still has its children
// visited.
void DesktopRenderer::DrawCanvasObject(const engine::GameObject& object,
                                       const engine::Camera* camera) {
    if (!object.activeInHierarchy())
        return;
    const auto* rect = dynamic_cast<const engine::RectTransform*>(&object.transform());
    if (rect != nullptr) {
        for (engine::Component* component : object.components()) {
            const auto* graphic = dynamic_cast<const engine::Graphic*>(component);
            if (graphic == nullptr || !graphic->isActiveAndEnabled() ||
                graphic->canvas() == nullptr)
                continue;
            if (const auto* image = dynamic_cast<const engine::Image*>(graphic)) {
                FillQuad(LeftPart(QuadOf(*rect, camera), image->fillAmount()), image->color());
            } else if (const auto* text = dynamic_cast<const engine::Text*>(graphic)) {
                DrawText(*text, camera);
            }
        }
        // A slider's fill over its own background image, brighter than it.
        if (const auto* slider = object.GetComponent<engine::Slider>();
            slider != nullptr && slider->isActiveAndEnabled()) {
            Color fill{0.85f, 0.9f, 1.0f, 0.9f};
            if (const auto* image = object.GetComponent<engine::Image>()) {
                const Color base = image->color();
                // Halfway from the background's colour to white, so a channel of 0.4 becomes 0.7.
                // The fill is opaque even over a translucent image.
                fill = {std::min(1.0f, base.r * 0.5f + 0.5f), std::min(1.0f, base.g * 0.5f + 0.5f),
                        std::min(1.0f, base.b * 0.5f + 0.5f), 1.0f};
            }
            FillQuad(LeftPart(QuadOf(*rect, camera), slider->normalizedValue()), fill);
        }
    }
    const engine::Transform& transform = object.transform();
    for (int i = 0; i < transform.childCount(); ++i) {
        const engine::Transform* child = transform.GetChild(i);
        if (!child->gameObject().isDestroyed())
            DrawCanvasObject(child->gameObject(), camera);
    }
}

void DesktopRenderer::DrawText(const engine::Text& text, const engine::Camera* camera) {
    const engine::RectTransform* rect = text.rectTransform();
    if (rect == nullptr || text.text().empty() || text.color().a <= 0.0f)
        return;
    const engine::Rect local = rect->rect();
    // The local size divides the screen edges below, so an empty rectangle has to stop here.
    if (local.width <= 0.0f || local.height <= 0.0f)
        return;
    const ScreenQuad quad = QuadOf(*rect, camera);
    TextBox box;
    box.origin = quad.corners[0];
    // Screen pixels for each local unit along the bottom edge: a rectangle 100 units wide that
    // shows 200 pixels wide gives (2, 0). Just three corners are used, so under a perspective
    // camera the text lies on a parallelogram, not on the exact quad.
    box.xAxis = (quad.corners[3] - quad.corners[0]) / local.width;
    box.yAxis = (quad.corners[1] - quad.corners[0]) / local.height;
    box.width = local.width;
    box.height = local.height;
    const std::vector<StyledChar> styled = ParseStyledText(text.text());
    TextLayoutRules rules;
    rules.fontSize = static_cast<float>(text.fontSize());
    if (DrawFontText(styled, box, rules, false, text.color()))
        return;
    // A font pixel is a tenth of the font size, so capitals stand about 0.7 of it.
    DrawStyledText(styled, box, static_cast<float>(text.fontSize()) / 10.0f, true, text.color());
}

void DesktopRenderer::DrawGui(engine::Scene& scene) {
    (void)scene;
    if (!engine::Engine::hasCurrent())
        return;
    const float screenHeight = static_cast<float>(engine::Screen::height());
    // GUI rectangles count y downwards from the top of the screen, GL upwards from the bottom. On
    // a screen 600 high, y = 10 with a height of 30 becomes a bottom edge at 560.
    const auto toScreen = [screenHeight](const engine::Rect& r) {
        return engine::Rect{r.x, screenHeight - r.y - r.height, r.width, r.height};
    };
    for (const engine::GuiDrawn& drawn : engine::Engine::current().gui().drawn()) {
        const engine::Rect r = toScreen(drawn.rect);
        const engine::Rect clip = toScreen(drawn.clip);
        glEnable(GL_SCISSOR_TEST);
        // The scissor box is in window pixels and the projection doesn't apply to it, hence the
        // scaling by hand. GL rejects a negative size and would keep the previous box, so sizes
        // are held at zero or more.
        glScissor(static_cast<GLint>(clip.x * scaleX_), static_cast<GLint>(clip.y * scaleY_),
                  static_cast<GLsizei>(std::max(0.0f, clip.width * scaleX_)),
                  static_cast<GLsizei>(std::max(0.0f, clip.height * scaleY_)));
        const ScreenQuad quad{{{r.x, r.y},
                               {r.x, r.y + r.height},
                               {r.x + r.width, r.y + r.height},
                               {r.x + r.width, r.y}}};
        bool centred = false;
        switch (drawn.kind) {
            case engine::GuiDrawn::Kind::Button:
                FillQuad(quad, {0.25f, 0.27f, 0.32f, 0.9f * drawn.color.a});
                centred = true;
                break;
            case engine::GuiDrawn::Kind::TextField:
                FillQuad(quad, drawn.focused ? Color{0.12f, 0.14f, 0.2f, 0.95f}
                                             : Color{0.08f, 0.08f, 0.1f, 0.9f});
                break;
            case engine::GuiDrawn::Kind::Texture:
                // No textures to draw: a dark panel, so the labels drawn over it stay readable.
                FillQuad(quad, {0.06f, 0.07f, 0.1f, 0.8f * drawn.color.a});
                // Goes on to the next GUI element, not just out of the switch, so no text is drawn
                // for a texture.
                continue;
            case engine::GuiDrawn::Kind::Label:
                break;
        }
        // One box unit is one screen pixel here, so font sizes and cells can be given in screen
        // pixels directly.
        TextBox box{{r.x, r.y}, {1.0f, 0.0f}, {0.0f, 1.0f}, r.width, r.height};
        const float fontSize = static_cast<float>(
            drawn.fontSize > 0 ? drawn.fontSize : engine::GuiStyle::kDefaultFontSize);
        const std::vector<StyledChar> styled = ParseStyledText(drawn.text);
        // The GUI's own metric: a cell of half the font size by 1.25 of it, labels wrapped
        // where it measures them wrapped.
        TextLayoutRules rules;
        rules.cellWidth = fontSize * 0.5f;
        rules.cellLineHeight = fontSize * 1.25f;
        rules.centred = centred;
        // Counts the whole cells that fit in a line: a label 100 wide at font size 16 has cells of
        // 8 and wraps at 12. One narrower than a single cell still gets one column. Buttons and
        // text fields leave wrapAt at its default.
        if (drawn.kind == engine::GuiDrawn::Kind::Label)
            rules.wrapAt = std::max(1, static_cast<int>(std::floor(r.width / rules.cellWidth)));
        if (DrawFontText(styled, box, rules, true, drawn.color))
            continue;
        // The bitmap font's advance of six font pixels is the same cell.
        DrawStyledText(styled, box, fontSize / 12.0f, centred, drawn.color);
    }
    glDisable(GL_SCISSOR_TEST);
}

bool DesktopRenderer::SaveScreenshot(const std::string& path, int width, int height,
                                     std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "nothing drawn";
        return false;
    }
    // BMP rows are bottom-up like GL's, each padded to four bytes.
    const int rowBytes = (width * 3 + 3) & ~3;
    // Rounding up to a multiple of four gives a row of 5 pixels, 15 bytes, a length of 16. The
    // buffer includes that padding, so it can be written out as it stands.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(rowBytes) * height);
    glReadBuffer(GL_BACK);
    // Makes GL pad its rows just as rowBytes does; a different alignment could shift the rows or
    // write past the buffer. GL_BGR below is the byte order of a 24-bit BMP, so no channels need
    // swapping.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    // BMP numbers are stored low byte first. Writing them byte by byte gives that order whatever
    // the machine's own is.
    const auto u32 = [&out](std::uint32_t v) {
        const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                               static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
        out.write(bytes, 4);
    };
    const auto u16 = [&out](std::uint16_t v) {
        const char bytes[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
        out.write(bytes, 2);
    };
    const auto dataBytes = static_cast<std::uint32_t>(pixels.size());
    // A file header of 14 bytes and an info header of 40 put the pixels at offset 54. An image of
    // 5 by 2 has 32 bytes of pixels and makes a file of 86. The fields have to keep this order and
    // width, and the positive height marks the rows as bottom-up.
    out.write("BM", 2);
    u32(54 + dataBytes);
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<std::uint32_t>(width));
    u32(static_cast<std::uint32_t>(height));
    u16(1);
    u16(24);
    u32(0);
    u32(dataBytes);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    out.write(reinterpret_cast<const char*>(pixels.data()),
              static_cast<std::streamsize>(dataBytes));
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace app::desktop
