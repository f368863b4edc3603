#pragma once

#include "engine/Math.h"
#include "engine/Renderer.h"

namespace engine {

// A flat sprite tinted by a colour; alpha fades it.
class SpriteRenderer : public Renderer {
public:
    Color color() const { return color_; }
    void color(Color value) { color_ = value; }

private:
    friend void RegisterRendererTypes(TypeRegistry& types);

    Color color_ = Color::white();
};

}  // namespace engine
