// The level codes' decoder: any bytes as a received code. A code either
// gets a verdict, or decodes to a board the game plays whose code is the
// input again (up to the spellings the decoder forgives) and that decodes
// to the same board.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "code/LevelCode.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// What the decoder reads as the same code: upper case, O as 0, I and L as
// 1, no spaces or dashes.
std::string spelled(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '-' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == 'O') c = '0';
        if (c == 'I' || c == 'L') c = '1';
        out += c;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const puzzle::code::Decoded d = puzzle::code::decode(text);
    if (d.verdict != puzzle::code::Verdict::Ok) return 0;
    check(puzzle::code::playable(d.layout, d.gold));
    const std::string again = puzzle::code::encode(d.layout, d.gold);
    check(again == spelled(text));
    const puzzle::code::Decoded back = puzzle::code::decode(again);
    check(back.verdict == puzzle::code::Verdict::Ok && back.gold == d.gold);
    check(back.layout.side == d.layout.side && back.layout.start == d.layout.start);
    for (int i = 0; i < d.layout.cells(); ++i) {
        check(back.layout.value[static_cast<size_t>(i)] == d.layout.value[static_cast<size_t>(i)]);
        check(back.layout.kind[static_cast<size_t>(i)] == d.layout.kind[static_cast<size_t>(i)]);
    }
    return 0;
}
