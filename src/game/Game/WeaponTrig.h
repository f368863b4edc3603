#pragma once

#include "Game/WhoWeapon.h"
#include "engine/Behaviour.h"
#include "engine/Collider.h"

// A weapon pick-up trigger; it hands out nothing yet.
class WeaponTrig : public engine::Behaviour, public engine::ITriggerHandler {
public:
    WhoWeapon _weapongive = WhoWeapon::Pistol;

    void OnTriggerEnter(engine::Collider& other) override;
};
