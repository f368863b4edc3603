/*
 * Looks up the rectangle and the canvas a graphic is drawn with, starting from its own object, and
 * keeps an image's fill between 0 and 1 on both reading and writing.
 */
#include "engine/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(&transform());
}

Canvas* Graphic::canvas() const {
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        const std::vector<Canvas*> canvases = t->gameObject().GetComponents<Canvas>();
        if (canvases.empty()) {
            continue;
        }
        for (Canvas* candidate : canvases) {
            if (candidate->isActiveAndEnabled()) {
                return candidate;
            }
        }
        // Canvases sit here but none is enabled, so the walk ends and an enabled canvas further up
        // is not used.
        return nullptr;
    }
    return nullptr;
}

float Image::fillAmount() const {
    // Files may hold anything; the drawn part is always within the rectangle.
    return std::isnan(fillAmount_) ? 1.0f : std::clamp(fillAmount_, 0.0f, 1.0f);
}

void Image::fillAmount(float value) {
    // std::clamp would let NaN through, as its comparisons with NaN are false.
    if (!std::isnan(value)) {
        fillAmount_ = std::clamp(value, 0.0f, 1.0f);
    }
}

}  // namespace engine
