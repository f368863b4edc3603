#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class Scene;
class Text;
}  // namespace engine

namespace app::desktop {

struct StyledChar;
struct TextBox;
struct TextLayoutRules;

// Draws what the scene holds with plain OpenGL into the current context: every active, enabled
// renderer as a lit box of its bounds in its material's colour over a ground grid, seen
// through the game camera; then the root canvases' images, sliders and texts, and what the
// immediate-mode GUI drew in its last repaint. There are no meshes or textures to draw.
// Texts are in DejaVu Sans (canvases) and DejaVu Sans Mono (the GUI) from glyph atlases, one
// texture a size; without those fonts, in the built-in bitmap font, with one warning.
class DesktopRenderer {
public:
    DesktopRenderer();
    ~DesktopRenderer();
    DesktopRenderer(const DesktopRenderer&) = delete;
    DesktopRenderer& operator=(const DesktopRenderer&) = delete;

    // `camera` may be null (the user interface alone is drawn). The viewport is the window's
    // drawable area in pixels; the engine's screen is scaled to fill it.
    void Draw(engine::Scene& scene, const engine::Camera* camera, int viewportWidth,
              int viewportHeight);

    // Reads the last drawn frame from the back buffer and writes it as a 24-bit BMP file.
    // False with the reason in `error`.
    static bool SaveScreenshot(const std::string& path, int width, int height, std::string& error);

private:
    void DrawWorld(engine::Scene& scene, const engine::Camera& camera);
    void DrawCanvas(const engine::Canvas& canvas);
    void DrawCanvasObject(const engine::GameObject& object, const engine::Camera* camera);
    void DrawText(const engine::Text& text, const engine::Camera* camera);
    void DrawGui(engine::Scene& scene);
    // False when there is no font to draw it with.
    bool DrawFontText(const std::vector<StyledChar>& text, const TextBox& box,
                      TextLayoutRules rules, bool monospaced, engine::Color color);

    struct Fonts;
    std::unique_ptr<Fonts> fonts_;

    // Window pixels per screen pixel, for scissor rectangles.
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
};

}  // namespace app::desktop
