#include "Services/MRSpaceDirector.h"

#include "base/Context.h"
#include "base/Log.h"
#include "scene/Director.h"

std::shared_ptr<MRSpaceDirector> MRSpaceDirector::getInstance() {
    return engine::Context::service<MRSpaceDirector>("MRSpaceDirector");
}

void MRSpaceDirector::resetForTests() {
    if (auto* context = engine::Context::current()) context->install(std::make_shared<MRSpaceDirector>());
}

engine::Size MRSpaceDirector::getDeviceSize() {
    engine::Surface* surface = engine::Director::getInstance()->getSurface();
    if (!surface) {
        engine::Log::write("WARNING. SPACE DIRECTOR GLVIEW is NULL");
        return deviceSize;
    }
    // Read each time: a resized or turned window changes the frame. While a
    // screen laid out for the frame before runs fitted, its size counts.
    deviceSize = surface->getDesignResolutionSize();
    return deviceSize;
}

int MRSpaceDirector::getDeviceSizeType() {
    float width = getDeviceSize().width;
    if (width < 320) return 1;
    if (width < 768) return 2;
    return 3;
}

std::vector<std::string> MRSpaceDirector::getResourceSearchPaths() {
    std::vector<std::string> paths;
    switch (getDeviceSizeType()) {
        case 2: paths.push_back("Medium"); break;
        case 3: paths.push_back("High"); break;
        default: paths.push_back("Small"); break;
    }
    return paths;
}

float MRSpaceDirector::getContentScaleFactor() {
    float width = getDeviceSize().width;
    // Without a surface the width is 0; an infinite scale would shrink every
    // picture to nothing, so keep pictures at their own size instead.
    if (width <= 0) return 1.0f;
    switch (getDeviceSizeType()) {
        case 1: return 320.0f / (width * 0.8f);
        case 2: return 768.0f / (width * 0.8f);
        case 3: return 1536.0f / width;
        default: return 1.0f;
    }
}

float MRSpaceDirector::getFontScaleFactor() {
    switch (getDeviceSizeType()) {
        case 1: return 0.565f;
        case 2: return 1.125f;
        case 3: return 2.25f;
        default: return 1.0f;
    }
}

float MRSpaceDirector::getScaledFontSize(float size) {
    return (getFontScaleFactor() * size) / engine::Director::getInstance()->getContentScaleFactor();
}
