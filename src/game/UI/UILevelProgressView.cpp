/*
 * Passes a changed level progress on to the image's fill amount.
 */
#include "UI/UILevelProgressView.h"

namespace UI {

void UILevelProgressView::OnUserDataGameLevelProgress(GameEntity&, float value) {
    if (engine::Image* image = progress.get())
        image->fillAmount(value);
}

}  // namespace UI
