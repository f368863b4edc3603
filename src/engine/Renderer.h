#pragma once

#include <memory>

#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/Material.h"

namespace engine {

class TypeRegistry;

// Draws its object with a material. Headless, nothing is drawn; the state is kept for the
// game and for tests.
class Renderer : public Component {
public:
    bool enabled() const { return enabled_; }
    void enabled(bool value) { enabled_ = value; }

    // The material asset, shared with every renderer that names it.
    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
    // Swaps the asset and drops this renderer's own copy of the old one.
    void sharedMaterial(std::shared_ptr<Material> value);

    // This renderer's own material, copied from the shared one on first use (a default
    // material without one), so changing it leaves the asset and other renderers alone.
    Material& material();
    // Uses value as this renderer's own material from now on.
    void material(std::shared_ptr<Material> value);
    // Whether material() has made or been given an own copy.
    bool hasMaterialInstance() const { return instance_ != nullptr; }

    // A unit cube around the object's position, scaled by its world scale: there is no mesh.
    Bounds bounds() const;

private:
    friend void RegisterRendererTypes(TypeRegistry& types);

    bool enabled_ = true;
    std::shared_ptr<Material> sharedMaterial_;
    std::shared_ptr<Material> instance_;
};

// Registers Material (when missing), Renderer, SpriteRenderer and ParticleSystem with their
// fields; does nothing the second time.
void RegisterRendererTypes(TypeRegistry& types);

}  // namespace engine
