#include "services/Files.h"

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "base/Log.h"

namespace engine {

namespace {

std::unique_ptr<Files> gFiles;

bool isAbsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

bool isRegularFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// A relative name that climbs out with ".." would read beside the resources
// rather than inside them.
bool climbsOut(const std::string& name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

Files* Files::getInstance() {
    if (!gFiles) gFiles = std::make_unique<Files>();
    return gFiles.get();
}

void Files::reset() { gFiles.reset(); }

void Files::setResourceRoot(const std::string& root) { root_ = root.empty() ? "." : root; }

void Files::setSearchPaths(const std::vector<std::string>& paths) { paths_ = paths; }

std::string Files::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolute(name)) return isRegularFile(name) ? name : "";
    if (climbsOut(name)) {
        Log::writef("Files: refusing \"%s\", it leaves the resource folders", name.c_str());
        return "";
    }
    for (const auto& p : paths_) {
        std::string dir = isAbsolute(p) ? p : join(root_, p);
        std::string candidate = join(dir, name);
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = join(root_, name);
    return isRegularFile(candidate) ? candidate : "";
}

bool Files::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool Files::readFile(const std::string& name, std::string& out) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::writef("Files: cannot open %s", path.c_str());
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        Log::writef("Files: cannot read %s", path.c_str());
        return false;
    }
    out = std::move(ss).str();
    return true;
}

std::string Files::getStringFromFile(const std::string& name) const {
    std::string text;
    if (!readFile(name, text)) return "";
    return text;
}

}  // namespace engine
