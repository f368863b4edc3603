#pragma once

#include "Generated/Analytic/Analytic.h"
#include "ecs/Systems.h"

namespace Core::Analytics::Facebook {

// Sets up the Facebook adapter as the context's FacebookService. No group uses it.
class InitializeFacebookSystem final : public ecs::IInitializeSystem {
public:
    // Without a context there is no service to set up.
    explicit InitializeFacebookSystem(AnalyticContext* analyticContext);
    void Initialize() override;

private:
    AnalyticContext* _analyticContext;
};

}  // namespace Core::Analytics::Facebook
