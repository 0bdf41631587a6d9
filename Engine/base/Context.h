#pragma once
// The engine context: the services of one running engine. The host (or the
// test Harness) creates it before anything else and destroys it last; one
// lives at a time. Director::getInstance(), Settings::getInstance(),
// Files::getInstance() and the other service getters return the current
// context's service and never create one: with no context they log one line
// naming the service and abort.
//
// The header only names the services, so every layer can reach the context
// without including the layers above it; Context.cpp owns them all because
// it decides the order they are torn down in:
//   0. the worker pool (it tells HTTP transfers in hand to stop and waits
//      for every job in hand);
//   1. the game's objects (shared<T>), newest first;
//   2. the Director: scenes, actions, timers, listeners, the renderer; then
//      the autorelease pool is drained;
//   3. the texture cache, the label metrics and font mapping;
//   4. the audio device, the host backend, the URL opener;
//   5. the settings store, Files.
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
    Background& background() { return *background_; }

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

    // The game's own process-wide objects, one per type: made on first use
    // inside the context, and destroyed with it (before any engine service).
    template <class T>
    std::shared_ptr<T> shared() {
        if (auto found = findShared(typeid(T))) return std::static_pointer_cast<T>(found);
        auto made = std::make_shared<T>();
        keepShared(typeid(T), made);
        return made;
    }
    // Drops the object of type T, if any: the next shared<T>() makes a new one.
    template <class T>
    void dropShared() {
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
};

}  // namespace engine
