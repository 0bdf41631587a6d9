#include "Catalogue.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <rapidjson/error/en.h>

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

bool loadCatalogue(const std::string& path, Mode mode, std::vector<Level>& levels, std::string& error) {
    levels.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        error = path + ": not valid JSON at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                rapidjson::GetParseError_En(doc.GetParseError());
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
            if (doc[i].IsObject() && doc[i].HasMember("number") && doc[i]["number"].IsInt())
                name += " (number " + std::to_string(doc[i]["number"].GetInt()) + ")";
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

bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = path + ": write failed: " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        error = path + ": write failed: " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": cannot replace: " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace levelkit
