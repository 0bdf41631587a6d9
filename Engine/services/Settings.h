#pragma once
// The durable key-value store. Every set is on disk when it returns: the
// whole store is written to a temporary file in the same folder, flushed and
// fsynced, renamed over the store, and the folder fsynced. A store that
// cannot be parsed is moved aside (never overwritten) and logged, and the
// game starts with an empty store. Absent keys read false, 0 and "".
//
// The store in memory is what is on disk. A set that cannot be written is
// undone and reports false; lastFailure() says why. Other processes (a
// second game, a second tab of the page) may write the same file: every
// read and write first re-reads the file when it changed since this store
// last read or wrote it, and writers take a lock on the store's folder
// around re-read and write, so none writes away a key another one stored.
//
// A key is read only as the type it holds: any other read gets the fallback
// (logged once per key). Values the store never writes (null, fractions,
// arrays, ...) read as absent too, and are written back as they were until
// a set replaces them. A store that is a symbolic link is saved through the
// link, in the folder of the file it points to.
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

struct stat;

namespace engine {

// A key that carries the type of its value (K::type: bool, int or
// std::string) and its stored text (key.name). The store takes such a key
// only as its own type, so reading or writing it as another does not compile.
template <class K>
concept TypedSettingsKey = requires(const K& key) {
    typename K::type;
    { key.name } -> std::convertible_to<const char*>;
};
template <class K, class T>
concept SettingsKeyOf = TypedSettingsKey<K> && std::same_as<typename K::type, T>;

class Settings {
public:
    // The engine context's store. Never opens one: with no context, or no
    // store opened in it, logs one line and aborts.
    static Settings* getInstance();
    // Opens (or creates) the store at path and makes it the context's store;
    // the host opens defaultPath() or the path it was given.
    static Settings* open(const std::string& path);
    static void close();  // the context's store; nothing without a context
    // The per-user data folder the host installs in the context (desktop:
    // SDL's); the default store is settings.json in it. "" = none: the
    // working folder.
    static void setDataFolder(const std::string& folder);
    // A whole path that wins over the data folder.
    static void setDefaultPath(const std::string& path);
    static std::string defaultPath();

    // Why the last set or delete did not reach the disk.
    enum class Failure {
        none,
        full,    // no space, no inodes, or over the file-size limit
        denied,  // a read-only file system or no permission
        other,   // any other error, or a store that must not be overwritten
    };

    bool getBoolForKey(const std::string& key, bool fallback = false) const;
    int getIntegerForKey(const std::string& key, int fallback = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& fallback = "") const;
    bool setBoolForKey(const std::string& key, bool value);   // false when the write failed
    bool setIntegerForKey(const std::string& key, int value);
    bool setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    bool deleteValueForKey(const std::string& key);
    // A read-modify-write of one string, atomic across processes: change
    // gets the value as it is on disk now ("" when absent or of another
    // type) and returns false to leave it as it is. False when the write
    // failed; the store then holds what it held before.
    bool updateStringForKey(const std::string& key, const std::function<bool(std::string& value)>& change);
    Failure lastFailure() const { return failure_; }

    // The same on typed keys.
    template <SettingsKeyOf<bool> K>
    bool getBoolForKey(const K& key, bool fallback = false) const {
        return getBoolForKey(std::string(key.name), fallback);
    }
    template <SettingsKeyOf<int> K>
    int getIntegerForKey(const K& key, int fallback = 0) const {
        return getIntegerForKey(std::string(key.name), fallback);
    }
    template <SettingsKeyOf<std::string> K>
    std::string getStringForKey(const K& key, const std::string& fallback = "") const {
        return getStringForKey(std::string(key.name), fallback);
    }
    template <SettingsKeyOf<bool> K>
    bool setBoolForKey(const K& key, bool value) {
        return setBoolForKey(std::string(key.name), value);
    }
    template <SettingsKeyOf<int> K>
    bool setIntegerForKey(const K& key, int value) {
        return setIntegerForKey(std::string(key.name), value);
    }
    template <SettingsKeyOf<std::string> K>
    bool setStringForKey(const K& key, const std::string& value) {
        return setStringForKey(std::string(key.name), value);
    }
    template <SettingsKeyOf<std::string> K>
    bool updateStringForKey(const K& key, const std::function<bool(std::string& value)>& change) {
        return updateStringForKey(std::string(key.name), change);
    }
    template <TypedSettingsKey K>
    bool hasKey(const K& key) const {
        return hasKey(std::string(key.name));
    }
    template <TypedSettingsKey K>
    bool deleteValueForKey(const K& key) {
        return deleteValueForKey(std::string(key.name));
    }

    const std::string& getPath() const { return path_; }
    // The file the store lives in: the path with every symbolic link followed.
    std::string getFilePath() const;
    // Where a corrupt store was moved, "" when none was.
    const std::string& getMovedAsidePath() const { return movedAside_; }

    // A value of a type the store never writes, kept as its JSON text to be
    // written back.
    struct Foreign {
        std::string json;
        const char* kind;  // "an array", "null", ...
    };
    using Value = std::variant<bool, int, std::string, Foreign>;
    explicit Settings(std::string path);

private:
    // What identifies one version of the file: a save makes a new file, so
    // another writer's save changes at least the inode and the times.
    struct Stamp {
        bool exists = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, seconds = 0, nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const struct stat& st);
    static Stamp stampOf(const std::string& file);
    void load(const std::string& file) const;
    // Re-reads the file when it is not the version last read or written.
    void refresh() const;
    // Refresh, edit and save under the writers' lock; the edit returns
    // false for nothing to write. A failed save puts the values back.
    bool commit(const std::function<bool()>& edit);
    bool save(const std::string& file, bool& replaced);
    void fail(int error);
    template <typename T>
    const T* find(const std::string& key, const char* wanted) const;
    std::string path_;
    // The cache of the file, brought up to date by every read.
    mutable std::string movedAside_;
    mutable bool writable_ = true;  // false when an unreadable store could not be moved aside
    mutable std::map<std::string, Value> values_;
    mutable Stamp stamp_;
    Failure failure_ = Failure::none;
    bool lockRefusalTold_ = false;
    mutable std::set<std::string> warned_;  // keys whose wrong type was logged
};

}  // namespace engine
