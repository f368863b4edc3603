#pragma once

namespace engine {

class TypeRegistry;

// Registers RectTransform, Camera, Canvas (with RenderMode), Graphic, Text, Image and Slider,
// with the fields templates may set; part of every registry's built-in types.
void RegisterUiTypes(TypeRegistry& types);

}  // namespace engine
