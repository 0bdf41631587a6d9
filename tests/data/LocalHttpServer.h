/*
 * Answers HTTP requests on the loopback interface from a background thread, so that a test can
 * fetch over a real socket. The constructor opens the listener and starts the thread; the test
 * then fills a path table with route() and builds addresses with url(). For each connection the
 * thread reads a request head, looks its path up in the table and sends the answer found there, or
 * a 404. The table and the last request are shared under one mutex; the counter and the stop flag
 * are atomic. Check ok() first: without a listener the port stays 0.
 */
#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the URL source: one thread, one
// request per connection, fixed answers per path.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace datatest {

class LocalHttpServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string extraHeaders;  // each line ending in \r\n
    };

    LocalHttpServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname() below reads back which one it
        // was.
        addr.sin_port = 0;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 16) != 0) {
            close(listener_);
            listener_ = -1;
            return;
        }
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    ~LocalHttpServer() {
        stop_ = true;
        // Joined before the listener is closed, so serve() never polls a closed descriptor. An
        // idle thread sees stop_ within one 50 ms poll; one waiting for a silent client needs up
        // to 2 s.
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) close(listener_);
    }

    bool ok() const { return listener_ >= 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void route(const std::string& path, Answer answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(answer);
    }
    int requestCount() const { return requests_; }
    std::string lastRequest() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastRequest_;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            handle(client);
            close(client);
        }
    }

    void handle(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd p{client, POLLIN, 0};
            // A client silent for 2 s is dropped without an answer and is not counted.
            if (poll(&p, 1, 2000) <= 0) return;
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        ++requests_;
        // "GET /path HTTP/1.1"
        const std::size_t start = request.find(' ');
        const std::size_t end = request.find(' ', start + 1);
        // For "GET /a HTTP/1.1" start is 3 and end is 6, so two characters from position 4 give
        // "/a".
        const std::string path = start == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
        Answer answer{404, "not found", ""};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Counted and kept before the reply goes out: a client that has its answer finds both
            // up to date.
            lastRequest_ = request;
            auto it = routes_.find(path);
            if (it != routes_.end()) answer = it->second;
        }
        std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nContent-Type: text/plain\r\n" +
                            "Content-Length: " + std::to_string(answer.body.size()) +
                            "\r\nConnection: close\r\n" + answer.extraHeaders + "\r\n" + answer.body;
        std::size_t sent = 0;
        while (sent < reply.size()) {
            // send() may take only a part, hence the loop. MSG_NOSIGNAL makes a closed peer an
            // error here instead of a SIGPIPE that would end the test process.
            const ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::map<std::string, Answer> routes_;
    std::string lastRequest_;
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed).
inline int closedLocalPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

}  // namespace datatest
