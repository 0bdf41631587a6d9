// The page's worker program: the jobs the game hands away from its frames,
// by name, on the same code the desktop runs them on (Platform/web/
// jobs_worker.js feeds it the page's messages).
#include <emscripten.h>

#include <cstring>
#include <string>

#include "generator/Daily.h"
#include "solver/HintRequest.h"

extern "C" {

// The reply to one job; the text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* quenbo_job(const char* kind, const char* request) {
    static std::string reply;
    if (std::strcmp(kind, puzzle::kHintJob) == 0)
        reply = puzzle::answerHintRequest(request);
    else if (std::strcmp(kind, puzzle::gen::kDailyJob) == 0)
        reply = puzzle::gen::answerDailyRequest(request);
    else
        reply.clear();
    return reply.c_str();
}

}  // extern "C"

int main() { return 0; }
