#pragma once
// libcurl as the HTTP transport; no curl types leak out.
#include <atomic>
#include <string>

#include "services/Http.h"

namespace engine {

// Every instance shares the process's one libcurl setup and cookie store, so
// cookies outlive a replaced transport.
class CurlHttpTransport : public HttpTransport {
public:
    // Sets up libcurl; construct on the main thread.
    CurlHttpTransport();
    HttpResponse get(const std::string& url, const std::atomic<bool>& abort) override;
    void clearCookies() override;
};

}  // namespace engine
