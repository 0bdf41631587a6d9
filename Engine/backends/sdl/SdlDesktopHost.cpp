#include "SdlDesktopHost.h"

#include <SDL.h>

#include "base/Log.h"

namespace engine::sdl {

namespace {

constexpr const char* kNoArgs = "()V";
constexpr const char* kStringArg = "(Ljava/lang/String;)V";

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string firstArg(const std::vector<std::string>& args) { return args.empty() ? std::string() : args[0]; }

void share(const std::string& method, const std::string& text) {
    Log::writef("Host %s: %s", method.c_str(), text.c_str());
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::writef("Host %s: no clipboard (%s)", method.c_str(), SDL_GetError());
    } else {
        Log::writef("Host %s: the text is on the clipboard", method.c_str());
    }
}

}  // namespace

std::string DesktopUrlOpener::desktopUrl(const std::string& url) {
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return "";  // no spaces or control characters in a link
    }
    if (startsWith(url, "market://details?id=")) {
        const std::string id = url.substr(std::string("market://details?id=").size());
        if (id.empty()) return "";
        return "https://play.google.com/store/apps/details?id=" + id;
    }
    if (startsWith(url, "https://") || startsWith(url, "http://")) return url;
    return "";
}

bool DesktopUrlOpener::open(const std::string& url) {
    const std::string target = desktopUrl(url);
    if (target.empty()) {
        Log::writef("Not opening %s: only web and store links are opened", url.c_str());
        return false;
    }
    if (dryRun_) {
        Log::writef("Would open %s", target.c_str());
        return true;
    }
    if (SDL_OpenURL(target.c_str()) != 0) {
        Log::writef("Cannot open %s: %s", target.c_str(), SDL_GetError());
        return false;
    }
    Log::writef("Opened %s", target.c_str());
    return true;
}

void registerDesktopHostMethods(HostRegistry& registry, const std::string& classPath) {
    for (const char* method : {"shareUniversal", "shareUrl"}) {
        std::string name = method;
        registry.registerMethod(classPath, name, kStringArg,
                                [name](const std::vector<std::string>& args) { share(name, firstArg(args)); });
    }
    for (const char* method : {"initGameServices", "initGameServicesDirectly", "showIntertitialBanner",
                               "showIntertitialAds", "displayMopub", "hideMopub", "preloadIntertitialAds"}) {
        std::string name = method;
        registry.registerMethod(classPath, name, kNoArgs,
                                [name](const std::vector<std::string>&) { Log::writef("Host %s", name.c_str()); });
    }
    registry.registerMethod(classPath, "logScreen", kStringArg, [](const std::vector<std::string>& args) {
        Log::writef("Host logScreen: %s", firstArg(args).c_str());
    });
}

}  // namespace engine::sdl
