// The page's own PNG decoder against SDL_image (libpng): every picture the
// game ships, the colour types libpng writes, and damaged files, which it
// must decline (the browser's decoder then takes them) without reading past
// the data.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "render/PngDecode.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SDL_image's pixels as straight RGBA bytes, rows from the top.
bool sdlPixels(const std::string& path, int& w, int& h, std::vector<std::uint8_t>& rgba) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
    SDL_FreeSurface(loaded);
    if (!s) return false;
    w = s->w;
    h = s->h;
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * w * 4, static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                    static_cast<std::size_t>(w) * 4);
    SDL_FreeSurface(s);
    return true;
}

void expectSameAsSdl(const std::string& path) {
    SCOPED_TRACE(path);
    const std::vector<std::uint8_t> bytes = readAll(path);
    engine::DecodedPicture ours;
    ASSERT_TRUE(engine::decodePng(bytes.data(), bytes.size(), ours));
    int w = 0, h = 0;
    std::vector<std::uint8_t> theirs;
    ASSERT_TRUE(sdlPixels(path, w, h, theirs));
    EXPECT_EQ(ours.width, w);
    EXPECT_EQ(ours.height, h);
    EXPECT_TRUE(ours.rgba == theirs);
}

// A picture with smooth runs, noise and see-through pixels, so every filter
// and both kinds of Huffman block turn up when libpng writes it.
SDL_Surface* makePicture(int w, int h, Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    Uint32 seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const bool noisy = (x / 8 + y / 8) % 3 == 0;
            row[4 * x] = static_cast<std::uint8_t>(noisy ? seed >> 24 : x * 3);
            row[4 * x + 1] = static_cast<std::uint8_t>(noisy ? seed >> 16 : y * 5);
            row[4 * x + 2] = static_cast<std::uint8_t>(x ^ y);
            row[4 * x + 3] = static_cast<std::uint8_t>(x < w / 4 ? 0 : 255 - y);
        }
    }
    if (format == SDL_PIXELFORMAT_ABGR8888) return s;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, format, 0);
    SDL_FreeSurface(s);
    return converted;
}

}  // namespace

TEST(PngDecode, EveryShippedPictureAsLibpngDecodesIt) {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(QUENBO_RESOURCES_DIR)) {
        if (e.path().extension() != ".png") continue;
        expectSameAsSdl(e.path().string());
        ++n;
    }
    EXPECT_GE(n, 72);
}

TEST(PngDecode, ColourTypesLibpngWrites) {
    const std::string dir = sdltest::outputDir("png-decode");
    struct Case {
        const char* name;
        Uint32 format;
        int w, h;
    };
    // RGBA, RGB (a 24-bit surface), a 1x1 and an odd width; libpng picks
    // fixed codes for the tiny one.
    for (const Case& c : {Case{"rgba", SDL_PIXELFORMAT_ABGR8888, 67, 45}, Case{"rgb", SDL_PIXELFORMAT_RGB24, 67, 45},
                          Case{"one", SDL_PIXELFORMAT_ABGR8888, 1, 1}, Case{"wide", SDL_PIXELFORMAT_ABGR8888, 301, 3}}) {
        SDL_Surface* s = makePicture(c.w, c.h, c.format);
        ASSERT_NE(s, nullptr);
        const std::string path = dir + "/" + c.name + ".png";
        ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        expectSameAsSdl(path);
    }
    // A palette picture with see-through entries (tRNS).
    SDL_Surface* p = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(p, nullptr);
    SDL_Color colors[16];
    for (int i = 0; i < 16; ++i)
        colors[i] = {static_cast<Uint8>(i * 16), static_cast<Uint8>(255 - i * 9), static_cast<Uint8>(i * i),
                     static_cast<Uint8>(i < 4 ? i * 60 : 255)};
    SDL_SetPaletteColors(p->format->palette, colors, 0, 16);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) static_cast<std::uint8_t*>(p->pixels)[y * p->pitch + x] = static_cast<std::uint8_t>((x + y) % 16);
    const std::string path = dir + "/palette.png";
    ASSERT_EQ(IMG_SavePNG(p, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(p);
    expectSameAsSdl(path);
}

TEST(PngDecode, DamagedFilesAreDeclined) {
    const std::vector<std::uint8_t> good = readAll(QUENBO_RESOURCES_DIR "/Medium/MainMenuHeaderLogo.png");
    ASSERT_GT(good.size(), 200u);
    engine::DecodedPicture out;
    ASSERT_TRUE(engine::decodePng(good.data(), good.size(), out));
    const std::size_t idat = [&] {
        for (std::size_t i = 8; i + 8 < good.size(); i += 12 + (good[i] << 24 | good[i + 1] << 16 | good[i + 2] << 8 | good[i + 3]))
            if (std::memcmp(good.data() + i + 4, "IDAT", 4) == 0) return i;
        return std::size_t{0};
    }();
    ASSERT_GT(idat, 0u);
    struct Damage {
        const char* what;
        std::size_t at;  // byte flipped; npos: cut there instead
        std::size_t cut;
    };
    const std::size_t npos = std::string::npos;
    for (const Damage& d : {Damage{"signature", 1, npos}, Damage{"IHDR width", 17, npos},
                            Damage{"IDAT data (its CRC no longer matches)", idat + 40, npos},
                            Damage{"cut in the IDAT", npos, idat + 100}, Damage{"cut before IEND", npos, good.size() - 12},
                            Damage{"only the signature", npos, 8}, Damage{"empty", npos, 0}}) {
        SCOPED_TRACE(d.what);
        std::vector<std::uint8_t> bad = good;
        if (d.at != npos) bad[d.at] ^= 0x5a;
        if (d.cut != npos) bad.resize(d.cut);
        engine::DecodedPicture kept;
        kept.width = 7;
        EXPECT_FALSE(engine::decodePng(bad.data(), bad.size(), kept));
        EXPECT_EQ(kept.width, 7);  // untouched
    }
    // Damage inside the compressed data with the CRC made to match again:
    // the stream itself (its codes or its Adler-32) must catch it.
    const std::size_t len = good[idat] << 24 | good[idat + 1] << 16 | good[idat + 2] << 8 | good[idat + 3];
    for (std::size_t at : {idat + 8 + 2, idat + 8 + len / 2, idat + 8 + len - 2}) {
        std::vector<std::uint8_t> bad = good;
        bad[at] ^= 0x21;
        // CRC of type and data, as the file format has it.
        std::uint32_t c = 0xffffffffu;
        for (std::size_t i = idat + 4; i < idat + 8 + len; ++i) {
            c ^= bad[i];
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }
        c ^= 0xffffffffu;
        for (int k = 0; k < 4; ++k) bad[idat + 8 + len + k] = static_cast<std::uint8_t>(c >> (24 - 8 * k));
        engine::DecodedPicture kept;
        EXPECT_FALSE(engine::decodePng(bad.data(), bad.size(), kept)) << "byte " << at - idat - 8 << " of the stream";
    }
}
