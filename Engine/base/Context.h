#pragma once
// The engine context: the services of one running engine. The host (or the
// test Harness) creates it before anything else and destroys it last; one
// lives at a time. Director::getInstance(), Settings::getInstance(),
// Files::getInstance() and the other service getters return the current
// context's service and never create one: with no context they log one line
// naming the service and abort. What stays process-wide is listed, with its
// reason, in base/Globals.h.
//
// The header only names the services, so every layer can reach the context
// without including the layers above it; Context.cpp owns them all because
// it decides the order they are torn down in:
//   0. the worker pool (it tells HTTP transfers in hand to stop and waits
//      for every job in hand), then the HTTP transport;
//   1. the Director's scenes, actions, timers and listeners (a screen that
//      leaves the stage may still reach the game's services);
//   2. the game's objects (install<T>), newest first, while the Director
//      still answers;
//   3. the Director itself and the renderer; then the autorelease pool is
//      drained;
//   4. the texture cache, the label metrics and font mapping;
//   5. the audio device, the host backend, the URL opener;
//   6. the settings store, Files.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Ref.h"

namespace engine {

class AudioDevice;
class Background;
class Director;
class Files;
class FontMetrics;
class HostBackend;
class HttpTransport;
class Settings;
class Texture;
class UrlOpener;

class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The live context; nullptr when there is none.
    static Context* current();
    // The live context. With none, logs "<service>: no engine context" and
    // aborts: a use after the host or Harness is gone is a bug, and carrying
    // on would reach services nobody installed (a player's real store).
    static Context& require(const char* service);
    // Logs "<service>: <problem>" and aborts.
    [[noreturn]] static void fail(const char* service, const char* problem);

    Director& director() { return *director_; }
    // nullptr while the context tears its Director down for good.
    Director* directorIfAny() const { return director_.get(); }
    // Tears the Director down (scenes, actions, timers, listeners) and puts a
    // fresh one in its place.
    void resetDirector();

    // The store, or nullptr until a host or test opens one.
    Settings* settings() const { return settings_.get(); }
    void setSettings(std::unique_ptr<Settings> store);

    // Jobs run off the main thread (services/Background.h).
    Background& background() {
        if (!background_) fail("Background", "the engine context is being torn down");
        return *background_;
    }

    Files& files() { return *files_; }
    void resetFiles();

    // Always a device: a NullAudioDevice until a host installs its own.
    AudioDevice& audioDevice() { return *audio_; }
    void setAudioDevice(std::unique_ptr<AudioDevice> device);

    HostBackend* hostBackend() const { return hostBackend_.get(); }
    void setHostBackend(std::unique_ptr<HostBackend> backend);
    UrlOpener* urlOpener() const { return urlOpener_.get(); }
    void setUrlOpener(std::unique_ptr<UrlOpener> opener);
    std::vector<std::string>& openedUrls() { return openedUrls_; }

    // Loaded pictures by resolved path.
    std::unordered_map<std::string, RefPtr<Texture>>& textures() { return textures_; }
    void clearTextures();

    // Owned by the host; nullptr when labels are not measured.
    FontMetrics* fontMetrics() const { return fontMetrics_; }
    void setFontMetrics(FontMetrics* metrics) { fontMetrics_ = metrics; }
    std::map<std::string, std::string>& systemFonts() { return systemFonts_; }
    // A font file that cannot be used -> the file drawn in its place.
    std::map<std::string, std::string>& fontReplacements() { return fontReplacements_; }
    // Font files a label found unusable, so each is logged once.
    std::set<std::string>& fontsReported() { return fontsReported_; }
    // The system font names, replacements and reports back to their start.
    void resetSystemFonts();

    // The largest picture loaded, in pixels; 0 for no limit.
    int maxPictureWidth() const { return maxPictureWidth_; }
    int maxPictureHeight() const { return maxPictureHeight_; }
    void setMaxPictureSize(int width, int height) {
        maxPictureWidth_ = width;
        maxPictureHeight_ = height;
    }

    // Where the settings store lives when no file is named: the host's
    // per-user data folder ("" for the working folder), or a whole path that
    // wins over it (Settings::defaultPath).
    const std::string& dataFolder() const { return dataFolder_; }
    void setDataFolder(std::string folder) { dataFolder_ = std::move(folder); }
    const std::string& settingsPath() const { return settingsPath_; }
    void setSettingsPath(std::string path) { settingsPath_ = std::move(path); }

    // The HTTP transport the host installed; nullptr for none. Shared: a
    // request in flight keeps the one it started with.
    const std::shared_ptr<HttpTransport>& httpTransport() const { return httpTransport_; }
    void setHttpTransport(std::shared_ptr<HttpTransport> transport);
    // Whether the missing transport was logged yet (once per transport).
    bool& httpMissingTold() { return httpMissingTold_; }

    // The game's own services, one per type. The host (or a test) installs
    // each at start-up; nothing is made on first use. Installing a second of
    // a type destroys the first. They go with the context, newest first,
    // before any engine service.
    template <class T>
    void install(std::shared_ptr<T> object) {
        keepShared(typeid(T), std::move(object));
    }
    // The installed object of type T, or nullptr.
    template <class T>
    std::shared_ptr<T> find() const {
        return std::static_pointer_cast<T>(findShared(typeid(T)));
    }
    // The installed object of type T. With none, logs "<service>: not
    // installed in the engine context" and aborts, as the engine's getters do.
    template <class T>
    std::shared_ptr<T> installed(const char* service) const {
        auto found = find<T>();
        if (!found) fail(service, "not installed in the engine context");
        return found;
    }
    // The live context's object of type T, for the game's getInstance()
    // accessors: aborts with one line naming the service when there is no
    // context or nothing installed.
    template <class T>
    static std::shared_ptr<T> service(const char* name) {
        return require(name).installed<T>(name);
    }
    // Destroys the installed object of type T, if any.
    template <class T>
    void uninstall() {
        dropShared(typeid(T));
    }

private:
    std::shared_ptr<void> findShared(std::type_index type) const;
    void keepShared(std::type_index type, std::shared_ptr<void> object);
    void dropShared(std::type_index type);
    void dropAllShared();

    std::unique_ptr<Background> background_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> shared_;  // in order of creation
    std::unique_ptr<Director> director_;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    FontMetrics* fontMetrics_ = nullptr;
    std::map<std::string, std::string> systemFonts_;
    std::map<std::string, std::string> fontReplacements_;
    std::set<std::string> fontsReported_;
    int maxPictureWidth_ = 0, maxPictureHeight_ = 0;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<HostBackend> hostBackend_;
    std::unique_ptr<UrlOpener> urlOpener_;
    std::vector<std::string> openedUrls_;
    std::string dataFolder_, settingsPath_;
    std::shared_ptr<HttpTransport> httpTransport_;
    bool httpMissingTold_ = false;
};

}  // namespace engine
