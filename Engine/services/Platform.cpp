/*
 * Carries URLs and named method calls from the engine to the opener and backend installed in the
 * context. openURL records each request before trying it, and Host::findStaticMethod asks the
 * backend for a callable. HostRegistry keeps such callables in a table and wraps each one it hands
 * out so that its calls are recorded.
 */
#include "services/Platform.h"

#include "base/Context.h"
#include "base/Log.h"

namespace engine {

namespace {
// rfind from position 0 can match only at the start, so the rest of the string is not searched.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

std::string browsableUrl(const std::string& url) {
    // Unsigned, so bytes of 0x80 and up are not negative and pass the check; spaces, control
    // characters and DEL refuse the whole URL.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return "";
    }
    static const std::string store = "market://details?id=";
    if (startsWith(url, store.c_str())) {
        const std::string id = url.substr(store.size());
        return id.empty() ? "" : "https://play.google.com/store/apps/details?id=" + id;
    }
    if (startsWith(url, "https://") || startsWith(url, "http://")) return url;
    return "";
}

bool Platform::openURL(const std::string& url) {
    Context& context = Context::require("Platform");
    // Recorded before any check, so openedUrls also lists empty URLs and those that could not be
    // opened.
    context.openedUrls().push_back(url);
    UrlOpener* opener = context.urlOpener();
    if (url.empty()) {
        Log::write("Platform: not opening an empty URL");
        return false;
    }
    if (!opener) {
        Log::writef("Platform: no URL opener installed, not opening %s", url.c_str());
        return false;
    }
    if (!opener->open(url)) {
        Log::writef("Platform: could not open %s", url.c_str());
        return false;
    }
    return true;
}

void Platform::setUrlOpener(std::unique_ptr<UrlOpener> opener) {
    Context::require("Platform").setUrlOpener(std::move(opener));
}

const std::vector<std::string>& Platform::openedUrls() { return Context::require("Platform").openedUrls(); }

void Platform::reset() {
    if (Context* context = Context::current()) {
        context->setUrlOpener(nullptr);
        context->openedUrls().clear();
    }
}

std::optional<HostMethod> Host::findStaticMethod(const std::string& classPath, const std::string& method,
                                                 const std::string& signature) {
    std::optional<HostMethod> found;
    if (HostBackend* backend = Context::require("Host").hostBackend())
        found = backend->findStaticMethod(classPath, method, signature);
    // A missing backend and an unknown method end the same way: one log line and an empty result.
    if (!found) {
        Log::writef("Host: no method %s.%s %s", classPath.c_str(), method.c_str(), signature.c_str());
    }
    return found;
}

void Host::setBackend(std::unique_ptr<HostBackend> backend) {
    Context::require("Host").setHostBackend(std::move(backend));
}

HostBackend* Host::getBackend() { return Context::require("Host").hostBackend(); }

void Host::reset() {
    if (Context* context = Context::current()) context->setHostBackend(nullptr);
}

void HostRegistry::registerMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature, HostMethod fn) {
    // Class path, method and signature together are the key. Registering the same three again
    // replaces the function, but callables already handed out keep their copy of the old one.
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
            // The call is recorded before fn runs, and also when fn is empty, so a method can be
            // registered just to log its calls.
            calls->push_back({classPath, method, signature, args});
            if (fn) fn(args);
        });
    }
    return std::nullopt;
}

}  // namespace engine
