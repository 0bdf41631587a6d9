#include "testing/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine::testing {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    return addr;
}

int boundPort(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

std::string LocalHttpServer::Request::header(const std::string& name) const {
    const std::string key = "\r\n" + name + ": ";
    std::size_t at = raw.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    return raw.substr(at, raw.find("\r\n", at) - at);
}

LocalHttpServer::LocalHttpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return;
    int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr = loopback(0);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 16) != 0) {
        close(listener_);
        listener_ = -1;
        return;
    }
    port_ = boundPort(listener_);
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::route(const std::string& path, Answer answer) {
    route(path, [answer = std::move(answer)](const Request&) { return answer; });
}

void LocalHttpServer::route(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(handler);
}

void LocalHttpServer::otherwise(Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    otherwise_ = std::move(answer);
}

std::string LocalHttpServer::lastRequest() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastRequest_;
}

void LocalHttpServer::serve() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        handle(client);
        close(client);
    }
}

void LocalHttpServer::handle(int client) {
    Request request;
    char buffer[4096];
    while (request.raw.find("\r\n\r\n") == std::string::npos && request.raw.size() < 65536) {
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) return;
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        request.raw.append(buffer, static_cast<std::size_t>(got));
    }
    ++requests_;
    // "GET /path HTTP/1.1"
    const std::size_t start = request.raw.find(' ');
    const std::size_t end = request.raw.find(' ', start + 1);
    if (start != std::string::npos) request.path = request.raw.substr(start + 1, end - start - 1);

    Handler handler;
    Answer answer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lastRequest_ = request.raw;
        auto it = routes_.find(request.path);
        if (it != routes_.end())
            handler = it->second;
        else
            answer = otherwise_;
    }
    // Outside the lock: a slow handler must not hold up the test's own calls.
    if (handler) answer = handler(request);

    const std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) +
                              "\r\nContent-Type: text/plain\r\nContent-Length: " +
                              std::to_string(answer.body.size()) + "\r\nConnection: close\r\n" +
                              answer.extraHeaders + "\r\n" + answer.body;
    std::size_t sent = 0;
    while (sent < reply.size()) {
        const ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

int closedLocalPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in addr = loopback(0);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    const int port = boundPort(fd);
    close(fd);
    return port;
}

}  // namespace engine::testing
