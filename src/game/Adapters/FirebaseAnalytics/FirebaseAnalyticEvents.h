/*
 * Declares the event reporter and the names its log lines are made of. Callers pass just the
 * level, product id or reason; the event and parameter names stay private, so the wording of a
 * line is decided here and not at the call site.
 */
#pragma once

#include <cstdint>
#include <string>

namespace Adapters::FirebaseAnalytics {

// Formats the Firebase event lines and writes them to the engine log.
class FirebaseAnalyticEvents {
public:
    void GameStart(std::int32_t level);
    void GameEnd(std::int32_t level);
    void PurchaseStart(const std::string& storeProductID);
    void PurchaseComplete(const std::string& storeProductID);
    void PurchaseFail(const std::string& storeProductID, const std::string& storeReason);

private:
    // Being static constexpr, the names need no definition in the source file and take no room in
    // an object.
    static constexpr const char* EventGameStart = "Game_Start";
    static constexpr const char* EventGameEnd = "Game_End";
    static constexpr const char* ParameterGameLevel = "Game_Level";
    static constexpr const char* EventPurchaseStart = "Purchase_Start";
    static constexpr const char* EventPurchaseComplete = "Purchase_Complete";
    static constexpr const char* EventPurchaseFail = "Purchase_Fail";
    static constexpr const char* ParameterPurchaseProductId = "Purchase_ProductId";
    // Used by PurchaseFail alone, after the product id.
    static constexpr const char* ParameterPurchaseFailReason = "PurchaseFail_Reason";

    void DebugOut(const std::string& message);
};

}  // namespace Adapters::FirebaseAnalytics
