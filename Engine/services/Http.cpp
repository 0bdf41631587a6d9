#include "services/Http.h"

#include "base/Context.h"
#include "base/Log.h"

namespace engine {

// The transport lives in the context (main thread only). Each request holds
// its own reference, so a transport replaced mid-request lives until that
// request is done.
void Http::setTransport(std::unique_ptr<HttpTransport> transport) {
    Context::require("Http").setHttpTransport(std::move(transport));
}

HttpTransport* Http::getTransport() { return Context::require("Http").httpTransport().get(); }

HttpRequester::HttpRequester() = default;

HttpRequester::~HttpRequester() = default;

void HttpRequester::get(const std::string& url, Callback callback) {
    // The callback stays on the main thread; the worker sees only the URL,
    // the transport and where to leave the answer.
    std::function<void(HttpResponse)> done = [callback = std::move(callback)](HttpResponse response) {
        if (callback) callback(response);
    };
    Context& context = Context::require("Http");
    std::shared_ptr<HttpTransport> transport = context.httpTransport();
    if (!transport) {
        if (!context.httpMissingTold()) {
            context.httpMissingTold() = true;
            Log::write("Http: no transport installed; requests fail");
        }
        HttpResponse failure;
        failure.error = "no HTTP transport";
        requester_.reply(std::move(failure), std::move(done));
        return;
    }
    // The pool outlives its jobs, and turns this true when it shuts down.
    const std::atomic<bool>* abort = &Background::getInstance()->stopping();
    requester_.run<HttpResponse>([url, transport, abort] { return transport->get(url, *abort); },
                                 std::move(done), Lane::Network);
}

void HttpRequester::clearCookies() {
    if (Context* context = Context::current())
        if (const auto& transport = context->httpTransport()) transport->clearCookies();
}

void HttpRequester::joinAll() {
    // With no context there is no pool, and nothing in flight.
    if (Context::current()) Background::getInstance()->waitUntilIdle(Lane::Network);
}

}  // namespace engine
