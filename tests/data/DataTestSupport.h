#pragma once
// Small helpers for the data tests: a private folder for catalogue files
// and the text of a catalogue of n simple levels.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace datatest {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quenbo-data-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Writes text to name inside the folder; returns the full path.
    std::string write(const std::string& name, const std::string& text) const {
        const std::string full = path_ + "/" + name;
        std::ofstream(full, std::ios::binary) << text;
        return full;
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Level i has "number" i + 1 and a 3 x 3 board whose first cell is i, so a
// record can be told from its neighbours.
inline std::string catalogueText(int n) {
    std::string text = "[";
    for (int i = 0; i < n; ++i) {
        if (i) text += ",\n";
        text += "{\"number\":" + std::to_string(i + 1) + ",\"contents\":[" + std::to_string(i) +
                ",1,1,1,1,1,1,1,1],\"initialSelected\":{\"x\":1,\"y\":1}}";
    }
    return text + "]";
}

// "0,1,...,n-1"
inline std::string passedText(int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        if (!text.empty()) text += ",";
        text += std::to_string(i);
    }
    return text;
}

}  // namespace datatest
