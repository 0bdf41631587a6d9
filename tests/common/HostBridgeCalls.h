#pragma once
// Every function of the game's host bridge, called once, with the host call
// it must make ("method" or "method:text"). The in-process and the JNI tests
// walk the same list, so both hosts are held to one mapping.
#include <functional>
#include <string>
#include <vector>

#include "Services/LevelToRootHelper.h"
#include "Services/NativeHelper.h"

namespace bridgetest {

struct BridgeCall {
    std::function<void()> call;
    std::string hostCall;
};

inline std::vector<BridgeCall> everyBridgeCall() {
    return {
        {[] { NativeHelper::shareUniversal("I solved level 3-7!"); }, "shareUniversal:I solved level 3-7!"},
        {[] { NativeHelper::shareUrl("https://example.org/quenbo"); }, "shareUrl:https://example.org/quenbo"},
        {[] { NativeHelper::initGameServices(); }, "initGameServices"},
        {[] { NativeHelper::initGameServicesDirectly(); }, "initGameServicesDirectly"},
        {[] { NativeHelper::showIntertitial(); }, "showIntertitialBanner"},
        {[] { NativeHelper::showMopub(); }, "displayMopub"},
        {[] { NativeHelper::hideMopub(); }, "hideMopub"},
        {[] { NativeHelper::loadIntertitialBanner(); }, "preloadIntertitialAds"},
        {[] { NativeHelper::logEvent("trackShare", "menu"); }, "trackShare:menu"},
        {[] { NativeHelper::logScreen("MainMenu"); }, "logScreen:MainMenu"},
        {[] { LevelToRootHelper::showIntertitial(); }, "showIntertitialAds"},
        {[] { LevelToRootHelper::loadIntertitialBanner(); }, "preloadIntertitialAds"},
        {[] { LevelToRootHelper::showMopub(); }, "displayMopub"},
        {[] { LevelToRootHelper::hideMopub(); }, "hideMopub"},
        {[] { LevelToRootHelper::logScreen("Level 1-2"); }, "logScreen:Level 1-2"},
        {[] { LevelToRootHelper::logEvent("trackLevelWon", "12"); }, "trackLevelWon:12"},
    };
}

}  // namespace bridgetest
