#pragma once
// Platform services: opening URLs (never through a shell) and calls into the
// host activity's static methods.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const std::string& url) = 0;
};

// What a browser may be handed for a link the game asks to open: web links
// as they are, a store link "market://details?id=X" as the store's web page,
// "" for any other scheme or a link with spaces or control characters.
std::string browsableUrl(const std::string& url);

// Both live in the engine context: without one, every call but reset()
// logs one line and aborts.
class Platform {
public:
    // false when no opener is installed or it failed.
    static bool openURL(const std::string& url);
    static void setUrlOpener(std::unique_ptr<UrlOpener> opener);
    static const std::vector<std::string>& openedUrls();  // every URL asked for
    static void reset();
};

// A host method found by the lookup; the arguments are the UTF-8 strings the
// signature takes (none for "()V", one for "(Ljava/lang/String;)V").
using HostMethod = std::function<void(const std::vector<std::string>& args)>;

// A backend of the host-method lookup (in-process registry, JNI).
class HostBackend {
public:
    virtual ~HostBackend() = default;
    virtual std::optional<HostMethod> findStaticMethod(const std::string& classPath,
                                                       const std::string& method,
                                                       const std::string& signature) = 0;
};

// One call that reached a host method, for tests.
struct HostCallRecord {
    std::string classPath, method, signature;
    std::vector<std::string> args;
    bool operator==(const HostCallRecord&) const = default;
};

class Host {
public:
    // Looks the method up in the installed backend; logs one line and
    // returns nothing when it is missing.
    static std::optional<HostMethod> findStaticMethod(const std::string& classPath, const std::string& method,
                                                      const std::string& signature);
    static void setBackend(std::unique_ptr<HostBackend> backend);
    static HostBackend* getBackend();
    static void reset();
};

// The in-process backend: methods registered by name. Every call is recorded.
class HostRegistry : public HostBackend {
public:
    void registerMethod(const std::string& classPath, const std::string& method, const std::string& signature,
                        HostMethod fn);
    std::optional<HostMethod> findStaticMethod(const std::string& classPath, const std::string& method,
                                               const std::string& signature) override;
    const std::vector<HostCallRecord>& calls() const { return *calls_; }
    void clearCalls() { calls_->clear(); }

private:
    struct Entry { std::string classPath, method, signature; HostMethod fn; };
    std::vector<Entry> entries_;
    std::shared_ptr<std::vector<HostCallRecord>> calls_ = std::make_shared<std::vector<HostCallRecord>>();
};

}  // namespace engine
