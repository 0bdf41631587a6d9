#pragma once
// The libcurl side of engine::HttpRequester; no curl types leak out.
#include <atomic>
#include <string>

#include "services/Http.h"

namespace engine::curlhttp {

// Sets up libcurl and the process's one cookie store. Call on the main thread
// before the first request; safe to call again.
void init();
// A blocking GET with cookies on. `abort` stops the transfer early.
HttpResponse get(const std::string& url, const std::atomic<bool>& abort);
void clearCookies();

}  // namespace engine::curlhttp
