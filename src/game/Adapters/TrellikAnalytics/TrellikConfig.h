#pragma once

#include "Adapters/AnalyticsConfig.h"

namespace Adapters::TrellikAnalytics {

// The publisher adapter's configuration; it has no settings of its own.
class TrellikConfig final : public AnalyticsConfig {};

}  // namespace Adapters::TrellikAnalytics
