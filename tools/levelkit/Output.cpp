#include "Output.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "Catalogue.h"
#include "Level.h"
#include "json/Json.h"

namespace levelkit {

namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "levels.json" or, written through a link, "levels.json (link to real.json)".
std::string named(const std::string& path, const std::string& file) {
    return file == path ? path : path + " (link to " + file + ")";
}

bool isLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A name nobody can guess ahead, so nothing can be planted there; hidden, so
// a glob over the level folder never picks it up.
bool randomTempName(const std::string& file, std::string& name) {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[12];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return false;
    std::string suffix;
    for (unsigned char b : bytes) suffix += kAlphabet[b % (sizeof kAlphabet - 1)];
    name = folderOf(file) + "/." + baseName(file) + ".tmp-" + suffix;
    return true;
}

// "" when text is a JSON array of level records the game could read in
// either mode (gold reads every classic record too); otherwise why not.
std::string whyNotACatalogue(const std::string& text) {
    rapidjson::Document doc;
    std::string why;
    if (!json::parse(text, doc, &why)) return "it is not JSON: " + why;
    if (!doc.IsArray()) return "its top level is not an array";
    for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
        Level level;
        why = parseLevel(doc[i], Mode::Gold, level);
        if (!why.empty())
            return "record " + std::to_string(i) + " " + (doc[i].IsObject() ? "is no level: " : "") + why;
    }
    return "";
}

}  // namespace

std::string followLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) return current;
        target.resize(static_cast<size_t>(n));
        if (target.empty()) return current;
        current = target[0] == '/' ? target : folderOf(current) + "/" + target;
    }
    // A loop: still a link, which the callers refuse to replace.
    return current;
}

std::string refuseOutput(const std::string& out, const std::string& input, bool force) {
    const std::string file = followLinks(out);
    if (isLink(file)) return out + " is a loop of symbolic links; not writing over it";
    struct stat target;
    // Missing, or unreachable: the write says why when it fails.
    if (::stat(file.c_str(), &target) != 0) return "";
    struct stat source;
    if (!input.empty() && ::stat(input.c_str(), &source) == 0 && source.st_dev == target.st_dev &&
        source.st_ino == target.st_ino)
        return named(out, file) + " is the input file " + input + "; not writing over it";
    if (!S_ISREG(target.st_mode))
        return named(out, file) + " is " + (S_ISDIR(target.st_mode) ? "a directory" : "not a regular file") +
               "; not writing over it";
    if (force || target.st_size == 0) return "";
    std::string text, error;
    if (!readTextFile(file, text, error)) return error + "; not writing over it";
    const std::string why = whyNotACatalogue(text);
    if (why.empty()) return "";
    return named(out, file) + " is not a level catalogue (" + why + "); --force writes over it";
}

bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    const std::string file = followLinks(path);
    if (isLink(file)) {
        error = path + ": cannot replace: a loop of symbolic links";
        return false;
    }
    const std::string folder = folderOf(file);
    // An existing file keeps its permissions (and owner, where allowed); a
    // new one gets what the umask grants, as a shell redirection would.
    struct stat old {};
    const bool exists = ::stat(file.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        error = named(path, file) + ": cannot replace: not a regular file";
        return false;
    }
    mode_t mode = old.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    // Exclusive and never through a link: whatever lies at the name, the
    // open fails rather than write into it.
    int fd = -1;
    std::string temp;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        if (!randomTempName(file, temp)) {
            error = named(path, file) + ": cannot make a temporary name: " + std::strerror(errno);
            return false;
        }
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error =
            named(path, file) + ": cannot create a temporary file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    auto fail = [&](const std::string& what) {
        error = named(path, file) + ": " + what + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    if (!writeAll(fd, text)) return fail("write failed");
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        (void)!::fchown(fd, old.st_uid, old.st_gid);  // only root may give a file away
    if (::fchmod(fd, mode) != 0) return fail("cannot set the permissions");
    if (::fsync(fd) != 0) return fail("write failed");
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0) return fail("write failed");
    if (std::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot replace");
    // The rename itself is only durable once the folder is on disk.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
        error = named(path, file) + ": written, but its folder " + folder +
                " cannot be synced: " + std::strerror(errno);
        if (dir >= 0) ::close(dir);
        return false;
    }
    ::close(dir);
    return true;
}

}  // namespace levelkit
