#pragma once
// The browser host: a WebGL 2 canvas, pointer and key events, Web Audio, the
// settings kept in local storage, and the frame loop on the browser's
// animation frames. No Emscripten types.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "render/Renderer.h"
#include "services/Audio.h"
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

// The host activity's methods: share to the share sheet or the clipboard,
// advertising and analytics as a console line.
void registerWebHostMethods(HostRegistry& registry, const std::string& classPath);

std::unique_ptr<Renderer> createWebRenderer(Size frame);

}  // namespace engine::web
