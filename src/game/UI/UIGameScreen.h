/*
 * Declares a screen that is at once a UI screen and the listener for eleven events: one raised on
 * a state entity, the other ten on game entities. Each value callback brings only its own new
 * value, so the class keeps the two enemy counts between calls. The remaining fields are mostly
 * references to the scene objects that make up the display. Private registration helpers take the
 * level and user entities to listen on.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Core/UI/UIScreen.h"
#include "GameTypes.h"
#include "Generated/Game/Game.h"
#include "Generated/State/State.h"
#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Transform.h"

// Declared outside namespace UI on purpose: inside it, this would name a different type,
// UI::GameConfig. A pointer member needs no full definition.
class GameConfig;

namespace UI {

// The screen shown during play: the kill counter, the helper arrows, the helicopter signal
// and the stamina bar. It only listens; what it shows is written by gameplay, and it follows
// that whether it is open or not.
class UIGameScreen final : public Core::UI::UIScreen,
                           public IAnyGameListener,
                           public INowEnemyOnLevelListener,
                           public IAllEnemyOnLevelListener,
                           public IArrowHideListener,
                           public IArrowPositionListener,
                           public IArrowRotationListener,
                           public IStaminaRateListener,
                           public IHVisibleListener,
                           public IArrowHideHelListener,
                           public IArrowRotationHelListener,
                           public IArrowPositionHelListener {
public:
    void Init(ecs::Entity& iEntity) override;
    void OnAnyGame(StateEntity& entity) override;
    void OnNowEnemyOnLevel(GameEntity& entity, std::int32_t value) override;
    void OnAllEnemyOnLevel(GameEntity& entity, std::int32_t value) override;
    void OnArrowHide(GameEntity& entity, bool value) override;
    void OnArrowPosition(GameEntity& entity, const engine::Vector3& value) override;
    void OnArrowRotation(GameEntity& entity, const engine::Quaternion& value) override;
    void OnStaminaRate(GameEntity& entity, float value) override;
    void OnHVisible(GameEntity& entity, bool value) override;
    void OnArrowHideHel(GameEntity& entity, bool value) override;
    void OnArrowRotationHel(GameEntity& entity, const engine::Quaternion& value) override;
    void OnArrowPositionHel(GameEntity& entity, const engine::Vector3& value) override;

private:
    // Type registration needs the private fields below. The leading :: picks the global function;
    // without it the friend would be a new UI::RegisterGameTypes with no link to it.
    friend void ::RegisterGameTypes(engine::TypeRegistry& types);

    // Both helpers take a reference, so the caller must already have found the entity.
    void RegisterGameLevelListeners(GameEntity& level);
    void RegisterUserDataListeners(GameEntity& user);
    void ShowCount();
    void RecolorArrow(engine::Color color);

    engine::Ref<engine::Text> _tmpCount;
    // The two counts arrive in separate callbacks, and ShowCount takes no arguments, so the latest
    // of each has to be kept here.
    std::int32_t _nowcount = 0;
    std::int32_t _allcount = 0;
    engine::Ref<engine::Transform> _TrArrow;
    engine::Ref<engine::Transform> _RotArrow;
    engine::Ref<engine::Transform> _TrArrowHel;
    engine::Ref<engine::Transform> _RotArrowHel;
    engine::Ref<engine::Slider> _slider;
    // Null until it is assigned.
    const GameConfig* _gameConfig = nullptr;
    std::vector<engine::Ref<engine::Image>> _allImageArrow;
    engine::Ref<engine::Slider> _countDeathSlider;
    engine::Ref<engine::Animator> _anim;

    // Set in the scene, read by nothing.
    engine::Ref<engine::Image> _fillImage;
    engine::Ref<engine::Text> _hptmp;
    engine::Ref<engine::Transform> _arrowsTr;
    engine::Ref<engine::Animator> _arrowAnim;
};

}  // namespace UI
