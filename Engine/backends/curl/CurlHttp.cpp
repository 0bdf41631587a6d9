/*
 * Performs blocking HTTP GETs with libcurl, using a new easy handle for each call. The handles
 * attach to one share object that lasts as long as the process, holds cookies and DNS entries, and
 * has a mutex for each kind of data so that threads can use it together. While a transfer runs,
 * libcurl calls back to collect the body and to poll the abort flag; the Transfer on get's stack
 * carries that state.
 */
#include "backends/curl/CurlHttp.h"

#include <curl/curl.h>

#include <mutex>

namespace engine {

namespace {

// Large enough for any level file; stops a runaway answer from eating memory.
constexpr size_t kMaxBody = 32u << 20;

struct Global {
    CURLSH* share = nullptr;
    std::mutex locks[CURL_LOCK_DATA_LAST];

    Global() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Global::lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Global::unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    ~Global() {
        // The share goes before the global cleanup, which ends the use of libcurl; no transfer may
        // still be attached to it.
        curl_share_cleanup(share);
        curl_global_cleanup();
    }
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Global*>(self)->locks[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<Global*>(self)->locks[data].unlock();
    }
};

Global& global() {
    // Built on first use, and only once even when several threads arrive together.
    static Global g;
    return g;
}

struct Transfer {
    std::string body;
    bool tooLarge = false;
    const std::atomic<bool>* abort = nullptr;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // The limit is 33554432 bytes: a body of exactly that size passes, one byte more does not.
    // Returning less than n makes libcurl end the transfer with a write error.
    if (t->body.size() + n > kMaxBody) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A nonzero result makes libcurl abort the transfer, so get returns with an error and no body.
    return t->abort->load() ? 1 : 0;
}

}  // namespace

CurlHttpTransport::CurlHttpTransport() { global(); }

HttpResponse CurlHttpTransport::get(const std::string& url, const std::atomic<bool>& abort) {
    HttpResponse response;
    CURL* h = curl_easy_init();
    if (!h) {
        response.error = "cannot start a transfer";
        return response;
    }
    Transfer t;
    t.abort = &abort;
    char errbuf[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_SHARE, global().share);
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");  // cookie engine on, nothing read from disk
    // Only web addresses: a level download must not read local files.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirect targets are checked against a list of their own, so a server cannot send the
    // transfer on to another scheme.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals for timeouts, which does not go well with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 15L);
    // Give up on a stalled transfer rather than on a slow one.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_USERAGENT, "quenbo/1");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    // Progress calls are off by default; without this the abort flag would not be polled.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    CURLcode rc = curl_easy_perform(h);
    // Stays 0 when no response arrived, for example when the connection failed.
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(h);

    response.status = status;
    if (rc != CURLE_OK) {
        // libcurl sees only a failed write here, so the flag selects the message that names the
        // real cause.
        if (t.tooLarge) {
            response.error = "the answer is larger than " + std::to_string(kMaxBody) + " bytes";
        } else {
            response.error = curl_easy_strerror(rc);
            if (errbuf[0]) response.error += std::string(": ") + errbuf;
        }
        return response;
    }
    response.body = std::move(t.body);
    // To libcurl a 404 is a completed transfer: the body is kept, succeeded is false and the error
    // reads "HTTP status 404".
    response.succeeded = status >= 200 && status < 300;
    if (!response.succeeded) response.error = "HTTP status " + std::to_string(status);
    return response;
}

void CurlHttpTransport::clearCookies() {
    CURL* h = curl_easy_init();
    if (!h) return;
    // The cookies live in the share, not in this short-lived handle, so it must be attached before
    // the list is cleared.
    curl_easy_setopt(h, CURLOPT_SHARE, global().share);
    curl_easy_setopt(h, CURLOPT_COOKIELIST, "ALL");
    curl_easy_cleanup(h);
}

}  // namespace engine
