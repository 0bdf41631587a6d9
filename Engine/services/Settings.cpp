#include "services/Settings.h"

#include <errno.h>
#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <filesystem>

#include "backends/sdl/SdlPaths.h"
#include "base/Log.h"

// The store is a JSON object: booleans, 32-bit integers and strings, one
// member per key. The whole object is rewritten on every set.

namespace engine {

namespace {

std::unique_ptr<Settings> gInstance;
std::string gDefaultPath;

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

// Reads the whole file. Returns false with errno set on failure.
bool readWhole(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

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
    if (!gInstance) open(defaultPath());
    return gInstance.get();
}

Settings* Settings::open(const std::string& path) {
    gInstance = std::make_unique<Settings>(path);
    return gInstance.get();
}

void Settings::close() { gInstance.reset(); }

void Settings::setDefaultPath(const std::string& path) { gDefaultPath = path; }

std::string Settings::defaultPath() {
    if (!gDefaultPath.empty()) return gDefaultPath;
    std::string folder = sdl::userDataFolder();
    if (folder.empty()) {
        Log::write("Settings: no per-user data folder, using the working folder");
        return "settings.json";
    }
    return folder + "settings.json";
}

Settings::Settings(std::string path) : path_(std::move(path)) { load(); }

void Settings::load() {
    values_.clear();
    std::string text;
    if (!readWhole(path_, text)) {
        if (errno == ENOENT) return;  // first run
        Log::writef("Settings: cannot read %s: %s", path_.c_str(), errnoText().c_str());
        // Keep whatever is there out of harm's way: the next set would replace it.
        movedAside_ = moveAside(path_);
        writable_ = !movedAside_.empty();
        return;
    }

    std::string problem;
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (text.find('\0') != std::string::npos) {
        // The parser would take a raw NUL for the end of the text; the store never writes one.
        problem = "a NUL byte at offset " + std::to_string(text.find('\0'));
    } else if (doc.HasParseError()) {
        problem = std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at offset " +
                  std::to_string(doc.GetErrorOffset());
    } else if (!doc.IsObject()) {
        problem = "the top level is not an object";
    } else {
        // Indexes rather than iterators: RapidJSON's iterator comparison is ambiguous in C++20.
        for (rapidjson::SizeType i = 0; i < doc.MemberCount() && problem.empty(); ++i) {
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
                problem = "the value of \"" + key + "\" is not a bool, an integer or a string";
            }
        }
    }
    if (problem.empty()) return;

    values_.clear();
    movedAside_ = moveAside(path_);
    writable_ = !movedAside_.empty();
    Log::writef("Settings: %s is unreadable (%s); moved to %s, starting with an empty store", path_.c_str(),
                problem.c_str(), movedAside_.empty() ? "(nowhere)" : movedAside_.c_str());
}

bool Settings::save() {
    if (!writable_) {
        // Never write over a store we could neither read nor move aside.
        Log::writef("Settings: not writing %s, it holds an unreadable store", path_.c_str());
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
        } else {
            const auto& s = std::get<std::string>(value);
            writer.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
        }
    }
    writer.EndObject();
    std::string text(buffer.GetString(), buffer.GetSize());
    text += '\n';

    const std::string folder = folderOf(path_);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    // A unique temporary name, so two processes never write into the same file.
    std::string tmpl = path_ + ".tmp-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::writef("Settings: cannot create a temporary file next to %s: %s", path_.c_str(),
                    errnoText().c_str());
        return false;
    }
    const std::string tmp(name.data());
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        errno = saved;
        Log::writef("Settings: cannot write %s: %s", tmp.c_str(), errnoText().c_str());
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        Log::writef("Settings: cannot replace %s: %s", path_.c_str(), errnoText().c_str());
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself is only durable once the folder is on disk.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
        Log::writef("Settings: cannot sync the folder %s: %s", folder.c_str(), errnoText().c_str());
        if (dir >= 0) ::close(dir);
        return false;
    }
    ::close(dir);
    return true;
}

bool Settings::getBoolForKey(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const Value& v = it->second;
    if (auto b = std::get_if<bool>(&v)) return *b;
    if (auto i = std::get_if<int>(&v)) return *i != 0;
    return std::get<std::string>(v) == "true";
}

int Settings::getIntegerForKey(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const Value& v = it->second;
    if (auto i = std::get_if<int>(&v)) return *i;
    if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    const auto& s = std::get<std::string>(v);
    int parsed = 0;
    auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (err != std::errc() || end != s.data() + s.size() || s.empty()) return fallback;
    return parsed;
}

std::string Settings::getStringForKey(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const Value& v = it->second;
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return std::to_string(std::get<int>(v));
}

bool Settings::setBoolForKey(const std::string& key, bool value) {
    values_[key] = value;
    return save();
}

bool Settings::setIntegerForKey(const std::string& key, int value) {
    values_[key] = value;
    return save();
}

bool Settings::setStringForKey(const std::string& key, const std::string& value) {
    values_[key] = value;
    return save();
}

bool Settings::hasKey(const std::string& key) const { return values_.count(key) != 0; }

bool Settings::deleteValueForKey(const std::string& key) {
    if (values_.erase(key) == 0) return true;
    return save();
}

}  // namespace engine
