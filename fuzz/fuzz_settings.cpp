// Settings file: any bytes as the store on disk. The store either reads
// them, keeps every key through a save and reads the same back, or moves
// them aside intact and starts empty. Never a crash, never lost bytes.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <rapidjson/document.h>

#include "FuzzSupport.h"
#include "json/Json.h"
#include "record/SettingsKeys.h"
#include "services/Settings.h"

using fuzzsupport::check;

namespace {

std::string folder() {
    static const std::string dir = [] {
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        const std::filesystem::path d = base / ("quenbo-fuzz-settings-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Equal values, where a fraction may differ in its last bit: RapidJSON's
// default number parse does not always read back exactly what it wrote.
// Recursive, but the parser bounds the depth.
bool same(const rapidjson::Value& a, const rapidjson::Value& b) {
    if (a.IsDouble() && b.IsNumber()) {
        const double x = a.GetDouble(), y = b.GetDouble();
        return x == y || std::fabs(x - y) <= 4 * std::numeric_limits<double>::epsilon() * std::fmax(std::fabs(x), std::fabs(y));
    }
    if (a.IsArray() && b.IsArray()) {
        if (a.Size() != b.Size()) return false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    if (a.IsObject() && b.IsObject()) {
        if (a.MemberCount() != b.MemberCount()) return false;
        for (auto m = a.MemberBegin(); m != a.MemberEnd(); ++m) {
            auto other = b.FindMember(m->name);
            if (other == b.MemberEnd() || !same(m->value, other->value)) return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::clear();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string dir = folder();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/settings.json";
    std::ofstream(path, std::ios::binary) << bytes;

    rapidjson::Document before;
    const bool store = json::parse(bytes, before) && before.IsObject();
    {
        engine::Settings s(path);
        if (!store) {
            check(!s.getMovedAsidePath().empty());
            check(slurp(s.getMovedAsidePath()) == bytes);
            check(s.setBoolForKey(SettingsKeys::Sounds, true));
            check(slurp(s.getMovedAsidePath()) == bytes);
            return 0;
        }
        check(s.getMovedAsidePath().empty());
        // Reads of every type never fail, whatever a key holds.
        for (auto m = before.MemberBegin(); m != before.MemberEnd(); ++m) {
            const std::string key(m->name.GetString(), m->name.GetStringLength());
            s.getBoolForKey(key);
            s.getIntegerForKey(key);
            s.getStringForKey(key);
        }
        check(s.setIntegerForKey("fuzz-added-key", 7));
    }
    // Every key of the file is written back with its value (the last of duplicates).
    rapidjson::Document after;
    check(json::parse(slurp(path), after) && after.IsObject());
    for (auto m = before.MemberBegin(); m != before.MemberEnd(); ++m) {
        if (m->name == "fuzz-added-key") continue;
        check(after.HasMember(m->name) && same(m->value, after[m->name]));
    }
    check(after["fuzz-added-key"] == 7);
    return 0;
}
