#pragma once
// A PNG decoder for the pictures the game ships (8 bits a channel, not
// interlaced), for a backend whose own decoder answers only later: the
// page's browser decodes asynchronously, and a first frame that waits for
// it is a first frame shown late. Anything else it declines, and the
// caller's own decoder takes the file.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows from the top
};

// Grey, grey with alpha, RGB, RGBA and palette pictures (with tRNS) of 8
// bits a channel. false, with `out` untouched, for other depths, interlaced
// or damaged files (a chunk's CRC, the stream's Adler-32, short data).
bool decodePng(const std::uint8_t* data, std::size_t size, DecodedPicture& out);

}  // namespace engine
