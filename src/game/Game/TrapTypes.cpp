/*
 * Registers the level's trap, gun, finish and zone behaviours with the type registry, so that they
 * can be known by name. Each entry pairs a type name with its class and base, and each field name
 * with a member pointer, from which the registry gets the member's type and place. Nothing is
 * created here; the function just fills the registry it is given.
 */
#include "GameTypes.h"

#include "Core/Extension/VistelAdv.h"
#include "Game/ButtonGunView.h"
#include "Game/ButtonView.h"
#include "Game/DeadSquareView.h"
#include "Game/FinishLogick.h"
#include "Game/GunView.h"
#include "Game/HelView.h"
#include "Game/SaveZoneView.h"
#include "Game/TrapType.h"
#include "Game/WeaponTrig.h"
#include "Game/WhoWeapon.h"
#include "engine/TypeRegistry.h"

// Trap and gun buttons, kill zones, the helicopter, the finish and save zones.
void RegisterTrapTypes(engine::TypeRegistry& types) {
    // The name is a separate string, so renaming the enum in code does not change what is
    // registered.
    types.RegisterEnum<TrapType>("TrapType");
    types.RegisterEnum<WhoWeapon>("WhoWeapon");

    types.Register<WeaponTrig, engine::Behaviour>("WeaponTrig")
        .Field("_weapongive", &WeaponTrig::_weapongive);
    types.Register<DeadSquareView, engine::Behaviour>("DeadSquareView")
        .Field("_trapType", &DeadSquareView::_trapType);
    // The field strings repeat the member names letter for letter, unusual spellings included.
    // Renaming a member breaks the build at its pointer, but a changed string still compiles and
    // registers a different name.
    types.Register<ButtonView, engine::Behaviour>("ButtonView")
        .Field("_delayActivateTrap", &ButtonView::_delayActivateTrap)
        .Field("_delayDActivateTrap", &ButtonView::_delayDActivateTrap)
        .Field("_timeActiveTrap", &ButtonView::_timeActiveTrap)
        .Field("_coolDownActivate", &ButtonView::_coolDownActivate)
        .Field("_allCollider", &ButtonView::_allCollider)
        .Field("_allanimator", &ButtonView::_allanimator)
        .Field("_activatePS", &ButtonView::_activatePS)
        .Field("_doExplosive", &ButtonView::_doExplosive)
        .Field("_doFire", &ButtonView::_doFire)
        .Field("_speedDown", &ButtonView::_speedDown)
        .Field("_distacedown", &ButtonView::_distacedown)
        .Field("_model", &ButtonView::_model)
        .Field("_deadView", &ButtonView::_deadView)
        .Field("_imageCircle", &ButtonView::_imageCircle);

    using Core::Extension::VistelAdvGameLevelCleanup;
    // Registered with the level-cleanup base in place of plain Behaviour; the second template
    // argument has to follow the class's real base.
    types.Register<GunView, VistelAdvGameLevelCleanup>("GunView")
        .Field("_delayBulletBullet", &GunView::_delayBulletBullet)
        .Field("_radiusActivate", &GunView::_radiusActivate)
        .Field("_allPsShoot", &GunView::_allPsShoot);
    // Shares several field names with ButtonView, but the two are separate registrations, so a
    // field added to one does not appear in the other.
    types.Register<ButtonGunView, engine::Behaviour>("ButtonGunView")
        .Field("_delayActivateTrap", &ButtonGunView::_delayActivateTrap)
        .Field("_timeActiveTrap", &ButtonGunView::_timeActiveTrap)
        .Field("_gunView", &ButtonGunView::_gunView)
        .Field("_coolDownActivate", &ButtonGunView::_coolDownActivate)
        .Field("_speedDown", &ButtonGunView::_speedDown)
        .Field("_distacedown", &ButtonGunView::_distacedown)
        .Field("_model", &ButtonGunView::_model)
        .Field("_allAnimGun", &ButtonGunView::_allAnimGun);

    types.Register<HelView, VistelAdvGameLevelCleanup>("HelView").Field("_downTarget",
                                                                        &HelView::_downTarget);
    // No fields are exposed for this type or the next; SaveZoneView has no data members, just its
    // trigger handlers.
    types.Register<FinishLogick, engine::Behaviour>("FinishLogick");
    types.Register<SaveZoneView, engine::Behaviour>("SaveZoneView");
}
