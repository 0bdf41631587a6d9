#include "render/Texture.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <unordered_map>

#include "base/Context.h"
#include "base/Log.h"
#include "scene/Director.h"
#include "services/Files.h"

namespace engine {

Texture::Texture(std::string path, int w, int h) : path_(std::move(path)), width_(w), height_(h) {
    static std::atomic<unsigned long long> next{1};
    serial_ = next++;
}

bool pngSizeOf(const void* data, std::size_t size, int& width, int& height) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* h = static_cast<const unsigned char*>(data);
    if (size < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (h[i] != signature[i]) return false;
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
    auto be32 = [&](int at) {
        return (uint32_t(h[at]) << 24) | (uint32_t(h[at + 1]) << 16) | (uint32_t(h[at + 2]) << 8) | uint32_t(h[at + 3]);
    };
    uint32_t w = be32(16), hh = be32(20);
    if (w == 0 || hh == 0 || w > 0x7fffffffu || hh > 0x7fffffffu) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(hh);
    return true;
}

bool readPngSize(const std::string& path, int& width, int& height) {
    // Without blocking, and regular files only: opening a FIFO would wait
    // for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    unsigned char h[24];
    struct stat st;
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        do n = ::read(fd, h, sizeof h);
        while (n < 0 && errno == EINTR);
    }
    ::close(fd);
    return n > 0 && pngSizeOf(h, static_cast<std::size_t>(n), width, height);
}

Texture* Texture::load(const std::string& file) {
    if (file.empty()) {
        Log::write("Texture: no picture file given");
        return nullptr;
    }
    std::string path = Files::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        Log::write("Texture: picture not found: " + file);
        return nullptr;
    }
    auto& c = Context::require("Texture").textures();
    auto it = c.find(path);
    if (it != c.end()) return it->second.get();
    int w = 0, h = 0;
    if (!readPngSize(path, w, h)) {
        Log::write("Texture: not a readable PNG picture: " + file);
        return nullptr;
    }
    if (!fitsMaxPictureSize(w, h)) {
        // Decoding it would take seconds and gigabytes. Remembered as
        // refused, so it is named once however many sprites ask for it.
        Log::writef("Texture: refusing %s: %dx%d pixels is larger than the %s allowed", path.c_str(), w, h,
                    describeMaxPictureSize().c_str());
        c.emplace(path, RefPtr<Texture>());
        return nullptr;
    }
    auto* t = new Texture(path, w, h);
    c.emplace(path, RefPtr<Texture>::adopt(t));  // the cache keeps the creator's reference
    return t;
}

void Texture::setMaxPictureSize(int width, int height) {
    Context::require("Texture").setMaxPictureSize(width > 0 ? width : 0, height > 0 ? height : 0);
}

bool Texture::fitsMaxPictureSize(int width, int height) {
    const Context* context = Context::current();
    if (!context) return true;
    const int maxW = context->maxPictureWidth(), maxH = context->maxPictureHeight();
    return (maxW <= 0 || width <= maxW) && (maxH <= 0 || height <= maxH);
}

std::string Texture::describeMaxPictureSize() {
    const Context* context = Context::current();
    if (!context || (context->maxPictureWidth() <= 0 && context->maxPictureHeight() <= 0)) return "";
    return std::to_string(context->maxPictureWidth()) + "x" + std::to_string(context->maxPictureHeight());
}

void Texture::clearCache() {
    if (Context* context = Context::current()) context->clearTextures();
}

Size Texture::getContentSize() const {
    Director* d = Director::getInstanceIfAny();
    float scale = d ? d->getContentScaleFactor() : 1.0f;
    if (!(scale > 0)) scale = 1;
    return {static_cast<float>(width_) / scale, static_cast<float>(height_) / scale};
}

}  // namespace engine
