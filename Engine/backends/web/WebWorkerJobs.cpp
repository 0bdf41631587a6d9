#include "WebWorkerJobs.h"

#include <emscripten.h>

#include <map>

#include "base/Log.h"

namespace engine::web {

namespace {

// The jobs still to be answered, by number. Main thread only.
struct Job {
    std::string request;
    std::function<std::string(const std::string&)> local;
    std::function<void(std::string)> answer;
};

struct Waiting {
    std::map<int, Job> jobs;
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
// string has to be made in the program's memory from script. Without a
// worker, or once it has failed, jobs are worked out here
// (quenbo_web_job_failed), between frames.
EM_JS(void, quenbo_worker_post, (const char* script, int id, const char* kind, const char* request), {
    var jobs = Module.quenboJobs;
    if (!jobs) {
        jobs = Module.quenboJobs = { replies: new Map(), inHand: new Set(), worker: null };
        try {
            jobs.worker = new Worker(UTF8ToString(script));
        } catch (e) {
            console.error('quenbo: no worker for jobs: ' + e);
        }
        if (jobs.worker) {
            jobs.worker.onmessage = function(e) {
                jobs.inHand.delete(e.data.id);
                jobs.replies.set(e.data.id, String(e.data.reply));
                _quenbo_web_job_ready(e.data.id);
            };
            jobs.worker.onerror = function(e) {
                console.warn('quenbo: the jobs worker failed, jobs run in the page: ' + (e.message || e));
                jobs.worker = null;
                var inHand = Array.from(jobs.inHand);
                jobs.inHand.clear();
                inHand.forEach(function(n) { _quenbo_web_job_failed(n); });
            };
        }
    }
    if (!jobs.worker) {
        setTimeout(function() { _quenbo_web_job_failed(id); }, 0);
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
              std::function<std::string(const std::string&)> local,
              std::function<void(std::string)> answer) override {
        Waiting& w = waiting();
        const int id = w.next++;
        w.jobs[id] = {request, std::move(local), std::move(answer)};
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
    auto& jobs = engine::web::waiting().jobs;
    const auto it = jobs.find(id);
    if (it == jobs.end()) return;
    std::function<void(std::string)> answer = std::move(it->second.answer);
    jobs.erase(it);
    if (answer) answer(std::move(reply));
}

// From the page, between frames: no worker took job `id`.
EMSCRIPTEN_KEEPALIVE void quenbo_web_job_failed(int id) {
    auto& jobs = engine::web::waiting().jobs;
    const auto it = jobs.find(id);
    if (it == jobs.end()) return;
    engine::web::Job job = std::move(it->second);
    jobs.erase(it);
    std::string reply = job.local ? job.local(job.request) : std::string();
    if (job.answer) job.answer(std::move(reply));
}

}  // extern "C"
