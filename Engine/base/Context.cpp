#include "base/Context.h"

#include <algorithm>
#include <cstdlib>

#include "base/Log.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "services/Audio.h"
#include "services/Background.h"
#include "services/Files.h"
#include "services/Http.h"
#include "services/Platform.h"
#include "services/Settings.h"

namespace engine {

namespace {
Context* live = nullptr;

const std::map<std::string, std::string>& defaultSystemFonts() {
    static const std::map<std::string, std::string> fonts{{"Arial", "fonts/Arial.ttf"}};
    return fonts;
}
}  // namespace

Context* Context::current() { return live; }

Context& Context::require(const char* service) {
    if (!live) fail(service, "no engine context (used before the host or Harness made one, or after it was gone)");
    return *live;
}

void Context::fail(const char* service, const char* problem) {
    // Always on stderr, even where a test silenced the log.
    Log::setEcho(true);
    Log::writef("%s: %s", service, problem);
    std::abort();
}

Context::Context()
    : background_(std::make_unique<Background>()),
      director_(new Director()),
      systemFonts_(defaultSystemFonts()),
      files_(std::make_unique<Files>()),
      audio_(std::make_unique<NullAudioDevice>()) {
    if (live) fail("Context", "a second engine context while one is live");
    live = this;
}

Context::~Context() {
    // No job may still run while what it was asked for is torn down.
    background_.reset();
    httpTransport_.reset();
    // The Director stays reachable while it tears down: dying nodes
    // unregister their actions, timers and listeners from it. Screens that
    // leave the stage still reach the game's services, so those go after.
    director_->tearDown();
    dropAllShared();
    director_.reset();
    AutoreleasePool::getInstance().clear();
    clearTextures();
    fontMetrics_ = nullptr;
    // Devices and backends may still save or look a file up as they close.
    audio_.reset();
    hostBackend_.reset();
    urlOpener_.reset();
    openedUrls_.clear();
    settings_.reset();
    files_.reset();
    AutoreleasePool::getInstance().clear();
    live = nullptr;
}

void Context::resetDirector() {
    director_->tearDown();
    director_.reset(new Director());
    AutoreleasePool::getInstance().clear();
}

void Context::setHttpTransport(std::shared_ptr<HttpTransport> transport) {
    httpTransport_ = std::move(transport);
    httpMissingTold_ = false;
}

void Context::setSettings(std::unique_ptr<Settings> store) { settings_ = std::move(store); }

void Context::resetFiles() { files_ = std::make_unique<Files>(); }

void Context::setAudioDevice(std::unique_ptr<AudioDevice> device) {
    audio_ = device ? std::move(device) : std::make_unique<NullAudioDevice>();
}

void Context::setHostBackend(std::unique_ptr<HostBackend> backend) { hostBackend_ = std::move(backend); }

void Context::setUrlOpener(std::unique_ptr<UrlOpener> opener) { urlOpener_ = std::move(opener); }

void Context::clearTextures() {
    // Released outside the map: a texture's end must not see a half-cleared cache.
    std::unordered_map<std::string, RefPtr<Texture>> old;
    old.swap(textures_);
}

void Context::resetSystemFonts() {
    systemFonts_ = defaultSystemFonts();
    fontReplacements_.clear();
    fontsReported_.clear();
}

std::shared_ptr<void> Context::findShared(std::type_index type) const {
    for (const auto& [t, object] : shared_)
        if (t == type) return object;
    return nullptr;
}

void Context::keepShared(std::type_index type, std::shared_ptr<void> object) {
    // The one it replaces goes first, so the two never meet in the list.
    dropShared(type);
    if (object) shared_.emplace_back(type, std::move(object));
}

void Context::dropShared(std::type_index type) {
    auto it = std::find_if(shared_.begin(), shared_.end(), [&](const auto& e) { return e.first == type; });
    if (it == shared_.end()) return;
    std::shared_ptr<void> object = std::move(it->second);
    shared_.erase(it);
    object.reset();  // after the erase: its destructor may reach the context
}

void Context::dropAllShared() {
    while (!shared_.empty()) {
        std::shared_ptr<void> object = std::move(shared_.back().second);
        shared_.pop_back();
        object.reset();
    }
}

}  // namespace engine
