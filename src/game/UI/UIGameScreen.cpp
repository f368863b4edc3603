/*
 * Shows the running level's enemy count, arrows and helicopter announcement, driven by component
 * changes and not by polling. Init registers the screen as a listener on a new state entity, the
 * current level's entity and the user-data entity; the callbacks then pass reported values on to
 * the widgets. The two enemy numbers are kept in _nowcount and _allcount because they arrive
 * separately but are drawn as one text.
 */
#include "UI/UIGameScreen.h"

#include <string>

#include "ContentError.h"
#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Core/Configs/GameConfigs.h"
#include "Generated/Contexts.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace UI {

// An unset reference is skipped: a throwing listener would end every pass that reaches it.

void UIGameScreen::Init(ecs::Entity& iEntity) {
    UIScreen::Init(iEntity);
    // Fetched before the slider setup below, which takes its maximum from it.
    _gameConfig = &Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();

    StateEntity* state = Contexts::sharedInstance()->state().CreateEntity();
    Listen<IAnyGameListener>(*state, this);

    GameContext& game = Contexts::sharedInstance()->game();
    // Init looks the entity up once, so it has to exist by now. If it does not, the problem is
    // logged and the rest of Init still runs.
    if (GameEntity* level = game.currentGameLevelEntity())
        RegisterGameLevelListeners(*level);
    else
        LogContentError("UIGameScreen", gameObject().name(),
                        "there is no current-game-level entity to listen on",
                        "the level's counts and arrows are not shown");
    if (GameEntity* user = game.userDataEntity())
        RegisterUserDataListeners(*user);
    else
        LogContentError("UIGameScreen", gameObject().name(),
                        "there is no user-data entity to listen on", "the stamina is not shown");

    if (engine::Slider* slider = _slider.get())
        slider->maxValue(_gameConfig->_allStaminaPlayer);

    std::string unset;
    // Gathers the missing names into one message: with _slider and _anim unset it lists "_slider,
    // _anim". The first name gets no separator.
    const auto note = [&unset](bool isSet, const char* field) {
        if (isSet)
            return;
        unset += unset.empty() ? "" : ", ";
        unset += field;
    };
    note(bool(_tmpCount), "_tmpCount");
    note(bool(_TrArrow), "_TrArrow");
    note(bool(_RotArrow), "_RotArrow");
    note(bool(_TrArrowHel), "_TrArrowHel");
    note(bool(_RotArrowHel), "_RotArrowHel");
    note(bool(_slider), "_slider");
    note(bool(_countDeathSlider), "_countDeathSlider");
    note(bool(_anim), "_anim");
    if (!unset.empty()) {
        LogContentError("UIGameScreen", gameObject().name(), "not set: " + unset,
                        "what they show stays as the scene has it");
    }
}

void UIGameScreen::RegisterGameLevelListeners(GameEntity& level) {
    Listen<INowEnemyOnLevelListener>(level, this);
    Listen<IAllEnemyOnLevelListener>(level, this);
    Listen<IArrowHideListener>(level, this);
    Listen<IArrowPositionListener>(level, this);
    Listen<IArrowRotationListener>(level, this);
    Listen<IArrowPositionHelListener>(level, this);
    Listen<IArrowHideHelListener>(level, this);
    Listen<IArrowRotationHelListener>(level, this);
    Listen<IHVisibleListener>(level, this);
}

void UIGameScreen::RegisterUserDataListeners(GameEntity& user) {
    Listen<IStaminaRateListener>(user, this);
}

void UIGameScreen::OnAnyGame(StateEntity&) {
    Open();
}

// The number is stored so that ShowCount can redraw the whole text when either count changes: 3
// here with 10 in _allcount gives "3/10".
void UIGameScreen::OnNowEnemyOnLevel(GameEntity&, std::int32_t value) {
    _nowcount = value;
    if (engine::Slider* slider = _countDeathSlider.get())
        slider->value(static_cast<float>(value));
    ShowCount();
}

void UIGameScreen::OnAllEnemyOnLevel(GameEntity&, std::int32_t value) {
    _allcount = value;
    if (engine::Slider* slider = _countDeathSlider.get())
        slider->maxValue(static_cast<float>(value));
    ShowCount();
}

void UIGameScreen::ShowCount() {
    if (engine::Text* text = _tmpCount.get())
        text->text(std::to_string(_nowcount) + "/" + std::to_string(_allcount));
}

// The value means visible, despite the method's name: true activates the object. This switches
// _TrArrow, while position and rotation are applied to _RotArrow.
void UIGameScreen::OnArrowHide(GameEntity&, bool value) {
    if (engine::Transform* arrow = _TrArrow.get())
        arrow->gameObject().SetActive(value);
}

// The screen point goes in as it comes: the canvas is laid out in pixels.
void UIGameScreen::OnArrowPosition(GameEntity&, const engine::Vector3& value) {
    if (engine::Transform* icon = _RotArrow.get())
        icon->position(value);
}

void UIGameScreen::OnArrowRotation(GameEntity&, const engine::Quaternion& value) {
    if (engine::Transform* icon = _RotArrow.get())
        icon->rotation(value);
}

// The stamina slider keeps the value the scene gives it; only its maximum is set, at Init.
void UIGameScreen::OnStaminaRate(GameEntity&, float) {}

// WinLoseLogikcExecuteSystem sets the value to true on the level entity once no living enemy is
// left, and only on the change, so HAnimation is not restarted on each pass.
void UIGameScreen::OnHVisible(GameEntity&, bool value) {
    if (engine::Animator* anim = _anim.get())
        anim->Play(value ? "HAnimation" : "Stay");
}

// As in OnArrowHide, true shows the arrow; the object switched is _TrArrowHel, while _RotArrowHel
// is the one moved and turned.
void UIGameScreen::OnArrowHideHel(GameEntity&, bool value) {
    if (engine::Transform* arrow = _TrArrowHel.get())
        arrow->gameObject().SetActive(value);
}

void UIGameScreen::OnArrowRotationHel(GameEntity&, const engine::Quaternion& value) {
    if (engine::Transform* icon = _RotArrowHel.get())
        icon->rotation(value);
}

void UIGameScreen::OnArrowPositionHel(GameEntity&, const engine::Vector3& value) {
    if (engine::Transform* icon = _RotArrowHel.get())
        icon->position(value);
}

// Unset entries are skipped, so a partly filled list still recolours the rest. Init does not
// report gaps in this list.
void UIGameScreen::RecolorArrow(engine::Color color) {
    for (const engine::Ref<engine::Image>& image : _allImageArrow) {
        if (engine::Image* target = image.get())
            target->color(color);
    }
}

}  // namespace UI
