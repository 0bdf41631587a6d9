#include "PngDecode.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// Bits of the deflate stream, least significant first. Reads past the end
// give zeros and are counted, so a stream that needed them is known as short.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

    void fill() {
        while (count_ <= 56) {
            std::uint64_t byte = 0;
            if (p_ < end_)
                byte = *p_++;
            else
                ++padded_;
            buf_ |= byte << count_;
            count_ += 8;
        }
    }
    std::uint32_t peek(int n) {
        if (count_ < n) fill();
        return static_cast<std::uint32_t>(buf_ & ((std::uint64_t{1} << n) - 1));
    }
    void drop(int n) {
        buf_ >>= n;
        count_ -= n;
    }
    std::uint32_t bits(int n) {
        const std::uint32_t v = peek(n);
        drop(n);
        return v;
    }
    void toByte() { drop(count_ % 8); }
    bool overran() const { return padded_ * 8 > count_; }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::uint64_t buf_ = 0;
    int count_ = 0;
    long padded_ = 0;
};

// A canonical Huffman code as one table indexed by the next maxLen bits of
// the stream: (symbol << 4) | length, 0 where no code lands.
struct Huffman {
    std::vector<std::uint32_t> table;
    int maxLen = 1;

    bool build(const std::uint8_t* lengths, int n) {
        int count[16] = {};
        for (int i = 0; i < n; ++i) ++count[lengths[i]];
        count[0] = 0;
        maxLen = 1;
        for (int len = 1; len < 16; ++len)
            if (count[len]) maxLen = len;
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left = (left << 1) - count[len];
            if (left < 0) return false;  // more codes than the lengths allow
        }
        int next[16] = {};
        for (int len = 1, code = 0; len < 16; ++len) {
            code = (code + count[len - 1]) << 1;
            next[len] = code;
        }
        table.assign(std::size_t{1} << maxLen, 0);
        for (int sym = 0; sym < n; ++sym) {
            const int len = lengths[sym];
            if (!len) continue;
            const int code = next[len]++;
            int reversed = 0;
            for (int i = 0; i < len; ++i) reversed |= ((code >> i) & 1) << (len - 1 - i);
            for (std::size_t k = static_cast<std::size_t>(reversed); k < table.size(); k += std::size_t{1} << len)
                table[k] = static_cast<std::uint32_t>(sym << 4 | len);
        }
        return true;
    }

    int decode(BitReader& in) const {
        const std::uint32_t e = table[in.peek(maxLen)];
        if (!(e & 15)) return -1;
        in.drop(static_cast<int>(e & 15));
        return static_cast<int>(e >> 4);
    }
};

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                         193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The codes' symbols until the block's end into out[pos..].
bool inflateBlock(BitReader& in, const Huffman& lit, const Huffman& dist, std::vector<std::uint8_t>& out,
                  std::size_t& pos) {
    for (;;) {
        const int sym = lit.decode(in);
        if (sym < 0) return false;
        if (sym < 256) {
            if (pos >= out.size()) return false;
            out[pos++] = static_cast<std::uint8_t>(sym);
            continue;
        }
        if (sym == 256) return !in.overran();
        if (sym > 285) return false;
        const std::size_t len = kLengthBase[sym - 257] + in.bits(kLengthExtra[sym - 257]);
        const int d = dist.decode(in);
        if (d < 0 || d > 29) return false;
        const std::size_t back = kDistBase[d] + in.bits(kDistExtra[d]);
        if (back > pos || len > out.size() - pos || in.overran()) return false;
        std::uint8_t* o = out.data() + pos;
        if (back >= len) {
            std::memcpy(o, o - back, len);
        } else if (back == 1) {
            std::memset(o, o[-1], len);
        } else {
            // The copy repeats its own start: whole periods at a time.
            std::size_t done = 0;
            while (done < len) {
                const std::size_t n = std::min(len - done, done + back);
                std::memcpy(o + done, o - back, n);
                done += n;
            }
        }
        pos += len;
    }
}

// Four bytes a step: b gains 4a and the bytes weighted 4, 3, 2, 1.
std::uint32_t adler32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t a = 1, b = 0;
    while (n) {
        std::size_t block = std::min<std::size_t>(n, 5552) & ~std::size_t{3};
        if (block == 0) block = n;
        n -= block;
        std::size_t i = 0;
        for (; i + 4 <= block; i += 4, p += 4) {
            b += 4 * a + 4u * p[0] + 3u * p[1] + 2u * p[2] + p[3];
            a += p[0] + p[1] + p[2] + p[3];
        }
        for (; i < block; ++i) {
            a += *p++;
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

// A zlib stream that must fill `out` exactly.
bool inflateZlib(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    if (size < 6) return false;
    const unsigned cmf = data[0], flg = data[1];
    if ((cmf & 15) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20)) return false;
    BitReader in(data + 2, size - 2);
    std::size_t pos = 0;
    static const std::array<Huffman, 2> fixed = [] {
        std::array<std::uint8_t, 288> l{};
        for (int i = 0; i < 288; ++i) l[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        std::array<std::uint8_t, 30> d{};
        d.fill(5);
        std::array<Huffman, 2> h;
        h[0].build(l.data(), 288);
        h[1].build(d.data(), 30);
        return h;
    }();
    Huffman lit, dist;
    bool last = false;
    while (!last) {
        last = in.bits(1) != 0;
        const std::uint32_t type = in.bits(2);
        if (type == 0) {
            in.toByte();
            const std::uint32_t len = in.bits(16), nlen = in.bits(16);
            if ((len ^ 0xffff) != nlen || len > out.size() - pos) return false;
            for (std::uint32_t i = 0; i < len; ++i) out[pos++] = static_cast<std::uint8_t>(in.bits(8));
            if (in.overran()) return false;
        } else if (type == 1) {
            if (!inflateBlock(in, fixed[0], fixed[1], out, pos)) return false;
        } else if (type == 2) {
            const int nlit = static_cast<int>(in.bits(5)) + 257, ndist = static_cast<int>(in.bits(5)) + 1,
                      ncode = static_cast<int>(in.bits(4)) + 4;
            static constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            std::uint8_t codeLengths[19] = {};
            for (int i = 0; i < ncode; ++i) codeLengths[kOrder[i]] = static_cast<std::uint8_t>(in.bits(3));
            Huffman lengthCode;
            if (nlit > 286 || ndist > 30 || !lengthCode.build(codeLengths, 19)) return false;
            std::uint8_t lengths[286 + 30] = {};
            for (int i = 0; i < nlit + ndist;) {
                const int sym = lengthCode.decode(in);
                if (sym < 0) return false;
                if (sym < 16) {
                    lengths[i++] = static_cast<std::uint8_t>(sym);
                    continue;
                }
                std::uint8_t value = 0;
                int repeat = 0;
                if (sym == 16) {
                    if (i == 0) return false;
                    value = lengths[i - 1];
                    repeat = 3 + static_cast<int>(in.bits(2));
                } else if (sym == 17) {
                    repeat = 3 + static_cast<int>(in.bits(3));
                } else {
                    repeat = 11 + static_cast<int>(in.bits(7));
                }
                if (i + repeat > nlit + ndist) return false;
                while (repeat--) lengths[i++] = value;
            }
            if (!lengths[256] || !lit.build(lengths, nlit) || !dist.build(lengths + nlit, ndist)) return false;
            if (!inflateBlock(in, lit, dist, out, pos)) return false;
        } else {
            return false;
        }
    }
    if (pos != out.size()) return false;
    in.toByte();
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored = stored << 8 | in.bits(8);
    if (in.overran()) return false;
    return adler32(out.data(), out.size()) == stored;
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Without branches: the filter picks among neighbours per byte, which a
// branch would guess wrong half the time.
inline int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    const int bc = pb <= pc ? b : c;
    return (pa <= pb && pa <= pc) ? a : bc;
}

// The rows' filters undone in place; each row keeps its filter byte first.
bool unfilter(std::vector<std::uint8_t>& raw, std::size_t stride, std::size_t rows, std::size_t bpp) {
    for (std::size_t y = 0; y < rows; ++y) {
        std::uint8_t* row = raw.data() + y * (stride + 1);
        const std::uint8_t filter = row[0];
        std::uint8_t* cur = row + 1;
        const std::uint8_t* prev = y ? cur - (stride + 1) : nullptr;
        switch (filter) {
        case 0: break;
        case 1:
            if (bpp == 4) {
                // Four bytes at once, each added on its own.
                for (std::size_t i = 4; i + 4 <= stride; i += 4) {
                    std::uint32_t x, y;
                    std::memcpy(&x, cur + i, 4);
                    std::memcpy(&y, cur + i - 4, 4);
                    x = ((x & 0x7f7f7f7fu) + (y & 0x7f7f7f7fu)) ^ ((x ^ y) & 0x80808080u);
                    std::memcpy(cur + i, &x, 4);
                }
                break;
            }
            for (std::size_t i = bpp; i < stride; ++i) cur[i] = static_cast<std::uint8_t>(cur[i] + cur[i - bpp]);
            break;
        case 2:
            if (prev) {
                // Eight bytes at once, each added on its own.
                std::size_t i = 0;
                for (; i + 8 <= stride; i += 8) {
                    std::uint64_t x, y;
                    std::memcpy(&x, cur + i, 8);
                    std::memcpy(&y, prev + i, 8);
                    constexpr std::uint64_t kLow = 0x7f7f7f7f7f7f7f7fu, kHigh = ~kLow;
                    x = ((x & kLow) + (y & kLow)) ^ ((x ^ y) & kHigh);
                    std::memcpy(cur + i, &x, 8);
                }
                for (; i < stride; ++i) cur[i] = static_cast<std::uint8_t>(cur[i] + prev[i]);
            }
            break;
        case 3:
            for (std::size_t i = 0; i < stride; ++i) {
                const int left = i >= bpp ? cur[i - bpp] : 0, up = prev ? prev[i] : 0;
                cur[i] = static_cast<std::uint8_t>(cur[i] + ((left + up) >> 1));
            }
            break;
        case 4:
            if (!prev) {  // the row above is zeros: Paeth is Sub
                for (std::size_t i = bpp; i < stride; ++i) cur[i] = static_cast<std::uint8_t>(cur[i] + cur[i - bpp]);
                break;
            }
            for (std::size_t i = 0; i < bpp; ++i) cur[i] = static_cast<std::uint8_t>(cur[i] + prev[i]);
            for (std::size_t i = bpp; i < stride; ++i)
                cur[i] = static_cast<std::uint8_t>(cur[i] + paeth(cur[i - bpp], prev[i], prev[i - bpp]));
            break;
        default: return false;
        }
    }
    return true;
}

}  // namespace

bool decodePng(const std::uint8_t* data, std::size_t size, DecodedPicture& out) {
    static constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    std::uint32_t width = 0, height = 0;
    int colorType = -1;
    std::uint8_t palette[256][4];
    int paletteSize = 0;
    int keyGrey = -1, keyR = -1, keyG = -1, keyB = -1;  // tRNS of grey and RGB pictures
    std::vector<std::uint8_t> stream;
    bool ended = false;
    for (std::size_t pos = 8; !ended;) {
        if (size - pos < 12) return false;
        const std::uint32_t len = be32(data + pos);
        if (len > size - pos - 12) return false;
        const std::uint8_t* type = data + pos + 4;
        const std::uint8_t* body = type + 4;
        if (crc32(type, len + 4) != be32(body + len)) return false;
        const bool first = pos == 8;
        pos += 12 + len;
        if (first != (std::memcmp(type, "IHDR", 4) == 0)) return false;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (len != 13) return false;
            width = be32(body);
            height = be32(body + 4);
            colorType = body[9];
            // 8 bits a channel, deflate, the one filter set, not interlaced.
            if (body[8] != 8 || body[10] != 0 || body[11] != 0 || body[12] != 0) return false;
            if (colorType != 0 && colorType != 2 && colorType != 3 && colorType != 4 && colorType != 6) return false;
            // Up to 16 million pixels; larger ones are left to the caller's decoder.
            if (width == 0 || height == 0 || std::uint64_t{width} * height > (1u << 24)) return false;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (len % 3 || len / 3 > 256 || len == 0 || !stream.empty()) return false;
            paletteSize = static_cast<int>(len / 3);
            for (int i = 0; i < paletteSize; ++i) {
                palette[i][0] = body[3 * i];
                palette[i][1] = body[3 * i + 1];
                palette[i][2] = body[3 * i + 2];
                palette[i][3] = 255;
            }
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            if (colorType == 3) {
                if (static_cast<int>(len) > paletteSize) return false;
                for (std::uint32_t i = 0; i < len; ++i) palette[i][3] = body[i];
            } else if (colorType == 0 && len == 2) {
                keyGrey = body[0] << 8 | body[1];
            } else if (colorType == 2 && len == 6) {
                keyR = body[0] << 8 | body[1];
                keyG = body[2] << 8 | body[3];
                keyB = body[4] << 8 | body[5];
            } else {
                return false;
            }
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            stream.insert(stream.end(), body, body + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            return false;  // a critical chunk this decoder does not know
        }
    }
    if (stream.empty() || (colorType == 3 && paletteSize == 0)) return false;
    const std::size_t channels = colorType == 6 ? 4 : colorType == 2 ? 3 : colorType == 4 ? 2 : 1;
    const std::size_t stride = width * channels;
    std::vector<std::uint8_t> raw(height * (stride + 1));
    if (!inflateZlib(stream.data(), stream.size(), raw) || !unfilter(raw, stride, height, channels)) return false;

    DecodedPicture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.rgba.resize(std::size_t{width} * height * 4);
    std::uint8_t* o = picture.rgba.data();
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* s = raw.data() + y * (stride + 1) + 1;
        if (colorType == 6) {
            std::memcpy(o, s, stride);
            o += stride;
            continue;
        }
        for (std::size_t x = 0; x < width; ++x, s += channels, o += 4) {
            switch (colorType) {
            case 2:
                o[0] = s[0], o[1] = s[1], o[2] = s[2];
                o[3] = (s[0] == keyR && s[1] == keyG && s[2] == keyB) ? 0 : 255;
                break;
            case 3:
                if (s[0] >= paletteSize) return false;
                std::memcpy(o, palette[s[0]], 4);
                break;
            case 4: o[0] = o[1] = o[2] = s[0], o[3] = s[1]; break;
            default: o[0] = o[1] = o[2] = s[0], o[3] = s[0] == keyGrey ? 0 : 255; break;
            }
        }
    }
    out = std::move(picture);
    return true;
}

}  // namespace engine
