#include "engine/EventSystem.h"

#include <climits>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

namespace {

int Depth(const Transform* t) {
    int depth = 0;
    for (; t->parent() != nullptr; t = t->parent()) {
        ++depth;
    }
    return depth;
}

// Whether `a` comes after `b` in a depth-first walk of the scene in child order (roots in
// their order); an object comes after its ancestors.
bool ComesAfter(const Transform* a, const Transform* b) {
    int depthA = Depth(a);
    int depthB = Depth(b);
    bool aDeeper = false;
    for (; depthA > depthB; --depthA, aDeeper = true) {
        a = a->parent();
    }
    for (; depthB > depthA; --depthB) {
        b = b->parent();
    }
    if (a == b) {
        return aDeeper;
    }
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    return a->GetSiblingIndex() > b->GetSiblingIndex();
}

}  // namespace

Graphic* EventSystem::RaycastTopmost(Scene& scene, Vector2 screenPoint) {
    // The hit drawn last wins: the highest sorting order, then the last in drawing order,
    // which is depth first in child order (on one object, add order). Only the graphics are
    // visited, not the whole scene.
    Graphic* best = nullptr;
    int bestOrder = INT_MIN;
    scene.ForEachObjectOfType<Graphic>([&](Graphic& graphic) {
        if (!graphic.raycastTarget()) {
            return;
        }
        const RectTransform* area = graphic.rectTransform();
        const Canvas* canvas = graphic.canvas();
        if (area == nullptr || canvas == nullptr) {
            return;
        }
        const Canvas& top = canvas->rootCanvas();
        const int order = top.sortingOrder();
        if (best != nullptr && order < bestOrder) {
            return;
        }
        if (best != nullptr && order == bestOrder && &best->gameObject() != &graphic.gameObject() &&
            !ComesAfter(&graphic.transform(), &best->transform())) {
            return;
        }
        if (RectTransformUtility::RectangleContainsScreenPoint(*area, screenPoint,
                                                               top.eventCamera())) {
            best = &graphic;
            bestOrder = order;
        }
    });
    return best;
}

Graphic* EventSystem::RaycastTopmost(Vector2 screenPoint) {
    return Engine::hasCurrent() ? RaycastTopmost(Engine::current().scene(), screenPoint) : nullptr;
}

}  // namespace engine
