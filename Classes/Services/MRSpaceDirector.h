#pragma once
// The game's screen metrics: the size class of the device (by the frame
// width in pixels), its picture folder, content scale and font scale.
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"

class MRSpaceDirector {
public:
    // The one installed in the engine context (installGameServices); never
    // makes one: with none, logs one line and aborts.
    static std::shared_ptr<MRSpaceDirector> getInstance();

    // The drawing surface's frame size in pixels, as it is now; (0, 0)
    // before there is a surface.
    engine::Size getDeviceSize();
    // 1 small (w < 320), 2 medium (w < 768), 3 high.
    int getDeviceSizeType();
    std::vector<std::string> getResourceSearchPaths();
    float getContentScaleFactor();
    float getFontScaleFactor();
    // The design font size scaled for this device and the engine's current
    // content scale factor.
    float getScaledFontSize(float size);

    // Tests start each case with a fresh instance (nothing cached): installs
    // a new one in the running context.
    static void resetForTests();

private:
    engine::Size deviceSize;
};
