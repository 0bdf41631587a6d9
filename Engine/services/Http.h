#pragma once
// HTTP GET with cookies on, on a worker thread. The answer is delivered on
// the main thread in a later frame (through the Director's task queue).
// Destroying the requester before the answer arrives is safe: the answer is
// dropped.
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpResponse {
    bool succeeded = false;  // transport ok and status 2xx
    long status = 0;
    std::string body;
    std::string error;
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
    // Waits for worker threads; for shutdown and tests.
    static void joinAll();

private:
    std::shared_ptr<struct HttpLiveToken> token_;
};

}  // namespace engine
