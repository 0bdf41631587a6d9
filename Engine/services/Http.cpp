#include "services/Http.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "backends/curl/CurlHttp.h"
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

    // At process exit: stop the transfers and wait, so no worker outlives libcurl.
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

HttpRequester::HttpRequester() : token_(std::make_shared<HttpLiveToken>()) {}

HttpRequester::~HttpRequester() = default;

void HttpRequester::get(const std::string& url, Callback callback) {
    // libcurl first, so it is torn down after the workers at exit.
    curlhttp::init();
    Workers& pool = workers();

    const unsigned long long id = token_->nextId++;
    token_->pending.emplace(id, std::move(callback));
    std::weak_ptr<HttpLiveToken> weak = token_;

    auto box = std::make_shared<Mailbox>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread t([url, box, done, &pool] {
            HttpResponse response = curlhttp::get(url, pool.aborting);
            {
                std::lock_guard<std::mutex> lock(box->mutex);
                box->response = std::move(response);
            }
            done->store(true);
        });
        pool.add({std::move(t), done});
    } catch (const std::exception& e) {
        Log::writef("Http: cannot start a request for %s: %s", url.c_str(), e.what());
        HttpResponse failure;
        failure.error = e.what();
        box->response = std::move(failure);
    }
    // The first look is in the next frame, so the answer never arrives inside get().
    Director::getInstance()->runOnMainThread([weak, id, box] { poll(weak, id, box); });
}

void HttpRequester::clearCookies() {
    curlhttp::init();
    curlhttp::clearCookies();
}

void HttpRequester::joinAll() { workers().joinAll(); }

}  // namespace engine
