#pragma once
// Running the built quenbo binary headless with scripts, for the end-to-end
// suites.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/SpawnLogged.h"
#include "json/Json.h"

namespace fs = std::filesystem;

namespace e2e {

using RunResult = spawned::Run;

inline fs::path outDir(const std::string& name) {
    fs::path dir = fs::path(QUENBO_TEST_OUTPUT_DIR) / "e2e" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline std::string slurp(const fs::path& p) { return engine::testing::readBytes(p.string()); }

// A string value of a settings file, "<absent>" when the key holds none.
inline std::string storedString(const fs::path& file, const char* key) {
    rapidjson::Document d;
    json::parse(slurp(file), d);
    return d.IsObject() && d.HasMember(key) && d[key].IsString() ? d[key].GetString() : "<absent>";
}

// Starts the binary directly (no shell) with `args` and, when given, the
// environment `env` instead of ours.
inline RunResult runQuenbo(const std::vector<std::string>& args, const fs::path& dir, const std::vector<std::string>* env = nullptr) {
    std::vector<std::string> all{std::string(QUENBO_BINARY_DIR) + "/quenbo"};
    all.insert(all.end(), args.begin(), args.end());
    return spawned::runLogged(all, dir / "output.txt", env);
}

// The stored solution of level `index` in a shipped level file.
inline std::string solutionOf(const char* file, int index) {
    rapidjson::Document doc;
    json::parse(slurp(fs::path(QUENBO_RESOURCES_DIR) / file), doc);
    return doc[index]["solution"].GetString();
}

inline fs::path writeScript(const fs::path& dir, const std::string& text) {
    fs::path p = dir / "script.txt";
    std::ofstream(p) << text;
    return p;
}

inline std::vector<std::string> headless(const fs::path& dir, const fs::path& script) {
    return {"--headless", "--size", "270x480", "--seed", "7", "--settings", (dir / "settings.json").string(),
            "--shots", (dir / "shots").string(), "--script", script.string()};
}

}  // namespace e2e
