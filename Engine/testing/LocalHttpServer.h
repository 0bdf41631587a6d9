#pragma once
// engine::testing::LocalHttpServer: a tiny HTTP/1.1 server on 127.0.0.1 with
// an ephemeral port, for tests of code that fetches over HTTP. One thread, one
// connection at a time, "Connection: close" on every answer.
//
//   LocalHttpServer server;
//   server.route("/hello", {200, "hi", ""});
//   server.route("/echo", [](const auto& r) { return LocalHttpServer::Answer{200, r.header("Cookie"), ""}; });
//   requester.get(server.url("/hello"), ...);
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace engine::testing {

class LocalHttpServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string extraHeaders;  // each line ending in \r\n
    };
    struct Request {
        std::string path;
        std::string raw;  // request line and headers
        // The value of the first header called `name` (case as sent), or "".
        std::string header(const std::string& name) const;
    };
    // Runs on the server thread; may block to play a slow server.
    using Handler = std::function<Answer(const Request&)>;

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool ok() const { return listener_ >= 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;

    void route(const std::string& path, Answer answer);
    void route(const std::string& path, Handler handler);
    // The answer for a path without a route (default 404 "not found").
    void otherwise(Answer answer);

    int requestCount() const { return requests_; }
    std::string lastRequest();

private:
    void serve();
    void handle(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::map<std::string, Handler> routes_;
    Answer otherwise_{404, "not found", ""};
    std::string lastRequest_;
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed).
int closedLocalPort();

}  // namespace engine::testing
