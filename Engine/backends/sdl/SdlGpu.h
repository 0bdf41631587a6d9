#pragma once
// Whether the machine has a GPU worth drawing with. SDL's accelerated
// renderer on a software GL (Mesa's llvmpipe) costs more CPU and memory than
// SDL's own software renderer, and SDL also routes the software renderer's
// window through GL unless told not to, so the host asks first.
#include <string>
#include <vector>

namespace engine::sdl {

struct GpuProbe {
    std::vector<std::string> renderNodes;  // /dev/dri/renderD* present
    std::string libglAlwaysSoftware;       // LIBGL_ALWAYS_SOFTWARE
    std::string galliumDriver;             // GALLIUM_DRIVER
};

// What this machine shows (cheap: no GL library is loaded).
GpuProbe probeGpu();

// A GPU is there when the kernel has a render node and Mesa is not told to
// rasterize in software.
bool hasGpu(const GpuProbe& probe);

// A GL_RENDERER string naming a CPU rasterizer (llvmpipe, softpipe, swrast, SWR,
// "Software Rasterizer", Microsoft's GDI Generic).
bool isSoftwareGl(const std::string& glRenderer);

}  // namespace engine::sdl
