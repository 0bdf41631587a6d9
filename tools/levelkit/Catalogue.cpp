#include "Catalogue.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "json/Json.h"

namespace levelkit {

Mode modeForFile(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.find("mode2") != std::string::npos ? Mode::Gold : Mode::Classic;
}

std::string recordName(int index, const Level& level) {
    std::string s = "record " + std::to_string(index);
    if (level.number) s += " (number " + std::to_string(level.number) + ")";
    return s;
}

namespace {

// The whole file, or false with the reason. Opened without blocking and
// checked on the open descriptor: a FIFO must not hang the tool, and a
// folder is not an empty document.
bool readLevelFile(const std::string& path, std::string& text, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    struct stat st;
    std::string problem;
    if (::fstat(fd, &st) != 0) problem = std::strerror(errno);
    else if (S_ISDIR(st.st_mode)) problem = "is a directory";
    else if (S_ISFIFO(st.st_mode)) problem = "is a FIFO";
    else if (!S_ISREG(st.st_mode)) problem = "is not a regular file";
    if (!problem.empty()) {
        error = path + ": cannot read: " + problem;
        ::close(fd);
        return false;
    }
    text.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": cannot read: " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

bool readTextFile(const std::string& path, std::string& text, std::string& error) {
    return readLevelFile(path, text, error);
}

bool loadCatalogue(const std::string& path, Mode mode, std::vector<Level>& levels, std::string& error) {
    levels.clear();
    std::string text;
    if (!readLevelFile(path, text, error)) return false;
    // A designer's file: odd bytes and repeated keys are faults to mend, not to guess at.
    rapidjson::Document doc;
    std::string why;
    if (!json::parse(text, doc, &why, {.refuseInvalidUtf8 = true, .refuseDuplicateKeys = true})) {
        error = path + ": not valid JSON: " + why;
        return false;
    }
    if (!doc.IsArray()) {
        error = path + ": the root is not an array of level records";
        return false;
    }
    for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
        Level level;
        const std::string why = parseLevel(doc[i], mode, level);
        if (!why.empty()) {
            // Name the record by its number when it has a readable one.
            std::string name = "record " + std::to_string(i);
            if (const auto number = puzzle::record::read(doc[i]).number)
                name += " (number " + std::to_string(*number) + ")";
            error = path + ": " + name + ": " + why;
            return false;
        }
        levels.push_back(level);
    }
    return true;
}

std::string catalogueText(const std::vector<Level>& levels) {
    std::string s = "[\n";
    for (size_t i = 0; i < levels.size(); ++i) {
        s += levelToJson(levels[i]);
        s += i + 1 < levels.size() ? ",\n" : "\n";
    }
    s += "]\n";
    return s;
}

}  // namespace levelkit
