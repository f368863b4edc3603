/*
 * Manages a renderer's two material slots, the shared asset and a private copy made on demand, and
 * registers the renderer types with their fields.
 */
#include "engine/Renderer.h"

#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/TypeRegistry.h"

namespace engine {

void Renderer::sharedMaterial(std::shared_ptr<Material> value) {
    sharedMaterial_ = std::move(value);
    instance_ = nullptr;
}

// The copy is made once and then kept, so later changes to the shared asset do not reach it until
// sharedMaterial(value) drops it.
Material& Renderer::material() {
    if (!instance_) {
        instance_ = std::make_shared<Material>();
        if (sharedMaterial_) {
            instance_->name(sharedMaterial_->name() + " (Instance)");
            instance_->color = sharedMaterial_->color;
            instance_->floats = sharedMaterial_->floats;
        }
    }
    return *instance_;
}

void Renderer::material(std::shared_ptr<Material> value) {
    // Null clears the slot, and the next material() call copies the shared asset afresh.
    instance_ = std::move(value);
}

Bounds Renderer::bounds() const {
    return Bounds{transform().position(), transform().lossyScale() * 0.5f};
}

void RegisterRendererTypes(TypeRegistry& types) {
    if (types.Find<Renderer>() != nullptr) {
        return;
    }
    // Tested apart from Renderer, because Material may already have been registered on its own.
    if (types.Find<Material>() == nullptr) {
        types.Register<Material, ScriptableObject>("Material").Field("color", &Material::color);
    }
    types.Register<Renderer, Component>("Renderer")
        .Field("enabled", &Renderer::enabled_)
        .Field("sharedMaterial", &Renderer::sharedMaterial_);
    types.Register<SpriteRenderer, Renderer>("SpriteRenderer")
        .Field("color", &SpriteRenderer::color_);
    types.Register<ParticleSystem, Component>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration_)
        .Field("loop", &ParticleSystem::loop_);
}

}  // namespace engine
