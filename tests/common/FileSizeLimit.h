#pragma once
// A real write error on demand: a file-size limit (ulimit -f) for as long as
// the object lives, with SIGXFSZ ignored as the desktop binary does, so every
// write past the limit fails with EFBIG. Streams to pipes and terminals are
// not files and go on writing.
#include <signal.h>
#include <sys/resource.h>

namespace testlimits {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        ok_ = ::getrlimit(RLIMIT_FSIZE, &saved_) == 0;
        if (ok_) {
            rlimit limit = saved_;
            limit.rlim_cur = bytes;
            ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
    }
    ~FileSizeLimit() {
        if (ok_) ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    sighandler_t previous_ = SIG_DFL;
    bool ok_ = false;
};

}  // namespace testlimits
