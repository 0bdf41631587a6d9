#pragma once
// Small readers for the asset checks: hashes, PNG pixels, SVG and font
// headers, the renderer's manifest.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assets {

std::string sourceDir();
std::string resourcesDir();

std::optional<std::string> readFile(const std::string& path);
bool fileExists(const std::string& path);
std::vector<std::string> listFiles(const std::string& dir, const std::string& suffix);

std::string sha256Hex(const std::string& bytes);

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight (not premultiplied) alpha
    uint8_t at(int x, int y, int channel) const { return rgba[(size_t(y) * width + x) * 4 + channel]; }
    // Rec. 601 luma of a pixel, 0..255.
    double luma(int x, int y) const;
};
std::optional<Image> loadPng(const std::string& path);
// Width and height from the PNG header, without decoding.
std::optional<std::pair<int, int>> pngSize(const std::string& path);

// The integer width and height attributes of an SVG's root element.
std::optional<std::pair<int, int>> svgSize(const std::string& path);

// One line of art/manifest.tsv.
struct ManifestRow {
    std::string kind, name, sourceHash, cls;
    int width = 0, height = 0;
    std::string outputHash;
};
std::vector<ManifestRow> readManifest();

struct FontMetrics {
    int unitsPerEm = 0, ascender = 0, descender = 0;  // hhea; descender is negative
};
std::optional<FontMetrics> readFontMetrics(const std::string& path);

// Runs a program (looked up on PATH, no shell) and waits; its exit status, or
// -1 when it could not be started.
int runProgram(const std::vector<std::string>& argv);

}  // namespace assets
