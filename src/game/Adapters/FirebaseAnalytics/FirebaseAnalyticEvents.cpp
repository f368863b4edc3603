/*
 * Turns game and purchase events into one line of text each and writes it to the engine log. Each
 * public method picks its event and parameter names from the class constants, has a local helper
 * build the text, and passes the result to DebugOut, which adds the shared prefix and colour. No
 * state is kept between calls, so the events may come in any order.
 */
#include "Adapters/FirebaseAnalytics/FirebaseAnalyticEvents.h"

#include "engine/Debug.h"

namespace Adapters::FirebaseAnalytics {

namespace {

std::string LevelEvent(const char* event, const char* parameter, std::int32_t level) {
    // The first literal is wrapped in std::string because two plain C strings cannot be joined
    // with +. Game_Start at level 3 gives "Event [Game_Start] Parameter Game_Level=[3]".
    return std::string("Event [") + event + "] Parameter " + parameter + "=[" +
           std::to_string(level) + "]";
}

std::string ProductEvent(const char* event, const char* parameter, const std::string& product) {
    return std::string("Event [") + event + "] Parameter " + parameter + "=[" + product + "]";
}

}  // namespace

void FirebaseAnalyticEvents::GameStart(std::int32_t level) {
    DebugOut(LevelEvent(EventGameStart, ParameterGameLevel, level));
}

void FirebaseAnalyticEvents::GameEnd(std::int32_t level) {
    DebugOut(LevelEvent(EventGameEnd, ParameterGameLevel, level));
}

void FirebaseAnalyticEvents::PurchaseStart(const std::string& storeProductID) {
    DebugOut(ProductEvent(EventPurchaseStart, ParameterPurchaseProductId, storeProductID));
}

void FirebaseAnalyticEvents::PurchaseComplete(const std::string& storeProductID) {
    DebugOut(ProductEvent(EventPurchaseComplete, ParameterPurchaseProductId, storeProductID));
}

void FirebaseAnalyticEvents::PurchaseFail(const std::string& storeProductID,
                                          const std::string& storeReason) {
    // The reason is appended as a second parameter, since ProductEvent formats just one.
    DebugOut(ProductEvent(EventPurchaseFail, ParameterPurchaseProductId, storeProductID) +
             " Parameter " + ParameterPurchaseFailReason + "=[" + storeReason + "]");
}

void FirebaseAnalyticEvents::DebugOut(const std::string& message) {
    engine::Debug::Log("<color=orange>FirebaseAnalyticEvents." + message + "</color>");
}

}  // namespace Adapters::FirebaseAnalytics
