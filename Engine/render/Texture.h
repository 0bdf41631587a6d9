#pragma once
#include <memory>
#include <string>

#include "base/Geometry.h"
#include "base/Ref.h"

namespace engine {

// A picture file known by its resolved path and pixel size. Pixels are loaded
// by the renderer backend on first draw; the size is read from the file's
// header, so layout works the same headless.
class Texture : public Ref {
public:
    // Resolves `file` through the search paths; logs one line naming the file
    // and returns nullptr when it is missing or unreadable. Cached by path in
    // the engine context, which holds the reference.
    static Texture* load(const std::string& file);
    static void clearCache();

    // Pictures wider or higher than this, in pixels, are refused from their
    // header, before anything decodes them: one line names the file, and
    // load() answers nullptr for it from then on. 0 for no limit. Kept in
    // the engine context, so the backends check the pictures they load
    // themselves (the window icon, the browser's decoding) alike.
    static void setMaxPictureSize(int width, int height);
    // Whether a picture of that size may be loaded.
    static bool fitsMaxPictureSize(int width, int height);
    // "WxH", or "" for no limit.
    static std::string describeMaxPictureSize();

    const std::string& getPath() const { return path_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Size in points: pixel size divided by the content scale factor.
    Size getContentSize() const;

    Texture(std::string path, int w, int h);
    // Unique for the process: a texture freed and another made at the same
    // address still tell apart (the frame comparison relies on it).
    unsigned long long getSerial() const { return serial_; }

private:
    std::string path_;
    unsigned long long serial_;
    int width_ = 0, height_ = 0;
};

// Reads width and height from a PNG header; false when it is not a PNG
// (or not a regular file).
bool readPngSize(const std::string& path, int& width, int& height);
// The same from a PNG's first bytes in memory.
bool pngSizeOf(const void* data, std::size_t size, int& width, int& height);

}  // namespace engine
