/*
 * Supplies an empty trigger handler, so entering the trigger changes nothing.
 */
#include "Game/WeaponTrig.h"

void WeaponTrig::OnTriggerEnter(engine::Collider&) {}
