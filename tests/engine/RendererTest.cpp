// Renderers and their materials, sprite colours and particle effects.
#include "engine/Renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/ParticleSystem.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"

namespace {

using engine::Color;
using engine::Material;
using engine::ParticleSystem;
using engine::Renderer;

std::shared_ptr<Material> MakeMaterial(const std::string& name) {
    auto material = std::make_shared<Material>();
    material->name(name);
    return material;
}

class RendererTest : public ::testing::Test {
protected:
    // A step of a quarter second is exact in binary, so the summed times in the particle test
    // reach the duration without rounding error.
    RendererTest() {
        engine::EngineOptions options = enginetest::OptionsIn(dir_);
        options.frameDelta = 0.25;
        engine_ = std::make_unique<engine::Engine>(options);
    }

    template <class T>
    T& Make(const std::string& name) {
        return engine_->scene().CreateGameObject(name).AddComponent<T>();
    }

    enginetest::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

// Reading material() gives the renderer a private copy on first use, and later calls return that
// same copy. Changes made through it must reach neither the asset nor another renderer that shares
// it.
TEST_F(RendererTest, EachRendererChangesItsOwnCopyOfTheSharedMaterial) {
    auto asset = MakeMaterial("Glow");
    asset->color = Color::red();
    asset->SetFloat("_Middle", 0.5f);
    Renderer& first = Make<Renderer>("First");
    Renderer& second = Make<Renderer>("Second");
    first.sharedMaterial(asset);
    second.sharedMaterial(asset);

    first.material().SetFloat("_Middle", 0.9f);
    first.material().color = Color::blue();

    EXPECT_FLOAT_EQ(first.material().GetFloat("_Middle"), 0.9f);
    EXPECT_EQ(first.material().color, Color::blue());
    EXPECT_EQ(first.material().name(), "Glow (Instance)");
    EXPECT_FLOAT_EQ(asset->GetFloat("_Middle"), 0.5f);
    EXPECT_EQ(asset->color, Color::red());
    // Making the copy doesn't replace the shared material, which still points at the asset.
    EXPECT_EQ(first.sharedMaterial(), asset);
    // Must come before the next line, because that call to material() creates the second
    // renderer's copy.
    EXPECT_FALSE(second.hasMaterialInstance());
    EXPECT_FLOAT_EQ(second.material().GetFloat("_Middle"), 0.5f);
}

TEST_F(RendererTest, SwappingTheSharedMaterialDropsTheOldCopy) {
    auto ready = MakeMaterial("Ready");
    ready->color = Color::green();
    auto busy = MakeMaterial("Busy");
    busy->color = Color::red();
    Renderer& button = Make<Renderer>("Button");
    button.sharedMaterial(ready);
    // Forces a copy of the first material to exist, so that there is something to drop at the
    // swap.
    button.material().SetFloat("_Middle", 1.0f);

    button.sharedMaterial(busy);
    EXPECT_EQ(button.sharedMaterial(), busy);
    EXPECT_FALSE(button.hasMaterialInstance());
    EXPECT_EQ(button.material().color, Color::red());
    // The 1.0 was written to the dropped copy. The new material never had this value set, and an
    // unset float reads as 0.
    EXPECT_FLOAT_EQ(button.material().GetFloat("_Middle"), 0.0f);

    // Without an asset the renderer still has a material of its own.
    Renderer& bare = Make<Renderer>("Bare");
    EXPECT_EQ(bare.material().color, Color::white());
}

TEST_F(RendererTest, TemplatesSetRenderersSpritesAndParticles) {
    // Written before the template is instantiated, since the template's reference has to find it.
    // The reference leaves out the assets folder and the .json ending.
    dir_.Write("assets/Materials/Ready.json",
               R"({"type": "Material", "fields": {"color": [0, 1, 0]}})");
    const auto prefab = engine::Prefab::FromText(R"({"type": "Prefab", "objects": [{
        "name": "Pad",
        "components": [
          {"type": "Renderer", "fields": {"enabled": false,
                                          "sharedMaterial": {"asset": "Materials/Ready"}}},
          {"type": "SpriteRenderer", "fields": {"color": [1, 0, 0, 0.5]}},
          {"type": "ParticleSystem", "fields": {"duration": 2, "loop": false}}]}]})",
                                                 "Prefabs/Pad.json");
    engine::GameObject& pad = engine_->scene().Instantiate(*prefab);
    const std::vector<Renderer*> renderers = pad.GetComponents<Renderer>();
    ASSERT_EQ(renderers.size(), 2u);  // a sprite renderer is a renderer
    EXPECT_FALSE(renderers[0]->enabled());
    ASSERT_NE(renderers[0]->sharedMaterial(), nullptr);
    // Compares pointers, not contents: the template and a direct load must share one material.
    EXPECT_EQ(renderers[0]->sharedMaterial(), engine::Resources::Load<Material>("Materials/Ready"));
    EXPECT_EQ(pad.GetComponent<engine::SpriteRenderer>()->color(), (Color{1, 0, 0, 0.5f}));
    const ParticleSystem* effect = pad.GetComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(effect->duration(), 2.0f);
    EXPECT_FALSE(effect->loop());
    // Building the effect from a template doesn't start it; that takes a call to Play.
    EXPECT_FALSE(effect->isPlaying());
}

TEST_F(RendererTest, AParticleSystemPlaysUntilStoppedOrForItsDuration) {
    ParticleSystem& burst = Make<ParticleSystem>("Burst");
    burst.loop(false);
    burst.duration(1.0f);
    ParticleSystem& smoke = Make<ParticleSystem>("Smoke");  // loops by default

    engine_->RunFrame();  // the clock now stands at 0.25
    burst.Play();
    smoke.Play();
    EXPECT_TRUE(burst.isPlaying());
    // Three steps of 0.25 give 0.75 seconds since Play, still short of the duration of 1. The
    // frame run before Play doesn't count, so time is measured from the call and not from the
    // engine's start.
    engine_->RunFrames(3);
    EXPECT_TRUE(burst.isPlaying());
    EXPECT_FLOAT_EQ(burst.time(), 0.75f);
    // The fourth step reaches 1.0, which already ends the effect, and its time goes back to 0.
    engine_->RunFrame();
    EXPECT_FALSE(burst.isPlaying());
    EXPECT_FLOAT_EQ(burst.time(), 0.0f);

    burst.Play();  // again from the start
    EXPECT_TRUE(burst.isPlaying());
    // The count includes the run that ended by itself, so restarting doesn't reset it.
    EXPECT_EQ(burst.playCount(), 2);

    // Forty frames are 10 seconds; the looping effect is still playing then and ends only through
    // Stop.
    engine_->RunFrames(40);
    EXPECT_TRUE(smoke.isPlaying());
    smoke.Stop();
    EXPECT_FALSE(smoke.isPlaying());
}

}  // namespace
