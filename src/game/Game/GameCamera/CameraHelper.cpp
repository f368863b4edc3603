/*
 * Turns an object's renderer off and its first child on when it enters the trigger, and reverses
 * both when it leaves. Both handlers share one helper and differ only in the flag they pass.
 */
#include "Game/GameCamera/CameraHelper.h"

#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"

namespace {

void Swap(engine::Collider& other, bool hidden) {
    engine::GameObject& object = other.gameObject();
    if (auto* renderer = object.GetComponent<engine::Renderer>())
        renderer->enabled(!hidden);
    // An object without children has nothing to swap in.
    if (object.transform().childCount() > 0)
        object.transform().GetChild(0)->gameObject().SetActive(hidden);
}

}  // namespace

void CameraHelper::OnTriggerEnter(engine::Collider& other) {
    Swap(other, true);
}

void CameraHelper::OnTriggerExit(engine::Collider& other) {
    Swap(other, false);
}
