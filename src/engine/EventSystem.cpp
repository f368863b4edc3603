#include "engine/EventSystem.h"

#include <climits>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"

namespace engine {

Graphic* EventSystem::RaycastTopmost(Scene& scene, Vector2 screenPoint) {
    Graphic* best = nullptr;
    int bestOrder = INT_MIN;
    for (GameObject* root : scene.rootObjects()) {
        // Depth first in child order is drawing order: each later hit is on top of the last.
        for (Graphic* graphic : root->GetComponentsInChildren<Graphic>()) {
            if (!graphic->isActiveAndEnabled() || !graphic->raycastTarget()) {
                continue;
            }
            const RectTransform* area = graphic->rectTransform();
            const Canvas* canvas = graphic->canvas();
            if (area == nullptr || canvas == nullptr) {
                continue;
            }
            const Canvas& top = canvas->rootCanvas();
            if (best != nullptr && top.sortingOrder() < bestOrder) {
                continue;
            }
            if (RectTransformUtility::RectangleContainsScreenPoint(*area, screenPoint,
                                                                   top.eventCamera())) {
                best = graphic;
                bestOrder = top.sortingOrder();
            }
        }
    }
    return best;
}

Graphic* EventSystem::RaycastTopmost(Vector2 screenPoint) {
    return Engine::hasCurrent() ? RaycastTopmost(Engine::current().scene(), screenPoint) : nullptr;
}

}  // namespace engine
