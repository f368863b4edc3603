#pragma once

#include "Core/Extension/VistelAdv.h"
#include "engine/Ref.h"

namespace Core::UI {

// Base of every screen: hidden once initialised, opened by its application state, and at
// most one open at a time.
class UIScreen : public Extension::VistelAdvUi {
public:
    // The screen opened last; empty at start and once its object has been destroyed.
    static UIScreen* currentOpenScreen();
    // Forgets the open screen; the handle would otherwise outlive a world.
    static void ResetCurrentOpenScreen();

    void Init(ecs::Entity& iEntity) override;
    // Closes the screen open before, then shows this one.
    virtual void Open();

protected:
    UIScreen() = default;

private:
    static engine::Ref<UIScreen>& CurrentOpenScreenRef();
};

}  // namespace Core::UI
