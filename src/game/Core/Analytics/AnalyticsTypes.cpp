/*
 * Registers the adapter configuration types by name: first the bases for advertisement, purchases
 * and analytics, then the two analytics configurations, then the catalog that groups them. The
 * order goes from base to derived, so a type is known before another one names it as its base.
 */
#include "Adapters/AdaptersConfigsCatalog.h"
#include "Adapters/AdvertisementConfig.h"
#include "Adapters/AnalyticsConfig.h"
#include "Adapters/AppMetricaAnalytics/AppMetricaConfig.h"
#include "Adapters/InAppPurchasesConfig.h"
#include "Adapters/TrellikAnalytics/TrellikConfig.h"
#include "Core/Configs/Config.h"
#include "GameTypes.h"
#include "engine/TypeRegistry.h"

// The analytics flow, its adapters, the adapters' configuration bases and their catalog.
// Runs before the ad and store registrations, whose configs derive these bases.
void RegisterAnalyticsTypes(engine::TypeRegistry& types) {
    using Core::Configs::Config;
    using Core::Configs::ConfigsCatalog;

    // This base and the purchases one are marked abstract: they are here to be derived from.
    types.Register<Adapters::AdvertisementConfig, Config>("Adapters.AdvertisementConfig")
        .Abstract();
    types.Register<Adapters::InAppPurchasesConfig, Config>("Adapters.InAppPurchasesConfig")
        .Abstract();
    // Unlike the two bases above, this one is not marked abstract, although it also serves as a
    // base for the types below.
    types.Register<Adapters::AnalyticsConfig, Config>("Adapters.AnalyticsConfig");

    // No fields are listed, so this type adds none of its own to the registry.
    types.Register<Adapters::TrellikAnalytics::TrellikConfig, Adapters::AnalyticsConfig>(
        "Adapters.TrellikAnalytics.TrellikConfig");
    using Adapters::AppMetricaAnalytics::AppMetricaConfig;
    // A new setting in this configuration needs its own Field line here to be known to the
    // registry.
    types
        .Register<AppMetricaConfig, Adapters::AnalyticsConfig>(
            "Adapters.AppMetricaAnalytics.AppMetricaConfig")
        .Field("apiKey", &AppMetricaConfig::apiKey)
        .Field("exceptionsReporting", &AppMetricaConfig::exceptionsReporting)
        .Field("sessionTimeoutSec", &AppMetricaConfig::sessionTimeoutSec)
        .Field("locationTracking", &AppMetricaConfig::locationTracking)
        .Field("logs", &AppMetricaConfig::logs)
        .Field("handleFirstActivationAsUpdate", &AppMetricaConfig::handleFirstActivationAsUpdate)
        .Field("statisticsSending", &AppMetricaConfig::statisticsSending);

    using Adapters::AdaptersConfigsCatalog;
    // Comes last; its three entries are named after the three configuration bases registered
    // above.
    types.Register<AdaptersConfigsCatalog, ConfigsCatalog>("Adapters.AdaptersConfigsCatalog")
        .Field("advertisementConfig", &AdaptersConfigsCatalog::advertisementConfig)
        .Field("inAppPurchasesConfig", &AdaptersConfigsCatalog::inAppPurchasesConfig)
        .Field("analyticsConfig", &AdaptersConfigsCatalog::analyticsConfig);
}
