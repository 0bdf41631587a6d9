#include "SdlDesktopHost.h"

#include <SDL.h>

#include "base/Log.h"

namespace engine::sdl {

namespace {

constexpr const char* kNoArgs = "()V";
constexpr const char* kStringArg = "(Ljava/lang/String;)V";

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

bool DesktopUrlOpener::open(const std::string& url) {
    const std::string target = browsableUrl(url);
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

void SdlClipboard::copyText(const std::string& text, std::function<void(CopyResult)> done) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::writef("Clipboard: cannot copy (%s)", SDL_GetError());
        done(CopyResult::failed);
        return;
    }
    done(CopyResult::copied);
}

void SdlClipboard::pasteText(std::function<void(std::optional<std::string>)> done) {
    // SDL answers "" both for an empty clipboard and for a failure; only
    // the error tells them apart.
    SDL_ClearError();
    char* text = SDL_GetClipboardText();
    const std::string got = text ? text : "";
    SDL_free(text);
    const char* error = SDL_GetError();
    if (got.empty() && error && *error) {
        Log::writef("Clipboard: cannot paste (%s)", error);
        done(std::nullopt);
        return;
    }
    done(got);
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
