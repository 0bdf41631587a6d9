#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "scene/Director.h"
#include "services/Http.h"
#include "testing/Harness.h"

using engine::HttpRequester;
using engine::HttpResponse;

namespace {

// A tiny HTTP/1.1 server on 127.0.0.1 with an ephemeral port, one connection
// at a time, "Connection: close" on every answer.
//   /hello         200 "hello from the test server"
//   /set-cookie    200, sets session=s3cret
//   /echo-cookie   200, the request's Cookie header as the body
//   /slow          200 "late" after 300 ms
//   anything else  404 "nope"
class TestServer {
public:
    TestServer() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 16) != 0)
            return;
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~TestServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return requests_; }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            handle(c);
            close(c);
        }
    }
    void handle(int c) {
        std::string req;
        char buf[4096];
        while (req.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            req.append(buf, static_cast<size_t>(n));
        }
        ++requests_;
        std::string path = req.substr(4, req.find(' ', 4) - 4);
        std::string cookie;
        auto at = req.find("\r\nCookie: ");
        if (at != std::string::npos) {
            at += 10;
            cookie = req.substr(at, req.find("\r\n", at) - at);
        }
        std::string status = "200 OK", headers, body;
        if (path == "/hello") {
            body = "hello from the test server";
        } else if (path == "/set-cookie") {
            headers = "Set-Cookie: session=s3cret; Path=/\r\n";
            body = "ok";
        } else if (path == "/echo-cookie") {
            body = cookie;
        } else if (path == "/slow") {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            body = "late";
        } else {
            status = "404 Not Found";
            body = "nope";
        }
        std::string answer = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
        send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

// A port on which nobody listens.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

struct Answer {
    bool arrived = false;
    HttpResponse response;
    std::thread::id thread;
    unsigned long long frame = 0;
};

class HttpTest : public ::testing::Test {
protected:
    void TearDown() override { HttpRequester::joinAll(); }

    HttpRequester::Callback recordInto(Answer& a) {
        return [&a](const HttpResponse& r) {
            a.arrived = true;
            a.response = r;
            a.thread = std::this_thread::get_id();
            a.frame = engine::Director::getInstance()->getTotalFrames();
        };
    }
    // Runs frames until `done` or a few seconds of real time have passed.
    bool runUntil(const std::function<bool()>& done) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            harness.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    engine::testing::Harness harness;
    TestServer server;
};

TEST_F(HttpTest, TheBodyArrivesOnTheMainThreadInALaterFrame) {
    ASSERT_NE(server.port(), 0);
    HttpRequester requester;
    Answer a;
    const auto frameAtRequest = engine::Director::getInstance()->getTotalFrames();
    requester.get(server.url("/hello"), recordInto(a));
    // Even once the server has answered, nothing is delivered outside a frame.
    for (int i = 0; i < 50 && server.requests() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(a.arrived);

    ASSERT_TRUE(runUntil([&] { return a.arrived; }));
    EXPECT_TRUE(a.response.succeeded);
    EXPECT_EQ(a.response.status, 200);
    EXPECT_EQ(a.response.body, "hello from the test server");
    EXPECT_EQ(a.thread, std::this_thread::get_id());
    EXPECT_GT(a.frame, frameAtRequest);
}

TEST_F(HttpTest, SeveralRequestsOfOneRequesterAllAnswer) {
    HttpRequester requester;
    Answer a, b, c;
    requester.get(server.url("/hello"), recordInto(a));
    requester.get(server.url("/missing"), recordInto(b));
    requester.get(server.url("/slow"), recordInto(c));
    ASSERT_TRUE(runUntil([&] { return a.arrived && b.arrived && c.arrived; }));
    EXPECT_EQ(a.response.body, "hello from the test server");
    // A 404 is a failure, with its status and body.
    EXPECT_FALSE(b.response.succeeded);
    EXPECT_EQ(b.response.status, 404);
    EXPECT_EQ(b.response.body, "nope");
    EXPECT_FALSE(b.response.error.empty());
    EXPECT_EQ(c.response.body, "late");
}

TEST_F(HttpTest, ARefusedConnectionReportsFailure) {
    HttpRequester requester;
    Answer a;
    requester.get("http://127.0.0.1:" + std::to_string(closedPort()) + "/hello", recordInto(a));
    ASSERT_TRUE(runUntil([&] { return a.arrived; }));
    EXPECT_FALSE(a.response.succeeded);
    EXPECT_EQ(a.response.status, 0);
    EXPECT_FALSE(a.response.error.empty());
    EXPECT_EQ(a.thread, std::this_thread::get_id());
}

TEST_F(HttpTest, OnlyWebAddressesAreFetched) {
    HttpRequester requester;
    Answer a;
    requester.get("file:///etc/hostname", recordInto(a));
    ASSERT_TRUE(runUntil([&] { return a.arrived; }));
    EXPECT_FALSE(a.response.succeeded);
    EXPECT_EQ(a.response.body, "");
}

TEST_F(HttpTest, ACookieSetByTheServerIsSentBackByEveryRequester) {
    HttpRequester::clearCookies();
    HttpRequester first, second;
    Answer set, echoed, afterClear;
    first.get(server.url("/set-cookie"), recordInto(set));
    ASSERT_TRUE(runUntil([&] { return set.arrived; }));
    ASSERT_TRUE(set.response.succeeded);

    second.get(server.url("/echo-cookie"), recordInto(echoed));
    ASSERT_TRUE(runUntil([&] { return echoed.arrived; }));
    EXPECT_EQ(echoed.response.body, "session=s3cret");

    HttpRequester::clearCookies();
    first.get(server.url("/echo-cookie"), recordInto(afterClear));
    ASSERT_TRUE(runUntil([&] { return afterClear.arrived; }));
    EXPECT_TRUE(afterClear.response.succeeded);
    EXPECT_EQ(afterClear.response.body, "");
}

TEST_F(HttpTest, DestroyingTheRequesterFirstDropsTheAnswer) {
    auto alive = std::make_shared<int>(0);
    bool called = false;
    auto requester = std::make_unique<HttpRequester>();
    requester->get(server.url("/slow"), [&called, alive](const HttpResponse&) { called = true; });
    harness.frame();
    requester.reset();  // while the server still sleeps

    HttpRequester::joinAll();  // the worker has finished and left its answer
    harness.frames(5);
    EXPECT_FALSE(called);
    // The callback and what it captured are gone, not leaked.
    EXPECT_EQ(alive.use_count(), 1);
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(HttpTest, ARequesterMayDestroyItselfInsideItsCallback) {
    auto* requester = new HttpRequester();
    Answer a;
    bool secondCalled = false;
    requester->get(server.url("/hello"), [&, requester](const HttpResponse& r) {
        a.arrived = true;
        a.response = r;
        delete requester;
    });
    requester->get(server.url("/slow"), [&](const HttpResponse&) { secondCalled = true; });
    ASSERT_TRUE(runUntil([&] { return a.arrived; }));
    EXPECT_EQ(a.response.body, "hello from the test server");
    HttpRequester::joinAll();
    harness.frames(5);
    EXPECT_FALSE(secondCalled);
}

TEST_F(HttpTest, AResetOfTheEngineWithARequestInFlightIsSafe) {
    HttpRequester requester;
    bool called = false;
    requester.get(server.url("/slow"), [&](const HttpResponse&) { called = true; });
    engine::Director::reset();  // the frame that would have delivered it is gone
    HttpRequester::joinAll();
    harness.frames(3);
    EXPECT_FALSE(called);
}

}  // namespace
