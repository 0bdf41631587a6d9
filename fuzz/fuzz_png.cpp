// Any bytes as a PNG for the page's decoder. Each chunk's CRC is made right
// first, so that changed bytes get past it to the chunks and the deflate
// stream behind them. A picture it accepts has the size it says.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/PngDecode.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> png(data, data + size);
    for (std::size_t pos = 8; pos + 12 <= png.size();) {
        const std::uint32_t len = std::uint32_t{png[pos]} << 24 | std::uint32_t{png[pos + 1]} << 16 |
                                  std::uint32_t{png[pos + 2]} << 8 | png[pos + 3];
        if (len > png.size() - pos - 12) break;
        const std::uint32_t crc = crc32(png.data() + pos + 4, len + 4);
        for (int k = 0; k < 4; ++k) png[pos + 8 + len + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
        pos += 12 + len;
    }
    engine::DecodedPicture picture;
    if (engine::decodePng(png.data(), png.size(), picture))
        check(picture.width > 0 && picture.height > 0 &&
              picture.rgba.size() == static_cast<std::size_t>(picture.width) * picture.height * 4);
    return 0;
}
