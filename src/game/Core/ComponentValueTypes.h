/*
 * Some value types arrive complete through their headers, while the views, schemas and services
 * below are only declared here, which is enough for pointers and references. Code that uses their
 * members must include the defining header itself.
 */
#pragma once

// Every type that generated component code may hold.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Adapters/AnalyticsConfig.h"
#include "Core/Advertisement/AdvertisementState.h"
#include "Core/Input/AxisOptions.h"
#include "Core/Input/SwipeDirection.h"
#include "Game/TrapType.h"
#include "Services/GameLevelsLoadRule/IGameLevelsLoadRule.h"
#include "engine/Math.h"
#include "engine/ObjectsFwd.h"
#include "engine/Ref.h"
#include "engine/TouchPhase.h"

class PlayerView;
class EnemyView;

namespace Core::UI {
class UIRootSchema;
}

namespace Core::GameLevels {
class LevelSchema;
}

namespace Core::Advertisement {
class IAdvertisementService;
}

namespace Core::InAppPurchases {
class IInAppPurchasesService;
}

namespace Core::Analytics {
class IAnalyticsService;
}
