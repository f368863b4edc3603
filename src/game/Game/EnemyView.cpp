/*
 * Binds an enemy entity to its scene object: Init adds the components and registers the listeners,
 * and the callbacks then pass changes of target, speed and life on to the navigation agent, the
 * animator and the ragdoll. Death hands the body from navigation and animation over to physics and
 * starts two coroutines, one for the blood and one that freezes and hides the corpse. Init must
 * run before the other methods, since they use the config and the level group it fetches.
 */
#include "Game/EnemyView.h"

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Generated/Contexts.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "engine/Random.h"

namespace {

// An agent slower than this stands.
constexpr float kRunSpeed = 0.5f;

}  // namespace

void EnemyView::Init(ecs::Entity& iEntity) {
    // The base class takes the entity first; the rest of the method works on what gameEntity()
    // then returns.
    VistelAdvGameLevelCleanup::Init(iEntity);
    GameEntity& entity = *gameEntity();
    entity.isEnemy(true);
    entity.AddRigidbody(_rgb);
    entity.AddCurrentTransformTarget(nullptr);
    Listen<ICurrentTransformTargetListener>(entity, this);
    Listen<IUnitDeadListener>(entity, this);
    entity.AddEnemyTargetView(engine::RefTo(*this));
    _gameConfig = &Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
    _levelGroup = &Contexts::sharedInstance()->game().GetGroup(GameMatcher::Level());
    Listen<IEnemyUpdateListener>(entity, this);
    Listen<IMaxSpeedListener>(entity, this);
    // Added after the listener is registered, so that this first value can reach the agent through
    // OnMaxSpeed.
    entity.AddMaxSpeed(_gameConfig->_maxSpeedEnemy);
}

void EnemyView::OnPosition(GameEntity&, const engine::Vector3& value) {
    transform().position(value);
}

void EnemyView::OnCurrentTransformTarget(GameEntity&, const engine::Ref<engine::Transform>& value) {
    engine::NavDestinationSetter* setter = _destSetter.get();
    if (setter == nullptr)
        return;
    // No target (or a destroyed one) sends the enemy back to its cell.
    setter->target = value ? value : _startPoint;
}

void EnemyView::OnMaxSpeed(GameEntity&, float value) {
    // The run flag has to be cleared here, because OnEnemyUpdate returns early at speed zero and
    // would leave it set.
    if (value == 0.0f) {
        if (engine::Animator* anim = _anim.get())
            anim->SetBool("Run", false);
    }
    if (engine::NavAgent* agent = _aiPath.get())
        agent->speed(value);
}

void EnemyView::OnEnemyUpdate(GameEntity&, std::uint8_t) {
    engine::NavAgent* agent = _aiPath.get();
    if (agent == nullptr || agent->speed() == 0.0f)
        return;
    engine::Animator* anim = _anim.get();
    // The comparison is strict: a velocity of 0.6 runs, one of exactly 0.5 stands.
    if (agent->velocity().magnitude() > kRunSpeed) {
        if (anim != nullptr) {
            // StopAnimator can have switched the animator off, so it is enabled again before
            // running.
            anim->enabled(true);
            anim->SetBool("Run", true);
        }
        ShowMaterial(_runMat);
    } else {
        if (anim != nullptr)
            anim->SetBool("Run", false);
        ShowMaterial(_stopMat);
    }
}

void EnemyView::ShowMaterial(const std::shared_ptr<engine::Material>& material) {
    engine::Renderer* renderer = _smR.get();
    // This is reached on enemy updates, so the material is assigned only when it differs.
    if (renderer != nullptr && renderer->sharedMaterial() != material)
        renderer->sharedMaterial(material);
}

void EnemyView::OnUnitDead(GameEntity&, bool) {
    // Navigation and animation go off first; left on, they would keep moving the model against the
    // ragdoll physics below.
    if (engine::NavDestinationSetter* setter = _destSetter.get())
        setter->enabled(false);
    if (engine::NavAgent* agent = _aiPath.get())
        agent->enabled(false);
    if (engine::Animator* anim = _anim.get())
        anim->enabled(false);

    // The living enemy's own collider and body are taken out of the simulation, so that they do
    // not disturb the ragdoll parts.
    if (engine::Collider* collider = _targetEnemyColl.get())
        collider->enabled(false);
    if (engine::Rigidbody* body = _targetEnemyRig.get())
        body->isKinematic(true);

    // The model falls as a ragdoll.
    for (const auto& collider : _allRacgdollCollider) {
        if (collider)
            collider->enabled(true);
    }
    for (const auto& body : _allRacgdollRigidbody) {
        if (body)
            body->isKinematic(false);
    }

    StartCoroutine(Blood());
    if (GameEntity* level = Contexts::sharedInstance()->game().currentGameLevelEntity()) {
        // A level without the counter counts as 0, so the first death stores 1 and the next one 2.
        const int killed = level->hasNowEnemyOnLevel() ? level->nowEnemyOnLevel().value : 0;
        level->ReplaceNowEnemyOnLevel(killed + 1);
    }
    StartCoroutine(InvisibleModel());
}

void EnemyView::DoExplosive() {
    const engine::Vector3 push = engine::Vector3::up() * _gameConfig->_forceUpExplosion;
    for (const auto& body : _allRacgdollRigidbody) {
        if (!body)
            continue;
        // A kinematic body does not respond to forces, so each part is released here too; the
        // throw then does not depend on OnUnitDead having run first.
        body->isKinematic(false);
        body->AddForce(push, engine::ForceMode::Acceleration);
    }
    StartCoroutine(InvisibleModel());
}

engine::Routine EnemyView::Blood() {
    // With a bloodCount of 3 and an interval of 0.5 s, the rounds come at 0, 0.5 and 1 s. Each
    // round places one prefab for each level entity that has a live transform, and at most one
    // sprite.
    for (int i = 0; i < _gameConfig->bloodCount; ++i) {
        if (const engine::Prefab* blood = _gameConfig->_BloodObj.get()) {
            for (GameEntity* level : _levelGroup->GetEntities()) {
                // The blood is parented to the level and not to the enemy, so it remains when the
                // enemy is hidden.
                engine::Transform* parent =
                    level->hasTransform() ? level->transform().value.get() : nullptr;
                if (parent == nullptr)
                    continue;
                const engine::Vector3 at = transform().position();
                const float r1 = engine::Random::Range(-0.5f, 0.5f);
                const float r2 = engine::Random::Range(-0.5f, 0.5f);
                engine::Object::Instantiate(*blood, {at.x + r1, at.y + 0.5f, at.z + r2},
                                            engine::Quaternion::Euler(90, 0, 0), parent);
            }
        }
        ActivateBloodSprite();
        co_await engine::WaitForSeconds{_gameConfig->intervalBloodInstance};
    }
    co_await engine::NextFrame{};
}

void EnemyView::ActivateBloodSprite() {
    for (const auto& sprite : _allBloodImage) {
        // Takes the first sprite that is still inactive, so successive rounds use up the list in
        // order; once all are active, nothing more is shown.
        if (!sprite || sprite->gameObject().activeSelf())
            continue;
        sprite->gameObject().SetActive(true);
        const engine::Vector3 at = transform().position();
        const float r1 = engine::Random::Range(-1.0f, 1.0f);
        const float r2 = engine::Random::Range(-1.0f, 1.0f);
        sprite->transform().position({at.x + r1, at.y - 0.4f, at.z + r2});
        return;
    }
}

// The second wait is half the first: with a delay of 4 s the corpse freezes at 4 s and is hidden
// at 6 s.
engine::Routine EnemyView::InvisibleModel() {
    const float delay = _gameConfig->_enemyDelayInvisibleTime;
    co_await engine::WaitForSeconds{delay};
    // The corpse freezes, then goes.
    for (const auto& body : _allRacgdollRigidbody) {
        if (body)
            body->isKinematic(true);
    }
    for (const auto& collider : _allRacgdollCollider) {
        if (collider)
            collider->enabled(false);
    }
    co_await engine::WaitForSeconds{delay * 0.5f};
    gameObject().SetActive(false);
}

// Checks once, after five seconds, and switches the animator off if the agent is then slower than
// the run threshold. OnEnemyUpdate enables it again when the enemy runs.
engine::Routine EnemyView::StopAnimator() {
    co_await engine::WaitForSeconds{5.0f};
    engine::NavAgent* agent = _aiPath.get();
    engine::Animator* anim = _anim.get();
    if (agent != nullptr && anim != nullptr && agent->velocity().magnitude() < kRunSpeed)
        anim->enabled(false);
}
