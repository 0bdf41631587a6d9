#include "SdlGpu.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine::sdl {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

GpuProbe probeGpu() {
    GpuProbe probe;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0) probe.renderNodes.push_back(name);
    }
    probe.libglAlwaysSoftware = env("LIBGL_ALWAYS_SOFTWARE");
    probe.galliumDriver = env("GALLIUM_DRIVER");
    return probe;
}

bool hasGpu(const GpuProbe& probe) {
    if (probe.renderNodes.empty()) return false;
    const std::string soft = lower(probe.libglAlwaysSoftware);
    if (!soft.empty() && soft != "0" && soft != "false") return false;
    return !isSoftwareGl(probe.galliumDriver);
}

bool isSoftwareGl(const std::string& glRenderer) {
    const std::string r = lower(glRenderer);
    for (const char* cpu : {"llvmpipe", "softpipe", "swr", "software rasterizer", "gdi generic", "swiftshader"})
        if (r.find(cpu) != std::string::npos) return true;
    return false;
}

}  // namespace engine::sdl
