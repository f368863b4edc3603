/*
 * Connects the player's entity to its scene object: Init adds the components and listeners, and
 * the handlers then pass component changes on to the body, animator, material and particles.
 * Velocity takes two steps, stored in _lastDir by one handler and given to the body by another.
 * Death raises the defeat, leaves a blot, stops the enemies and destroys the entity, in that
 * order.
 */
#include "Game/PlayerView.h"

#include <algorithm>

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Game/GameplayHelpers.h"
#include "Generated/Contexts.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace {

// Height of the blot left where the player dies.
constexpr float kBlotHeight = 1.4f;

}  // namespace

void PlayerView::Init(ecs::Entity& iEntity) {
    // The base goes first, since gameEntity() is dereferenced below without a check.
    VistelAdvGameLevelCleanup::Init(iEntity);
    GameContext& game = Contexts::sharedInstance()->game();
    _gameConfig = &Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
    _levelGroup = &game.GetGroup(GameMatcher::Level());
    _enemyGroup = &game.GetGroup(GameMatcher::Enemy());

    GameEntity& entity = *gameEntity();
    entity.isPlayer(true);
    entity.AddRigidbody(_rgb);
    entity.AddAnimator(_anim);
    entity.AddVelocityChange(engine::Vector3::zero());
    Listen<IVelocityChangeListener>(entity, this);
    entity.AddPlayerTargetView(engine::RefTo(*this));
    entity.AddRotation(engine::Quaternion::Euler(0, 0, 0));
    Listen<IRotationListener>(entity, this);
    Listen<IUnitDeadListener>(entity, this);
    Listen<IStaminaRateListener>(entity, this);
    // The timer starts full and the contact count at zero, so PlayerDeadExecuteSystem takes
    // nothing before a full interval of contact.
    entity.AddHpTimer(_gameConfig->_DelayDownEachHp);
    entity.AddCountCollision(0);
    Listen<IEnemyUpdateListener>(entity, this);
    Listen<IPlayerOnTrapListener>(entity, this);
    Listen<IAnimationSpeedListener>(entity, this);
    Listen<IPlayerDownListener>(entity, this);
    Listen<IPlayerEndGameListener>(entity, this);
}

void PlayerView::OnVelocityChange(GameEntity&, const engine::Vector3& value) {
    if (engine::Animator* anim = _anim.get())
        anim->SetBool("Run", value.sqrMagnitude() >= kRestSqrMagnitude);
    // Stored even without an animator, because OnEnemyUpdate moves the body from it.
    _lastDir = value;
}

void PlayerView::OnEnemyUpdate(GameEntity&, std::uint8_t) {
    // The tick's event runs before the velocity's: the body gets last pass's velocity.
    if (engine::Rigidbody* body = _rgb.get())
        body->velocity(_lastDir);
}

void PlayerView::OnRotation(GameEntity&, const engine::Quaternion& value) {
    engine::Animator* anim = _anim.get();
    if (anim == nullptr)
        return;
    // The time since start-up, not the frame time: after _speedRotation seconds the turn is
    // immediate. The config refuses a _speedRotation that is not positive.
    const float t = engine::Time::time() / _gameConfig->_speedRotation;
    // The blend starts at this view's rotation and is written to the animator's transform. With
    // _speedRotation 4, one second after start-up t is 0.25, a quarter of the way to value.
    anim->transform().rotation(engine::Quaternion::Lerp(transform().rotation(), value, t));
}

void PlayerView::OnStaminaRate(GameEntity&, float value) {
    const float line = _gameConfig->_lineDanger;
    if (value > line)
        return;
    if (engine::Renderer* renderer = _smR.get()) {
        // With a danger line of 20, a stamina of 20 gives 0, raised to 0.1; 10 gives 2.5 and 0
        // gives 5.
        renderer->material().SetFloat("_Middle",
                                      std::clamp((1.0f - value / line) * 5.0f, 0.1f, 5.0f));
    }
}

void PlayerView::OnPlayerDown(GameEntity&, bool value) {
    if (engine::GameObject* particles = _partSystemStamina.get())
        particles->SetActive(value);
    if (engine::Animator* anim = _anim.get())
        anim->SetBool("SRun", value);
}

// Hides the object but leaves the entity alive, unlike OnUnitDead.
void PlayerView::OnPlayerEndGame(GameEntity&) {
    gameObject().SetActive(false);
}

// The flag's value is ignored: a change to false would run the death as well.
void PlayerView::OnUnitDead(GameEntity& entity, bool) {
    auto contexts = Contexts::sharedInstance();
    if (StateEntity* app = contexts->state().appStateEntity())
        app->transitionDefeat(true);

    const engine::Vector3 at = transform().position();
    if (const engine::Prefab* blot = _gameConfig->_BlopGo.get()) {
        for (GameEntity* level : _levelGroup->GetEntities()) {
            engine::Transform* parent =
                level->hasTransform() ? level->transform().value.get() : nullptr;
            if (parent == nullptr)
                continue;
            // Parented to the level and not to the player, so the blot outlives this object. A
            // player dying at (3, 0, 7) leaves it at (3, 1.4, 7).
            engine::Object::Instantiate(*blot, {at.x, kBlotHeight, at.z},
                                        engine::Quaternion::Euler(90, 0, 0), parent);
        }
    }
    StopAllUnit();
    // The view base then destroys this object with the entity.
    if (entity.isEnabled())
        entity.Destroy();
}

void PlayerView::StopAllUnit() {
    // Not permanent: SearchEnemyExecuteSystem sets the speed again when a touch begins during
    // play.
    for (GameEntity* enemy : _enemyGroup->GetEntities())
        enemy->ReplaceMaxSpeed(0);
}

void PlayerView::OnPlayerOnTrap(GameEntity&) {
    StartCoroutine(StopPlayerOnButton());
}

engine::Routine PlayerView::StopPlayerOnButton() {
    // The player keeps running for 0.2 seconds. A velocity change after the wait overwrites the
    // zero, so this is a stop and not a lock.
    co_await engine::WaitForSeconds{0.2f};
    _lastDir = engine::Vector3::zero();
    if (engine::Animator* anim = _anim.get())
        anim->SetBool("Run", false);
}

void PlayerView::OnAnimationSpeed(GameEntity&, float value) {
    if (engine::Animator* anim = _anim.get())
        anim->speed(value);
}
