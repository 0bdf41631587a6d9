#include "Services/NativeHelper.h"

#include "base/Context.h"
#include "services/Platform.h"

namespace {
std::string& installedClassPath() {
    return engine::Context::service<NativeHelper>("NativeHelper")->hostClassPath;
}
}  // namespace

const std::string& NativeHelper::getHostClassPath() { return installedClassPath(); }

void NativeHelper::setHostClassPath(const std::string& classPath) { installedClassPath() = classPath; }

void NativeHelper::callStaticVoidMethod(const std::string& method, const std::string& signature,
                                        const std::vector<std::string>& args) {
    auto fn = engine::Host::findStaticMethod(getHostClassPath(), method, signature);
    if (!fn || !*fn) return;
    (*fn)(args);
}

void NativeHelper::shareUniversal(const std::string& text) { callStaticVoidMethod("shareUniversal", kStringArg, {text}); }
void NativeHelper::shareUrl(const std::string& text) { callStaticVoidMethod("shareUrl", kStringArg, {text}); }
void NativeHelper::initGameServices() { callStaticVoidMethod("initGameServices", kNoArgs, {}); }
void NativeHelper::initGameServicesDirectly() { callStaticVoidMethod("initGameServicesDirectly", kNoArgs, {}); }
void NativeHelper::showIntertitial() { callStaticVoidMethod("showIntertitialBanner", kNoArgs, {}); }
void NativeHelper::showMopub() { callStaticVoidMethod("displayMopub", kNoArgs, {}); }
void NativeHelper::hideMopub() { callStaticVoidMethod("hideMopub", kNoArgs, {}); }
void NativeHelper::loadIntertitialBanner() { callStaticVoidMethod("preloadIntertitialAds", kNoArgs, {}); }
void NativeHelper::logEvent(const std::string& method, const std::string& text) {
    callStaticVoidMethod(method, kStringArg, {text});
}
void NativeHelper::logScreen(const std::string& name) { callStaticVoidMethod("logScreen", kStringArg, {name}); }
