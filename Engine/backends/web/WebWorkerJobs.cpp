#include "WebWorkerJobs.h"

#include <emscripten.h>

#include <map>

#include "base/Log.h"

namespace engine::web {

namespace {

// The answers still to come, by job number. Main thread only.
struct Waiting {
    std::map<int, std::function<void(std::string)>> answers;
    int next = 1;
};

Waiting& waiting() {
    static Waiting w;
    return w;
}

}  // namespace

}  // namespace engine::web

// The worker is made on the first job. A reply waits on the page's side
// until the program takes it (quenbo_web_job_ready, then take), so no
// string has to be made in the program's memory from script. A worker that
// fails answers every job in hand with an empty reply.
EM_JS(void, quenbo_worker_post, (const char* script, int id, const char* kind, const char* request), {
    var jobs = Module.quenboJobs;
    if (!jobs) {
        jobs = Module.quenboJobs = { replies: new Map(), inHand: new Set(), worker: null };
        try {
            jobs.worker = new Worker(UTF8ToString(script));
        } catch (e) {
            console.error('quenbo: no worker for jobs: ' + e);
        }
        var answer = function(n, text) {
            jobs.inHand.delete(n);
            jobs.replies.set(n, text);
            _quenbo_web_job_ready(n);
        };
        if (jobs.worker) {
            jobs.worker.onmessage = function(e) { answer(e.data.id, String(e.data.reply)); };
            jobs.worker.onerror = function(e) {
                console.error('quenbo: the jobs worker failed: ' + (e.message || e));
                jobs.worker = null;
                Array.from(jobs.inHand).forEach(function(n) { answer(n, ""); });
            };
        }
    }
    if (!jobs.worker) {
        setTimeout(function() { _quenbo_web_job_ready(id); }, 0);
        jobs.replies.set(id, "");
        return;
    }
    jobs.inHand.add(id);
    jobs.worker.postMessage({ id: id, kind: UTF8ToString(kind), request: UTF8ToString(request) });
});

EM_JS(int, quenbo_worker_reply_length, (int id), {
    var text = Module.quenboJobs.replies.get(id) || "";
    return lengthBytesUTF8(text);
});

EM_JS(void, quenbo_worker_take, (int id, char* out, int size), {
    var jobs = Module.quenboJobs;
    stringToUTF8(jobs.replies.get(id) || "", out, size);
    jobs.replies.delete(id);
});

namespace engine::web {

namespace {

class WorkerJobs : public RemoteJobs {
public:
    explicit WorkerJobs(std::string script) : script_(std::move(script)) {}
    void post(const std::string& kind, const std::string& request,
              std::function<void(std::string)> answer) override {
        Waiting& w = waiting();
        const int id = w.next++;
        w.answers[id] = std::move(answer);
        quenbo_worker_post(script_.c_str(), id, kind.c_str(), request.c_str());
    }

private:
    std::string script_;
};

}  // namespace

std::unique_ptr<RemoteJobs> createWorkerJobs(const std::string& script) {
    return std::make_unique<WorkerJobs>(script);
}

}  // namespace engine::web

extern "C" {

// From the page, between frames: job `id` has its reply.
EMSCRIPTEN_KEEPALIVE void quenbo_web_job_ready(int id) {
    std::string reply(static_cast<size_t>(quenbo_worker_reply_length(id)), '\0');
    quenbo_worker_take(id, reply.data(), static_cast<int>(reply.size()) + 1);
    auto& answers = engine::web::waiting().answers;
    const auto it = answers.find(id);
    if (it == answers.end()) return;
    std::function<void(std::string)> answer = std::move(it->second);
    answers.erase(it);
    if (answer) answer(std::move(reply));
}

}  // extern "C"
