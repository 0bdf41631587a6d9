// Text metrics, sound, links and the host activity's methods in the browser.
#include <emscripten.h>

#include "WebHost.h"
#include "base/Log.h"
#include "services/Files.h"

namespace engine::web {

bool WebFontMetrics::measure(const std::string& fontFile, int fontSize, const std::string& text, Size& out) {
    int size[2] = {0, 0};
    if (!EM_ASM_INT({ return Module.quenboWeb.measure($0, $1, $2, $3); }, fontFile.c_str(), fontSize,
                    text.c_str(), size))
        return false;
    out = Size(static_cast<float>(size[0]), static_cast<float>(size[1]));
    return true;
}

namespace {

// "" (logged once per name) when the file is not among the resources.
std::string soundPath(const std::string& file) {
    std::string path = Files::getInstance()->fullPathForFilename(file);
    if (path.empty()) Log::writef("Cannot load sound %s: no such file", file.c_str());
    return path;
}

}  // namespace

WebAudioDevice::WebAudioDevice() = default;

void WebAudioDevice::preloadEffect(const std::string& file) {
    const std::string path = soundPath(file);
    if (!path.empty()) EM_ASM({ Module.quenboWeb.preloadSound($0); }, path.c_str());
}

unsigned WebAudioDevice::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const std::string path = soundPath(file);
    if (path.empty()) return 0;
    return static_cast<unsigned>(EM_ASM_INT({ return Module.quenboWeb.playSound($0, $1, $2, $3, $4); },
                                            path.c_str(), loop ? 1 : 0, pitch, pan, gain));
}

void WebAudioDevice::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string path = soundPath(file);
    if (!path.empty()) EM_ASM({ Module.quenboWeb.playMusic($0, $1); }, path.c_str(), loop ? 1 : 0);
}

void WebAudioDevice::stopBackgroundMusic(bool) {
    EM_ASM({ Module.quenboWeb.stopMusic(); });
}

namespace {

std::string firstArg(const std::vector<std::string>& args) { return args.empty() ? std::string() : args[0]; }

}  // namespace

bool WebUrlOpener::open(const std::string& url) {
    const std::string target = browsableUrl(url);
    if (target.empty()) {
        Log::writef("Not opening %s: only web and store links are opened", url.c_str());
        return false;
    }
    EM_ASM({ Module.quenboWeb.openUrl($0); }, target.c_str());
    Log::writef("Opened %s in a new tab", target.c_str());
    return true;
}

void WebClipboard::copyText(const std::string& text, std::function<void(CopyResult)> done) {
    const int id = next_++;
    copies_[id] = std::move(done);
    EM_ASM({ Module.quenboWeb.copyText($0, $1); }, id, text.c_str());
}

void WebClipboard::pasteText(std::function<void(std::optional<std::string>)> done) {
    const int id = next_++;
    pastes_[id] = std::move(done);
    EM_ASM({ Module.quenboWeb.pasteText($0); }, id);
}

void WebClipboard::copied(int id, int result) {
    auto it = copies_.find(id);
    if (it == copies_.end()) return;
    auto done = std::move(it->second);
    copies_.erase(it);
    done(result == 2 ? CopyResult::shared : result == 1 ? CopyResult::copied : CopyResult::failed);
}

char* WebClipboard::pasteBuffer(int bytes) {
    buffer_.assign(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    return buffer_.data();
}

void WebClipboard::pasted(int id, bool ok, int bytes) {
    auto it = pastes_.find(id);
    if (it == pastes_.end()) return;
    auto done = std::move(it->second);
    pastes_.erase(it);
    if (!ok) {
        done(std::nullopt);
        return;
    }
    buffer_.resize(static_cast<std::size_t>(bytes > 0 ? bytes : 0));
    done(std::move(buffer_));
    buffer_.clear();
}

void registerWebHostMethods(HostRegistry& registry, const std::string& classPath) {
    constexpr const char* kNoArgs = "()V";
    constexpr const char* kStringArg = "(Ljava/lang/String;)V";
    for (const char* method : {"shareUniversal", "shareUrl"}) {
        std::string name = method;
        registry.registerMethod(classPath, name, kStringArg, [name](const std::vector<std::string>& args) {
            const std::string text = firstArg(args);
            Log::writef("Host %s: %s", name.c_str(), text.c_str());
            EM_ASM({ Module.quenboWeb.share($0); }, text.c_str());
        });
    }
    for (const char* method : {"initGameServices", "initGameServicesDirectly", "showIntertitialBanner",
                               "showIntertitialAds", "displayMopub", "hideMopub", "preloadIntertitialAds"}) {
        std::string name = method;
        registry.registerMethod(classPath, name, kNoArgs, [name](const std::vector<std::string>&) {
            Log::writef("Host %s", name.c_str());
        });
    }
    registry.registerMethod(classPath, "logScreen", kStringArg, [](const std::vector<std::string>& args) {
        Log::writef("Host logScreen: %s", firstArg(args).c_str());
    });
}

}  // namespace engine::web

using engine::web::WebClipboard;

namespace {

WebClipboard* webClipboard() { return dynamic_cast<WebClipboard*>(engine::Clipboard::getBackend()); }

}  // namespace

// The page's answers to copyText and pasteText. A pasted text is written by
// the page into the buffer it asked for, then announced with its length.
extern "C" {

EMSCRIPTEN_KEEPALIVE void quenbo_web_clipboard_copied(int id, int result) {
    if (WebClipboard* clipboard = webClipboard()) clipboard->copied(id, result);
}

EMSCRIPTEN_KEEPALIVE char* quenbo_web_clipboard_buffer(int bytes) {
    WebClipboard* clipboard = webClipboard();
    return clipboard ? clipboard->pasteBuffer(bytes) : nullptr;
}

EMSCRIPTEN_KEEPALIVE void quenbo_web_clipboard_pasted(int id, int ok, int bytes) {
    if (WebClipboard* clipboard = webClipboard()) clipboard->pasted(id, ok != 0, bytes);
}

}  // extern "C"
