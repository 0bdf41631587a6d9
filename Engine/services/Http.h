#pragma once
// HTTP GET with cookies on, on a worker thread. A request is a job of the
// background pool's Network lane and its answer comes back through the same
// delivery as every background answer: on the main thread in a later frame.
// Destroying the requester before the answer arrives is safe: the answer is
// dropped. The transport is the host's (libcurl on desktop); with none
// installed every request fails, delivered the same way.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "services/Background.h"

namespace engine {

struct HttpResponse {
    bool succeeded = false;  // transport ok and status 2xx
    long status = 0;
    std::string body;
    std::string error;
};

// Moves the bytes. get() runs on a worker thread, several at once; `abort`
// turns true when the pool shuts down.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // A blocking GET with cookies on; `abort` set means stop early.
    virtual HttpResponse get(const std::string& url, const std::atomic<bool>& abort) = 0;
    virtual void clearCookies() = 0;
};

class Http {
public:
    // The engine context's transport (the host installs it; it goes with
    // the context). Requests already started keep the one they started with.
    static void setTransport(std::unique_ptr<HttpTransport> transport);
    static HttpTransport* getTransport();  // nullptr when none is installed
};

class HttpRequester {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    HttpRequester();
    ~HttpRequester();
    HttpRequester(const HttpRequester&) = delete;
    HttpRequester& operator=(const HttpRequester&) = delete;
    void get(const std::string& url, Callback callback);
    // Cookies are shared by every requester of the process (one jar).
    static void clearCookies();
    // Waits until every request handed over so far has run (its answer is
    // still delivered in a later frame); for tests.
    static void joinAll();

private:
    BackgroundRequester requester_;
};

}  // namespace engine
