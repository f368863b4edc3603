#pragma once

#include <string>

#include "engine/Math.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class Scene;
class Text;
}  // namespace engine

namespace app::desktop {

// Draws what the scene holds with plain OpenGL into the current context: every active, enabled
// renderer as a lit box of its bounds in its material's colour over a ground grid, seen
// through the game camera; then the root canvases' images, sliders and texts, and what the
// immediate-mode GUI drew in its last repaint. There are no meshes or textures to draw.
class DesktopRenderer {
public:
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

    // Window pixels per screen pixel, for scissor rectangles.
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
};

}  // namespace app::desktop
