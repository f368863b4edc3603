#pragma once

#include <map>
#include <string>

#include "engine/Math.h"
#include "engine/ScriptableObject.h"

namespace engine {

// A material asset: a colour and named float properties. Renderers work on
// their own copy, so a change to one renderer's material leaves the asset alone.
class Material : public ScriptableObject {
public:
    Color color = Color::white();
    std::map<std::string, float> floats;

    float GetFloat(const std::string& property) const {
        auto it = floats.find(property);
        return it == floats.end() ? 0.0f : it->second;
    }
    void SetFloat(const std::string& property, float value) { floats[property] = value; }
};

}  // namespace engine
