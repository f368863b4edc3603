/*
 * Binds the UI component classes to the names and member pointers that the type registry works
 * with. A single call walks through the types in order, and each one names its base, so Graphic is
 * entered ahead of Text and Image, which build on it.
 */
#include "engine/UiTypes.h"

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"

namespace engine {

void RegisterUiTypes(TypeRegistry& types) {
    // Made with its GameObject ("rectTransform" in templates), never by a factory.
    types.Register<RectTransform, Transform>("RectTransform").NoFactory();
    // The quoted key is separate from the member it points to: renaming a member only needs the
    // pointer changed here, while changing a key breaks templates that use it.
    types.Register<Camera, Behaviour>("Camera")
        .Field("orthographic", &Camera::orthographic_)
        .Field("fieldOfView", &Camera::fieldOfView_)
        .Field("orthographicSize", &Camera::orthographicSize_)
        .Field("nearClipPlane", &Camera::nearClipPlane_)
        .Field("farClipPlane", &Camera::farClipPlane_);
    types.RegisterEnum<RenderMode>("RenderMode");
    types.Register<Canvas, Behaviour>("Canvas")
        .Field("renderMode", &Canvas::renderMode_)
        .Field("worldCamera", &Canvas::worldCamera_)
        .Field("planeDistance", &Canvas::planeDistance_)
        .Field("scaleFactor", &Canvas::scaleFactor_)
        .Field("sortingOrder", &Canvas::sortingOrder_);
    // Abstract, so it serves to hold the fields shared by Text and Image, which list just their
    // own additions.
    types.Register<Graphic, Behaviour>("Graphic")
        .Abstract()
        .Field("color", &Graphic::color_)
        .Field("raycastTarget", &Graphic::raycastTarget_);
    types.Register<Text, Graphic>("Text")
        .Field("text", &Text::text_)
        .Field("fontSize", &Text::fontSize_);
    types.Register<Image, Graphic>("Image").Field("fillAmount", &Image::fillAmount_);
    types.Register<Slider, Behaviour>("Slider")
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("value", &Slider::value_)
        .Field("wholeNumbers", &Slider::wholeNumbers_);
}

}  // namespace engine
