/*
 * Forwards the play screens' advertising and logging requests to static methods of the host
 * activity through NativeHelper, by name and with either no argument or one string.
 */
#include "Services/LevelToRootHelper.h"

#include "Services/NativeHelper.h"

void LevelToRootHelper::showIntertitial() {
    NativeHelper::callStaticVoidMethod("showIntertitialAds", NativeHelper::kNoArgs, {});
}
void LevelToRootHelper::loadIntertitialBanner() {
    NativeHelper::callStaticVoidMethod("preloadIntertitialAds", NativeHelper::kNoArgs, {});
}
void LevelToRootHelper::showMopub() { NativeHelper::callStaticVoidMethod("displayMopub", NativeHelper::kNoArgs, {}); }
void LevelToRootHelper::hideMopub() { NativeHelper::callStaticVoidMethod("hideMopub", NativeHelper::kNoArgs, {}); }
void LevelToRootHelper::logScreen(const std::string& name) {
    NativeHelper::callStaticVoidMethod("logScreen", NativeHelper::kStringArg, {name});
}
// The caller supplies the host method's name here, so it must name one that takes a single string.
void LevelToRootHelper::logEvent(const std::string& method, const std::string& text) {
    NativeHelper::callStaticVoidMethod(method, NativeHelper::kStringArg, {text});
}
