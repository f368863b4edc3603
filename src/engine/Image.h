#pragma once

#include "engine/Graphic.h"

namespace engine {

// A filled rectangle; fillAmount is the drawn part, 0 (nothing) to 1 (all).
class Image : public Graphic {
public:
    float fillAmount() const;
    // Clamped to [0, 1]; NaN is ignored.
    void fillAmount(float value);

private:
    friend void RegisterUiTypes(TypeRegistry& types);

    float fillAmount_ = 1.0f;
};

}  // namespace engine
