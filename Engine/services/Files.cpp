/*
 * Finds resources by name in an ordered list of folders and reads them whole into strings. A
 * relative name is joined to each search path and then to the resource root, and the first regular
 * file wins; an absolute name skips the folders. isFileExist, readFile and getStringFromFile rest
 * on fullPathForFilename, while readResource walks the same folders itself so it can say what
 * stood in the way. Both ways of reading end in readRegularFile, which checks the type again on
 * the open descriptor.
 */
#include "services/Files.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "base/Context.h"
#include "base/Log.h"

namespace engine {

namespace {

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
    // Compares whole parts between slashes, so "a/../b" is refused although it would stay inside,
    // while "..a/b" passes. With <= a trailing slash gives one last empty part, which matches
    // nothing.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

const char* typeName(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISSOCK(mode)) return "is a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    return "is not a regular file";
}

}  // namespace

FileRead readRegularFile(const std::string& path, std::string& out, std::string* reason) {
    auto fail = [&](FileRead result, const std::string& why) {
        if (reason) *reason = why;
        return result;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // Only ENOENT counts as missing; a file that exists but may not be opened is a failure. errno
    // is copied first because later calls may overwrite it.
    if (fd < 0) {
        const int code = errno;
        return fail(code == ENOENT ? FileRead::missing : FileRead::failed, strerror(code));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(FileRead::failed, strerror(code));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(FileRead::notRegular, typeName(st.st_mode));
    }
    std::string text;
    // The size is only a hint for the allocation. The loop reads until read() returns 0, so a file
    // that grows meanwhile, or reports size 0, is still read to its end.
    if (st.st_size > 0) text.reserve(static_cast<size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            return fail(FileRead::failed, strerror(code));
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // Assigned only after a complete read, so a failure halfway leaves the caller's string as it
    // was.
    out = std::move(text);
    if (reason) reason->clear();
    return FileRead::ok;
}

Files* Files::getInstance() { return &Context::require("Files").files(); }

void Files::reset() {
    if (Context* context = Context::current()) context->resetFiles();
}

void Files::setResourceRoot(const std::string& root) { root_ = root.empty() ? "." : root; }

void Files::setSearchPaths(const std::vector<std::string>& paths) { paths_ = paths; }

std::vector<std::string> Files::lookupFolders() const {
    std::vector<std::string> folders;
    folders.reserve(paths_.size() + 1);
    // With root "res" and paths "Medium" and "/data" the order is res/Medium, /data, res. The root
    // is added last, so the list is never empty.
    for (const auto& p : paths_) folders.push_back(isAbsolute(p) ? p : join(root_, p));
    folders.push_back(root_);
    return folders;
}

std::string Files::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolute(name)) return isRegularFile(name) ? name : "";
    if (climbsOut(name)) {
        Log::writef("Files: refusing \"%s\", it leaves the resource folders", name.c_str());
        return "";
    }
    for (const std::string& dir : lookupFolders()) {
        std::string candidate = join(dir, name);
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

FileRead Files::readResource(const std::string& name, std::string& out, std::string& path,
                             std::string& reason) const {
    path.clear();
    if (name.empty()) {
        reason = "no file name given";
        return FileRead::missing;
    }
    std::vector<std::string> folders, candidates;
    if (isAbsolute(name)) {
        candidates.push_back(name);
    } else if (climbsOut(name)) {
        reason = "the name leaves the resource folders";
        return FileRead::failed;
    } else {
        folders = lookupFolders();
        for (const std::string& dir : folders) candidates.push_back(join(dir, name));
    }
    // A regular file anywhere wins, as in fullPathForFilename; else the first
    // entry that exists is what is wrong.
    std::string firstEntry;
    for (const std::string& c : candidates) {
        struct stat st;
        if (::stat(c.c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode)) {
            path = c;
            break;
        }
        // Remembered but not returned yet, since a later folder may still hold a regular file of
        // this name.
        if (firstEntry.empty()) firstEntry = c;
    }
    if (path.empty()) path = firstEntry;
    if (path.empty()) {
        // Only an absolute name leaves folders empty here.
        if (folders.empty()) {
            reason = "no such file";
        } else {
            reason = "not found in ";
            for (std::size_t i = 0; i < folders.size(); ++i) {
                // Three folders A, B and C read as "not found in A, B or C".
                if (i > 0) reason += i + 1 == folders.size() ? " or " : ", ";
                reason += folders[i];
            }
        }
        return FileRead::missing;
    }
    // path may be a folder or FIFO here; readRegularFile then returns notRegular and fills in the
    // reason.
    return readRegularFile(path, out, &reason);
}

bool Files::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool Files::readFile(const std::string& name, std::string& out) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    std::string reason;
    // The lookup only checked the type, so opening can still fail, for example on permissions or a
    // file removed since.
    if (readRegularFile(path, out, &reason) != FileRead::ok) {
        Log::writef("Files: cannot read %s: %s", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

std::string Files::getStringFromFile(const std::string& name) const {
    std::string text;
    // A missing file and an empty one both give ""; readFile tells them apart.
    if (!readFile(name, text)) return "";
    return text;
}

}  // namespace engine
