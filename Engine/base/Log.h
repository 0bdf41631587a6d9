#pragma once
// The engine log: every line goes to stderr and into an in-memory record
// that tests read (the latest kKeptLines lines).
#include <string>
#include <vector>

namespace engine {

class Log {
public:
    static constexpr std::size_t kKeptLines = 10000;
    static void write(const std::string& line);
    static void writef(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static std::vector<std::string> lines();
    static bool contains(const std::string& fragment);
    static std::size_t count(const std::string& fragment);
    static void clear();
    static void setEcho(bool toStderr);  // tests may silence stderr
};

}  // namespace engine
