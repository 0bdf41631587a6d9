#include "services/Platform.h"

#include "base/Log.h"

namespace engine {

namespace {
std::unique_ptr<UrlOpener> gOpener;
std::vector<std::string> gOpenedUrls;
std::unique_ptr<HostBackend> gHostBackend;
}  // namespace

bool Platform::openURL(const std::string& url) {
    gOpenedUrls.push_back(url);
    if (url.empty()) {
        Log::write("Platform: not opening an empty URL");
        return false;
    }
    if (!gOpener) {
        Log::writef("Platform: no URL opener installed, not opening %s", url.c_str());
        return false;
    }
    if (!gOpener->open(url)) {
        Log::writef("Platform: could not open %s", url.c_str());
        return false;
    }
    return true;
}

void Platform::setUrlOpener(std::unique_ptr<UrlOpener> opener) { gOpener = std::move(opener); }

const std::vector<std::string>& Platform::openedUrls() { return gOpenedUrls; }

void Platform::reset() {
    gOpener.reset();
    gOpenedUrls.clear();
}

std::optional<HostMethod> Host::findStaticMethod(const std::string& classPath, const std::string& method,
                                                 const std::string& signature) {
    std::optional<HostMethod> found;
    if (gHostBackend) found = gHostBackend->findStaticMethod(classPath, method, signature);
    if (!found) {
        Log::writef("Host: no method %s.%s %s", classPath.c_str(), method.c_str(), signature.c_str());
    }
    return found;
}

void Host::setBackend(std::unique_ptr<HostBackend> backend) { gHostBackend = std::move(backend); }

HostBackend* Host::getBackend() { return gHostBackend.get(); }

void Host::reset() { gHostBackend.reset(); }

void HostRegistry::registerMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature, HostMethod fn) {
    for (auto& e : entries_) {
        if (e.classPath == classPath && e.method == method && e.signature == signature) {
            e.fn = std::move(fn);
            return;
        }
    }
    entries_.push_back({classPath, method, signature, std::move(fn)});
}

std::optional<HostMethod> HostRegistry::findStaticMethod(const std::string& classPath, const std::string& method,
                                                         const std::string& signature) {
    for (const auto& e : entries_) {
        if (e.classPath != classPath || e.method != method || e.signature != signature) continue;
        // The record outlives the registry if a caller keeps the method.
        return HostMethod([calls = calls_, classPath, method, signature,
                           fn = e.fn](const std::vector<std::string>& args) {
            calls->push_back({classPath, method, signature, args});
            if (fn) fn(args);
        });
    }
    return std::nullopt;
}

}  // namespace engine
