#include "services/Http.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "scene/Director.h"

namespace engine {

// The callbacks of a requester's open requests. Only the main thread touches
// it; workers never see the callbacks, so a callback (and whatever it
// captured) is always destroyed on the main thread.
struct HttpLiveToken {
    std::map<unsigned long long, HttpRequester::Callback> pending;
    unsigned long long nextId = 1;
};

namespace {

struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

struct Workers {
    std::mutex mutex;
    std::vector<Worker> running;
    std::atomic<bool> aborting{false};

    // At process exit: stop the transfers and wait, so no worker outlives the
    // transport's library.
    ~Workers() {
        aborting = true;
        joinAll();
    }

    void add(Worker w) {
        std::lock_guard<std::mutex> lock(mutex);
        reapLocked();
        running.push_back(std::move(w));
    }

    void reapLocked() {
        for (auto it = running.begin(); it != running.end();) {
            if (it->done->load()) {
                it->thread.join();
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }

    void joinAll() {
        std::vector<Worker> all;
        {
            std::lock_guard<std::mutex> lock(mutex);
            all.swap(running);
        }
        for (auto& w : all) w.thread.join();
    }
};

Workers& workers() {
    static Workers w;
    return w;
}

// Main thread only. Each worker holds its own reference, so a transport
// replaced mid-request lives until that request is done.
std::shared_ptr<HttpTransport> gTransport;
bool gToldNoTransport = false;

// Where a worker leaves its answer. Workers never touch the Director: the
// main thread polls this once a frame, so a Director reset while a request is
// in flight cannot race with a worker.
struct Mailbox {
    std::mutex mutex;
    std::optional<HttpResponse> response;
};

void poll(std::weak_ptr<HttpLiveToken> weak, unsigned long long id, std::shared_ptr<Mailbox> box) {
    auto token = weak.lock();
    if (!token) return;  // the requester is gone: drop the answer
    std::optional<HttpResponse> response;
    {
        std::lock_guard<std::mutex> lock(box->mutex);
        response.swap(box->response);
    }
    if (!response) {
        Director::getInstance()->runOnMainThread([weak, id, box] { poll(weak, id, box); });
        return;
    }
    auto it = token->pending.find(id);
    if (it == token->pending.end()) return;
    auto callback = std::move(it->second);
    token->pending.erase(it);
    if (callback) callback(*response);
}

}  // namespace

void Http::setTransport(std::unique_ptr<HttpTransport> transport) {
    // The pool comes into being after the transport's own statics, so at exit
    // it is torn down (its workers joined) before them.
    workers();
    gTransport = std::move(transport);
    gToldNoTransport = false;
}

HttpTransport* Http::getTransport() { return gTransport.get(); }

HttpRequester::HttpRequester() : token_(std::make_shared<HttpLiveToken>()) {}

HttpRequester::~HttpRequester() = default;

void HttpRequester::get(const std::string& url, Callback callback) {
    const unsigned long long id = token_->nextId++;
    token_->pending.emplace(id, std::move(callback));
    std::weak_ptr<HttpLiveToken> weak = token_;

    auto box = std::make_shared<Mailbox>();
    auto fail = [&box](std::string error) {
        HttpResponse failure;
        failure.error = std::move(error);
        box->response = std::move(failure);
    };
    if (std::shared_ptr<HttpTransport> transport = gTransport) {
        Workers& pool = workers();
        auto done = std::make_shared<std::atomic<bool>>(false);
        try {
            std::thread t([url, box, done, transport, &pool] {
                HttpResponse response = transport->get(url, pool.aborting);
                {
                    std::lock_guard<std::mutex> lock(box->mutex);
                    box->response = std::move(response);
                }
                done->store(true);
            });
            pool.add({std::move(t), done});
        } catch (const std::exception& e) {
            Log::writef("Http: cannot start a request for %s: %s", url.c_str(), e.what());
            fail(e.what());
        }
    } else {
        if (!gToldNoTransport) {
            gToldNoTransport = true;
            Log::write("Http: no transport installed; requests fail");
        }
        fail("no HTTP transport");
    }
    // The first look is in the next frame, so the answer never arrives inside get().
    Director::getInstance()->runOnMainThread([weak, id, box] { poll(weak, id, box); });
}

void HttpRequester::clearCookies() {
    if (gTransport) gTransport->clearCookies();
}

void HttpRequester::joinAll() { workers().joinAll(); }

}  // namespace engine
