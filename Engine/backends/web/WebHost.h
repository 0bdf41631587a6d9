#pragma once
// The browser host: a WebGL 2 canvas, pointer and key events, Web Audio, the
// settings kept in local storage, and the frame loop on the browser's
// animation frames. No Emscripten types.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "render/Renderer.h"
#include "services/Audio.h"
#include "services/Clipboard.h"
#include "services/Platform.h"

namespace engine::web {

class WebHost {
public:
    // Sizes the canvas to the window's portrait box at the device pixel
    // ratio and opens its WebGL 2 context. nullptr (logged) without WebGL 2.
    static std::unique_ptr<WebHost> create();
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    Size frameSize() const { return frame_; }

    // Surface, renderer and the Web Audio device.
    void installServices();
    // Loads every font in `root`/fonts, then calls `ready` (from a later
    // browser task). Pictures are decoded when first drawn.
    void prepareAssets(const std::string& root, std::function<void()> ready);
    // Runs the Director on the browser's animation frames, drawing only
    // frames that changed; returns at once (the browser owns the loop).
    void run();

    // The store at `path` lives in the page's local storage: its text is put
    // there before the store opens, and every save goes back.
    static void bindSettings(const std::string& path);

private:
    WebHost() = default;
    Size frame_;
};

// Measures text with the browser's fonts (loaded by prepareAssets).
class WebFontMetrics : public FontMetrics {
public:
    bool measure(const std::string& fontFile, int fontSize, const std::string& text, Size& out) override;
};

// Web Audio, playing the same Ogg files; silent until the first gesture.
class WebAudioDevice : public AudioDevice {
public:
    WebAudioDevice();
    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
};

// Opens web links (and store links as their web page) in a new tab.
class WebUrlOpener : public UrlOpener {
public:
    bool open(const std::string& url) override;
};

// The browser's clipboard. Copying offers the share sheet where the browser
// has one (phones), and the clipboard when it has none or the sheet was
// closed; pasting reads the clipboard, or asks for the text in a prompt when
// the browser will not hand it over. The browser answers through promises:
// each call waits under a number until the page calls back.
class WebClipboard : public ClipboardBackend {
public:
    void copyText(const std::string& text, std::function<void(CopyResult)> done) override;
    void pasteText(std::function<void(std::optional<std::string>)> done) override;

    // The page's answers (WebServices.cpp's exported functions).
    void copied(int id, int result);
    char* pasteBuffer(int bytes);
    void pasted(int id, bool ok, int bytes);

private:
    int next_ = 1;
    std::map<int, std::function<void(CopyResult)>> copies_;
    std::map<int, std::function<void(std::optional<std::string>)>> pastes_;
    std::string buffer_;
};

// The host activity's methods: share to the share sheet or the clipboard,
// advertising and analytics as a console line.
void registerWebHostMethods(HostRegistry& registry, const std::string& classPath);

std::unique_ptr<Renderer> createWebRenderer(Size frame);

}  // namespace engine::web
