#include "services/Settings.h"

#include <errno.h>
#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <limits.h>
#include <sys/file.h>

#include <climits>
#include <filesystem>

#include "base/Context.h"
#include "base/Log.h"
#include "json/Json.h"
#include "services/Files.h"

// The store is a JSON object: booleans, 32-bit integers and strings, one
// member per key. The whole object is rewritten on every set.

namespace engine {

namespace {

std::string errnoText() { return strerror(errno); }

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The file a path names once every symbolic link on the way is followed, so
// a save replaces the file the link points to and never the link itself.
// A link to a missing file names that file: the first save creates it.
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
    Log::writef("Settings: %s is a loop of symbolic links", path.c_str());
    return current;
}

std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* kTempInfix = ".tmp-";
constexpr size_t kTempRandom = 6;  // the XXXXXX of mkostemp

bool isTempNameOf(const std::string& name, const std::string& store) {
    const std::string prefix = store + kTempInfix;
    if (name.size() != prefix.size() + kTempRandom || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Removes temporary files that killed writers left beside the store. A
// writer holds a lock on its temporary file until the rename, so a file
// that can be locked has no writer any more.
void removeStaleTemps(const std::string& file) {
    const std::string folder = folderOf(file);
    const std::string store = baseName(file);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    int removed = 0;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isTempNameOf(name, store)) continue;
        const std::string full = folder + "/" + name;
        const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(full.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev &&
            ::unlink(full.c_str()) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    ::closedir(dir);
    if (removed) Log::writef("Settings: removed %d temporary file(s) of interrupted saves beside %s", removed, file.c_str());
}

const char* typeName(const Settings::Value& v) {
    if (std::holds_alternative<bool>(v)) return "a bool";
    if (std::holds_alternative<int>(v)) return "an integer";
    if (std::holds_alternative<std::string>(v)) return "a string";
    return std::get<Settings::Foreign>(v).kind;
}

const char* kindOf(const rapidjson::Value& v) {
    if (v.IsNull()) return "null";
    if (v.IsArray()) return "an array";
    if (v.IsObject()) return "an object";
    return "a number outside the integers";
}

// The writers' lock: the store's folder itself, so taking it needs no file
// (a full disk may have no inode left) and leaves none behind. Released
// when the holder closes it or dies.
class FolderLock {
public:
    // told: whether the store has said its folder cannot be locked.
    FolderLock(const std::string& folder, bool& told) {
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;  // the save that follows fails and says why
        int rc;
        do rc = ::flock(fd_, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        // Once: a file system without locks would say it at every save.
        if (rc != 0 && !told) {
            told = true;
            Log::writef("Settings: cannot lock %s: %s; saving without the lock", folder.c_str(),
                        errnoText().c_str());
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// Moves `path` to the first free "<path>.corrupt-N" without ever replacing an
// existing file: link() fails when the target exists.
std::string moveAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        if (::link(path.c_str(), target.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) {
                Log::writef("Settings: could not remove %s after copying it aside: %s", path.c_str(),
                            errnoText().c_str());
            }
            return target;
        }
        if (errno == EEXIST) continue;
        // File systems without hard links: rename, after checking the name is free.
        struct stat st;
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) return target;
        Log::writef("Settings: could not move %s aside: %s", path.c_str(), errnoText().c_str());
        return "";
    }
    return "";
}

}  // namespace

Settings* Settings::getInstance() {
    Settings* store = Context::require("Settings").settings();
    // Never a store of our own choosing: a test that lost its store must not
    // find a player's.
    if (!store) Context::fail("Settings", "no store is open in the engine context");
    return store;
}

Settings* Settings::open(const std::string& path) {
    Context& context = Context::require("Settings");
    context.setSettings(std::make_unique<Settings>(path));
    return context.settings();
}

void Settings::close() {
    if (Context* context = Context::current()) context->setSettings(nullptr);
}

// Both paths live in the context: the host installs them with its store.
void Settings::setDefaultPath(const std::string& path) { Context::require("Settings").setSettingsPath(path); }

void Settings::setDataFolder(const std::string& folder) {
    Context::require("Settings").setDataFolder(folder);
}

std::string Settings::defaultPath() {
    const Context& context = Context::require("Settings");
    if (!context.settingsPath().empty()) return context.settingsPath();
    const std::string& folder = context.dataFolder();
    if (folder.empty()) {
        Log::write("Settings: no per-user data folder, using the working folder");
        return "settings.json";
    }
    return folder + (folder.back() == '/' ? "" : "/") + "settings.json";
}

Settings::Settings(std::string path) : path_(std::move(path)) {
    const std::string file = getFilePath();
    removeStaleTemps(file);
    load(file);
}

std::string Settings::getFilePath() const { return followLinks(path_); }

Settings::Stamp Settings::stampOf(const struct stat& st) {
    Stamp stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.seconds = st.st_mtim.tv_sec;
    stamp.nanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

Settings::Stamp Settings::stampOf(const std::string& file) {
    struct stat st;
    return ::stat(file.c_str(), &st) == 0 ? stampOf(st) : Stamp{};
}

void Settings::refresh() const {
    // stat() follows the links itself: one call per read while the file
    // stays as it is, and the links are walked only to read it again.
    if (stampOf(path_) != stamp_) load(getFilePath());
}

void Settings::load(const std::string& file) const {
    values_.clear();
    writable_ = true;
    // Taken before reading: a file replaced while it is read then differs
    // from the stamp, and the next read takes the newer one.
    stamp_ = stampOf(file);
    std::string text, problem;
    switch (readRegularFile(file, text, &problem)) {
        case FileRead::ok: break;
        case FileRead::missing: return;  // first run
        case FileRead::notRegular:
        case FileRead::failed:
            problem = "cannot read it: " + problem;
            break;
    }

    rapidjson::Document doc;
    if (!problem.empty()) {
        // Keep whatever is there out of harm's way: the next set would replace it.
    } else if (!json::parse(text, doc, &problem)) {
    } else if (!doc.IsObject()) {
        problem = "the top level is not an object";
    } else {
        // Indexes rather than iterators: RapidJSON's iterator comparison is ambiguous in C++20.
        for (rapidjson::SizeType i = 0; i < doc.MemberCount(); ++i) {
            const auto& member = *(doc.MemberBegin() + i);
            std::string key(member.name.GetString(), member.name.GetStringLength());
            const auto& v = member.value;
            if (v.IsBool()) {
                values_[key] = v.GetBool();
            } else if (v.IsInt()) {
                values_[key] = v.GetInt();
            } else if (v.IsString()) {
                values_[key] = std::string(v.GetString(), v.GetStringLength());
            } else {
                // Not ours to judge or to drop: kept, and written back as it
                // was. Recursive, but the parser bounds the depth.
                rapidjson::StringBuffer json;
                rapidjson::Writer<rapidjson::StringBuffer> writer(json);
                if (!v.Accept(writer)) {
                    // Written back it would break the store (an infinity has no JSON text).
                    problem = "the value of \"" + key + "\" cannot be written back";
                    break;
                }
                values_[key] = Foreign{std::string(json.GetString(), json.GetSize()), kindOf(v)};
            }
        }
        if (problem.empty()) return;
    }

    values_.clear();
    movedAside_ = moveAside(file);
    writable_ = !movedAside_.empty();
    stamp_ = stampOf(file);
    Log::writef("Settings: %s is unreadable (%s); moved to %s, starting with an empty store", file.c_str(),
                problem.c_str(), movedAside_.empty() ? "(nowhere, it stays as it is)" : movedAside_.c_str());
}

void Settings::fail(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG: failure_ = Failure::full; break;
        case EROFS:
        case EACCES:
        case EPERM: failure_ = Failure::denied; break;
        default: failure_ = Failure::other; break;
    }
}

bool Settings::commit(const std::function<bool()>& edit) {
    const std::string file = getFilePath();
    std::error_code ec;
    std::filesystem::create_directories(folderOf(file), ec);
    FolderLock lock(folderOf(file), lockRefusalTold_);
    // Build on what other writers stored since this store last read.
    refresh();
    auto before = values_;
    if (!edit()) {
        failure_ = Failure::none;
        return true;
    }
    bool replaced = false;
    if (save(file, replaced)) return true;
    // Memory stays what the file holds: undone unless the file was replaced
    // and only its folder could not be synced.
    if (!replaced) values_ = std::move(before);
    return false;
}

bool Settings::save(const std::string& file, bool& replaced) {
    replaced = false;
    if (!writable_) {
        // Never write over a store we could neither read nor move aside.
        Log::writef("Settings: not writing %s, it holds an unreadable store", path_.c_str());
        failure_ = Failure::other;
        return false;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    writer.StartObject();
    for (const auto& [key, value] : values_) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        if (auto b = std::get_if<bool>(&value)) {
            writer.Bool(*b);
        } else if (auto i = std::get_if<int>(&value)) {
            writer.Int(*i);
        } else if (auto s = std::get_if<std::string>(&value)) {
            writer.String(s->data(), static_cast<rapidjson::SizeType>(s->size()));
        } else {
            const auto& json = std::get<Foreign>(value).json;
            // The type only matters to the writer for keys and the root.
            writer.RawValue(json.data(), json.size(), rapidjson::kNullType);
        }
    }
    writer.EndObject();
    std::string text(buffer.GetString(), buffer.GetSize());
    text += '\n';

    // Through a symbolic link: the temporary file goes beside the real file,
    // so the rename stays within one file system and the link stays a link.
    const std::string folder = folderOf(file);

    // A unique temporary name, so two processes never write into the same
    // file, locked until the rename so that no start-up takes it for stale.
    int fd = -1;
    std::string tmp;
    for (int attempt = 0; attempt < 4 && fd < 0; ++attempt) {
        std::string tmpl = file + kTempInfix + std::string(kTempRandom, 'X');
        fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
        if (fd < 0) break;
        tmp = tmpl;
        struct stat held, named;
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &held) != 0 || ::lstat(tmp.c_str(), &named) != 0 ||
            held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
            // Removed as stale between its creation and the lock: take another.
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        fail(errno);
        Log::writef("Settings: cannot create a temporary file next to %s: %s", file.c_str(), errnoText().c_str());
        return false;
    }
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    int saved = errno;
    // The new file's stamp: the rename keeps it, and the lock keeps other
    // writers out until then.
    struct stat written;
    if (ok && ::fstat(fd, &written) != 0) {
        ok = false;
        saved = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        fail(saved);
        errno = saved;
        Log::writef("Settings: cannot write %s: %s", tmp.c_str(), errnoText().c_str());
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        fail(errno);
        Log::writef("Settings: cannot replace %s: %s", file.c_str(), errnoText().c_str());
        ::unlink(tmp.c_str());
        return false;
    }
    replaced = true;
    stamp_ = stampOf(written);
    // The rename itself is only durable once the folder is on disk.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
        fail(errno);
        Log::writef("Settings: cannot sync the folder %s: %s", folder.c_str(), errnoText().c_str());
        if (dir >= 0) ::close(dir);
        return false;
    }
    ::close(dir);
    failure_ = Failure::none;
    return true;
}

template <typename T>
const T* Settings::find(const std::string& key, const char* wanted) const {
    refresh();
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    if (auto v = std::get_if<T>(&it->second)) return v;
    if (warned_.insert(key).second) {
        Log::writef("Settings: \"%s\" holds %s, not %s; read as absent", key.c_str(), typeName(it->second), wanted);
    }
    return nullptr;
}

bool Settings::getBoolForKey(const std::string& key, bool fallback) const {
    const bool* v = find<bool>(key, "a bool");
    return v ? *v : fallback;
}

int Settings::getIntegerForKey(const std::string& key, int fallback) const {
    const int* v = find<int>(key, "an integer");
    return v ? *v : fallback;
}

std::string Settings::getStringForKey(const std::string& key, const std::string& fallback) const {
    const std::string* v = find<std::string>(key, "a string");
    return v ? *v : fallback;
}

bool Settings::setBoolForKey(const std::string& key, bool value) {
    return commit([&] {
        values_[key] = value;
        warned_.erase(key);
        return true;
    });
}

bool Settings::setIntegerForKey(const std::string& key, int value) {
    return commit([&] {
        values_[key] = value;
        warned_.erase(key);
        return true;
    });
}

bool Settings::setStringForKey(const std::string& key, const std::string& value) {
    return commit([&] {
        values_[key] = value;
        warned_.erase(key);
        return true;
    });
}

bool Settings::updateStringForKey(const std::string& key, const std::function<bool(std::string&)>& change) {
    return commit([&] {
        std::string value;
        auto it = values_.find(key);
        if (it != values_.end())
            if (auto s = std::get_if<std::string>(&it->second)) value = *s;
        if (!change(value)) return false;
        values_[key] = std::move(value);
        warned_.erase(key);
        return true;
    });
}

// True for a value of any type, read as absent or not.
bool Settings::hasKey(const std::string& key) const {
    refresh();
    return values_.count(key) != 0;
}

bool Settings::deleteValueForKey(const std::string& key) {
    return commit([&] { return values_.erase(key) != 0; });
}

}  // namespace engine
