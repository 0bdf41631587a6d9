/*
 * Keeps the log record behind one mutex and echoes lines to stderr. Formatted text from writef
 * ends up in write, the one place that appends, trims and prints. The readers take the same lock
 * and scan or copy the record, so they can run while other threads log.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool echo = true;
};
// Built on first use, so logging works even from static constructors that run before this file's
// own.
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void Log::write(const std::string& line) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.push_back(line);
    // Some screens log every frame; a long session must not grow without end.
    if (s.lines.size() > Log::kKeptLines) s.lines.pop_front();
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
}

void Log::writef(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A negative result is a formatting error; the line is dropped.
    if (n < 0) return;
    // n excludes the terminator, so 1023 characters still fit the buffer and 1024 take the second
    // pass.
    if (static_cast<std::size_t>(n) < sizeof buffer) {
        write(std::string(buffer, static_cast<std::size_t>(n)));
        return;
    }
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    // The first pass used up args, so it must be started again.
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    big.resize(static_cast<std::size_t>(n));
    write(big);
}

std::vector<std::string> Log::lines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return {s.lines.begin(), s.lines.end()};
}

// Takes no lock itself: count locks the mutex, which is not recursive.
bool Log::contains(const std::string& fragment) { return count(fragment) > 0; }

std::size_t Log::count(const std::string& fragment) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::size_t n = 0;
    for (const std::string& l : s.lines)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

void Log::clear() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.clear();
}

void Log::setEcho(bool toStderr) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = toStderr;
}

}  // namespace engine
