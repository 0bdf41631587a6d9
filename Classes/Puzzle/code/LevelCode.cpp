#include "LevelCode.h"

#include <algorithm>
#include <array>
#include <vector>

namespace puzzle::code {

namespace {

using U128 = unsigned __int128;

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kValueSpan = kMaxValue - kMinValue + 1;
constexpr size_t kMaxCodeLength = 80;

// The character's digit, or -1. Lower case reads as upper, O as 0, I and L
// as 1: what people misread when they type a code.
int digitOf(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    const size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// CRC-10 over 5-bit digits: a burst of up to 10 bits always changes it, so
// any one mistyped character and any two neighbours swapped are caught.
unsigned crc10(const std::vector<int>& digits) {
    unsigned crc = 0;
    for (const int d : digits)
        for (int b = 4; b >= 0; --b) {
            const unsigned in = (static_cast<unsigned>(d) >> b) & 1u;
            const unsigned top = (crc >> 9) & 1u;
            crc = (crc << 1) & 0x3ffu;
            if (top ^ in) crc ^= 0x233u;
        }
    return crc;
}

// One number built from digits of known radix, lowest first.
class Mixed {
public:
    // false when the product of the radices no longer fits.
    bool push(U128 digit, U128 radix) {
        U128 next;
        if (__builtin_mul_overflow(scale_, radix, &next)) return false;
        value_ += digit * scale_;
        scale_ = next;
        return true;
    }
    // The last digit, of no fixed radix: whatever is left above the others.
    bool pushLast(U128 digit) {
        U128 top;
        if (__builtin_mul_overflow(digit, scale_, &top)) return false;
        return !__builtin_add_overflow(value_, top, &value_);
    }
    U128 value() const { return value_; }

private:
    U128 value_ = 0;
    U128 scale_ = 1;
};

class Unmixed {
public:
    explicit Unmixed(U128 value) : value_(value) {}
    U128 pop(U128 radix) {
        const U128 d = value_ % radix;
        value_ /= radix;
        return d;
    }
    bool empty() const { return value_ == 0; }
    U128 rest() const { return value_; }

private:
    U128 value_;
};

// C(n, k), or 0 when it does not fit.
U128 binomial(U128 n, U128 k) {
    if (k > n) return 0;
    k = std::min(k, n - k);
    U128 r = 1;
    for (U128 i = 1; i <= k; ++i) {
        U128 t;
        if (__builtin_mul_overflow(r, n - k + i, &t)) return 0;
        r = t / i;
    }
    return r;
}

// How a board's cells become symbols 0..symbols-1.
struct Alphabet {
    int lo = 0;
    int span = 1;          // values lo .. lo + span - 1
    bool deadOwn = false;  // gold: dead cells keep values of their own
    int symbols = 1;
};

int symbolOf(const Alphabet& a, bool gold, Kind kind, int value) {
    if (!gold) return value - a.lo;
    if (kind == Kind::Dead && !a.deadOwn) return 2 * a.span;
    return static_cast<int>(kind) * a.span + value - a.lo;
}

void cellOf(const Alphabet& a, bool gold, int symbol, Kind& kind, int& value) {
    if (!gold) {
        kind = Kind::Light;
        value = a.lo + symbol;
        return;
    }
    if (!a.deadOwn && symbol == 2 * a.span) {
        kind = Kind::Dead;
        value = a.lo + a.span - 1;  // the board's highest: what the composer shows on a dead cell
        return;
    }
    kind = static_cast<Kind>(symbol / a.span);
    value = a.lo + symbol % a.span;
}

int symbolCount(const Alphabet& a, bool gold) {
    if (!gold) return a.span;
    return a.deadOwn ? 3 * a.span : 2 * a.span + 1;
}

// Small numbers are common: a flag, then a digit of 8 for 0..7, or the
// offset from base in a digit of full.
bool pushSmall(Mixed& m, int v, int base, int full) {
    const bool small = v >= 0 && v < 8;
    if (!m.push(small ? 0 : 1, 2)) return false;
    return small ? m.push(static_cast<U128>(v), 8)
                 : m.push(static_cast<U128>(v - base), static_cast<U128>(full));
}

int popSmall(Unmixed& u, int base, int full) {
    return u.pop(2) == 0 ? static_cast<int>(u.pop(8))
                         : base + static_cast<int>(u.pop(static_cast<U128>(full)));
}

// The spread form, for any board of values close enough together: shape,
// start, alphabet, how many of each symbol, and which arrangement of them;
// false when it does not fit in 128 bits.
bool packSpread(const LevelLayout& l, bool gold, U128& out) {
    const int n = l.cells();
    Alphabet a;
    int lo = kMaxValue, hi = kMinValue, dlo = kMaxValue, dhi = kMinValue;
    for (int i = 0; i < n; ++i) {
        const int v = l.value[static_cast<size_t>(i)];
        if (gold && l.kind[static_cast<size_t>(i)] == Kind::Dead) {
            dlo = std::min(dlo, v);
            dhi = std::max(dhi, v);
        } else {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    a.deadOwn = dlo <= dhi && (dlo != hi || dhi != hi);
    if (a.deadOwn) {
        lo = std::min(lo, dlo);
        hi = std::max(hi, dhi);
    }
    a.lo = lo;
    a.span = hi - lo + 1;
    a.symbols = symbolCount(a, gold);

    Mixed m;
    if (!m.push(0, 2)) return false;  // a compact form
    if (!m.push(1, 2)) return false;  // the spread form
    if (!m.push(static_cast<U128>((gold ? 3 : 0) + l.side - 3), 6)) return false;
    if (!m.push(static_cast<U128>(l.start), static_cast<U128>(n))) return false;
    if (!pushSmall(m, a.lo, kMinValue, kValueSpan)) return false;
    // Written lo first, so the span's full range is what is left above it.
    if (!pushSmall(m, a.span - 1, 0, kMaxValue - a.lo + 1)) return false;
    if (gold && !m.push(a.deadOwn ? 1 : 0, 2)) return false;

    std::vector<int> symbol(static_cast<size_t>(n));
    std::vector<int> count(static_cast<size_t>(a.symbols), 0);
    for (int i = 0; i < n; ++i) {
        symbol[static_cast<size_t>(i)] =
            symbolOf(a, gold, l.kind[static_cast<size_t>(i)], l.value[static_cast<size_t>(i)]);
        ++count[static_cast<size_t>(symbol[static_cast<size_t>(i)])];
    }
    // How many of each: the rank of the counts among all ways to split n.
    const U128 splits = binomial(static_cast<U128>(n + a.symbols - 1), static_cast<U128>(a.symbols - 1));
    if (splits == 0) return false;
    U128 rank = 0;
    int left = n;
    for (int s = 0; s + 1 < a.symbols; ++s) {
        const int parts = a.symbols - s - 1;  // the symbols after s
        for (int c = 0; c < count[static_cast<size_t>(s)]; ++c)
            rank += binomial(static_cast<U128>(left - c + parts - 1), static_cast<U128>(parts - 1));
        left -= count[static_cast<size_t>(s)];
    }
    if (!m.push(rank, splits)) return false;
    // Which arrangement of those: its rank among the orderings of the cells.
    U128 ways = 1;  // orderings of the cells still to place
    {
        std::vector<int> c = count;
        int placed = 0;
        for (int s = 0; s < a.symbols; ++s)
            for (int k = 1; k <= c[static_cast<size_t>(s)]; ++k) {
                ++placed;
                ways = ways * static_cast<U128>(placed) / static_cast<U128>(k);
            }
    }
    const U128 orderings = ways;
    U128 order = 0;
    std::vector<int> c = count;
    for (int i = 0; i < n; ++i) {
        const int rest = n - i;
        const int s = symbol[static_cast<size_t>(i)];
        for (int t = 0; t < s; ++t)
            if (c[static_cast<size_t>(t)])
                order += ways * static_cast<U128>(c[static_cast<size_t>(t)]) / rest;
        ways = ways * static_cast<U128>(c[static_cast<size_t>(s)]) / rest;
        --c[static_cast<size_t>(s)];
    }
    if (!m.push(order, orderings)) return false;
    out = m.value();
    return true;
}

// What the walk and spread forms begin with: their form's tag, then the
// board's shape (mode and side) and its start cell.
bool popShapeAndStart(Unmixed& u, unsigned form, bool& gold, LevelLayout& l) {
    if (u.pop(2) != 0 || u.pop(2) != form) return false;
    const int shape = static_cast<int>(u.pop(6));
    gold = shape >= 3;
    l = LevelLayout{};
    l.side = 3 + shape % 3;
    l.start = static_cast<int>(u.pop(static_cast<U128>(l.cells())));
    return true;
}

// The board back from the spread form; false when the number is none the
// encoder writes (decode then also checks it is written the same again).
bool unpackSpread(U128 value, bool& gold, LevelLayout& l) {
    Unmixed u(value);
    if (!popShapeAndStart(u, 1, gold, l)) return false;
    const int n = l.cells();
    Alphabet a;
    a.lo = popSmall(u, kMinValue, kValueSpan);
    a.span = 1 + popSmall(u, 0, kMaxValue - a.lo + 1);
    if (a.lo + a.span - 1 > kMaxValue) return false;
    a.deadOwn = gold && u.pop(2) == 1;
    a.symbols = symbolCount(a, gold);
    const U128 splits = binomial(static_cast<U128>(n + a.symbols - 1), static_cast<U128>(a.symbols - 1));
    if (splits == 0) return false;
    U128 rank = u.pop(splits);
    std::vector<int> count(static_cast<size_t>(a.symbols), 0);
    int left = n;
    for (int s = 0; s + 1 < a.symbols; ++s) {
        const int parts = a.symbols - s - 1;
        int c = 0;
        for (;; ++c) {
            const U128 b = binomial(static_cast<U128>(left - c + parts - 1), static_cast<U128>(parts - 1));
            if (rank < b) break;
            rank -= b;
        }
        count[static_cast<size_t>(s)] = c;
        left -= c;
    }
    count[static_cast<size_t>(a.symbols - 1)] = left;
    U128 ways = 1;
    {
        int placed = 0;
        for (int s = 0; s < a.symbols; ++s)
            for (int k = 1; k <= count[static_cast<size_t>(s)]; ++k) {
                ++placed;
                ways = ways * static_cast<U128>(placed) / static_cast<U128>(k);
            }
    }
    U128 order = u.pop(ways);
    if (!u.empty()) return false;
    for (int i = 0; i < n; ++i) {
        const int rest = n - i;
        for (int t = 0; t < a.symbols; ++t) {
            if (!count[static_cast<size_t>(t)]) continue;
            const U128 block = ways * static_cast<U128>(count[static_cast<size_t>(t)]) / rest;
            if (order >= block) {
                order -= block;
                continue;
            }
            ways = block;
            --count[static_cast<size_t>(t)];
            int v;
            cellOf(a, gold, t, l.kind[static_cast<size_t>(i)], v);
            l.value[static_cast<size_t>(i)] = static_cast<int16_t>(v);
            break;
        }
    }
    return true;
}

// The walk form, for boards made as every level is made: from a board of
// one common value T, played backwards. A backward classic move lowers the
// tile it leaves, a backward gold move lowers a light tile and raises a dark
// one, so each tile lies its own distance from T (below T when light, above
// when dark), and the distances add up to about the moves played. The code
// holds T, the kinds, and the distances as one composition: short for short
// walks, whatever the values. Dead cells show the highest value (as the
// generator leaves them) or T (as the composer does).
struct WalkShape {
    int t = 0;
    bool deadShowsT = false;
};

// T and the dead cells' value, when the board has the walk form's shape.
bool walkShape(const LevelLayout& l, bool gold, WalkShape& w) {
    const int n = l.cells();
    int lightHi = kMinValue - 1, darkLo = kMaxValue + 1, high = kMinValue - 1;
    int dead = kMinValue - 1;
    bool deads = false;
    for (int i = 0; i < n; ++i) {
        const Kind k = gold ? l.kind[static_cast<size_t>(i)] : Kind::Light;
        const int v = l.value[static_cast<size_t>(i)];
        if (k == Kind::Dead) {
            if (deads && v != dead) return false;
            deads = true;
            dead = v;
            continue;
        }
        high = std::max(high, v);
        if (k == Kind::Light)
            lightHi = std::max(lightHi, v);
        else
            darkLo = std::min(darkLo, v);
    }
    w.t = lightHi >= kMinValue ? lightHi : darkLo;
    w.deadShowsT = false;
    if (deads && dead != high) {
        if (dead < lightHi || dead > darkLo) return false;
        w.t = dead;
        w.deadShowsT = true;
    }
    return darkLo >= w.t;
}

// Compositions of total into parts ordered parts (each >= 0).
U128 compositions(int total, int parts) {
    if (parts == 0) return total == 0 ? 1 : 0;
    return binomial(static_cast<U128>(total + parts - 1), static_cast<U128>(parts - 1));
}

// Ranks a board of m tiles' distances among all, fewer steps first: the
// boards of smaller total come first, then this total's in order. 0 when
// it does not fit.
bool rankDistances(const std::vector<int>& d, U128& out) {
    const int m = static_cast<int>(d.size());
    int total = 0;
    for (const int x : d) total += x;
    // Those of a smaller total: C(total - 1 + m, m).
    U128 rank = total == 0 ? 0 : binomial(static_cast<U128>(total - 1 + m), static_cast<U128>(m));
    if (total > 0 && rank == 0) return false;
    int left = total;
    for (int i = 0; i + 1 < m; ++i) {
        for (int t = 0; t < d[static_cast<size_t>(i)]; ++t) {
            const U128 c = compositions(left - t, m - i - 1);
            if (c == 0 || __builtin_add_overflow(rank, c, &rank)) return false;
        }
        left -= d[static_cast<size_t>(i)];
    }
    out = rank;
    return true;
}

bool unrankDistances(U128 rank, int m, int maxTotal, std::vector<int>& d) {
    // The total: the largest whose smaller totals number at most rank.
    auto below = [&](int total) -> U128 {  // boards of a total under this; ~0 when it overflows
        if (total == 0) return 0;
        const U128 b = binomial(static_cast<U128>(total - 1 + m), static_cast<U128>(m));
        return b == 0 ? ~static_cast<U128>(0) : b;
    };
    int lo = 0, hi = maxTotal + 1;  // below(lo) <= rank; hi: past the last total allowed
    if (below(hi) <= rank) return false;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (below(mid) <= rank ? lo : hi) = mid;
    }
    rank -= below(lo);
    int left = lo;
    d.assign(static_cast<size_t>(m), 0);
    for (int i = 0; i + 1 < m; ++i) {
        int t = 0;
        for (;; ++t) {
            const U128 c = compositions(left - t, m - i - 1);
            if (rank < c) break;
            rank -= c;
        }
        d[static_cast<size_t>(i)] = t;
        left -= t;
    }
    d[static_cast<size_t>(m - 1)] = left;
    return true;
}

// The rank of the chosen cells among all k-subsets of n (colex).
U128 rankSubset(const std::vector<int>& chosen) {
    U128 r = 0;
    for (size_t j = 0; j < chosen.size(); ++j)
        r += binomial(static_cast<U128>(chosen[j]), static_cast<U128>(j + 1));
    return r;
}

std::vector<int> unrankSubset(U128 r, int k, int n) {
    std::vector<int> chosen(static_cast<size_t>(k));
    int c = n - 1;
    for (int j = k; j >= 1; --j) {
        while (binomial(static_cast<U128>(c), static_cast<U128>(j)) > r) --c;
        chosen[static_cast<size_t>(j - 1)] = c;
        r -= binomial(static_cast<U128>(c), static_cast<U128>(j));
        --c;
    }
    return chosen;
}

// T is mostly small: a flag, then 0..15 in one digit of 16 or any value.
bool pushBase(Mixed& m, int t) {
    const bool small = t >= 0 && t < 16;
    if (!m.push(small ? 0 : 1, 2)) return false;
    return small ? m.push(static_cast<U128>(t), 16)
                 : m.push(static_cast<U128>(t - kMinValue), static_cast<U128>(kValueSpan));
}

int popBase(Unmixed& u) {
    return u.pop(2) == 0 ? static_cast<int>(u.pop(16)) : kMinValue + static_cast<int>(u.pop(kValueSpan));
}

// Dead cells: how many (0..3 at once, more behind a fourth digit), which.
constexpr int kFewDeads = 4;

bool packWalk(const LevelLayout& l, bool gold, U128& out) {
    WalkShape w;
    if (!walkShape(l, gold, w)) return false;
    const int n = l.cells();
    Mixed m;
    if (!m.push(0, 2) || !m.push(0, 2)) return false;  // a compact form, the walk form
    if (!m.push(static_cast<U128>((gold ? 3 : 0) + l.side - 3), 6)) return false;
    if (!m.push(static_cast<U128>(l.start), static_cast<U128>(n))) return false;
    if (!pushBase(m, w.t)) return false;
    std::vector<int> deads, distance;
    std::vector<bool> dark;
    for (int i = 0; i < n; ++i) {
        const Kind k = gold ? l.kind[static_cast<size_t>(i)] : Kind::Light;
        const int v = l.value[static_cast<size_t>(i)];
        if (k == Kind::Dead) {
            deads.push_back(i);
            continue;
        }
        dark.push_back(k == Kind::Dark);
        distance.push_back(k == Kind::Dark ? v - w.t : w.t - v);
    }
    if (gold) {
        const int k = static_cast<int>(deads.size());
        if (k < kFewDeads) {
            if (!m.push(static_cast<U128>(k), kFewDeads + 1)) return false;
        } else if (!m.push(kFewDeads, kFewDeads + 1) ||
                   !m.push(static_cast<U128>(k - kFewDeads), static_cast<U128>(n - kFewDeads))) {
            return false;
        }
        if (!m.push(rankSubset(deads), binomial(static_cast<U128>(n), static_cast<U128>(k)))) return false;
        for (const bool b : dark)
            if (!m.push(b ? 1 : 0, 2)) return false;
        if (k > 0 && !m.push(w.deadShowsT ? 1 : 0, 2)) return false;
    }
    U128 rank;
    if (!rankDistances(distance, rank) || !m.pushLast(rank)) return false;
    out = m.value();
    return true;
}

bool unpackWalk(U128 value, bool& gold, LevelLayout& l) {
    Unmixed u(value);
    if (!popShapeAndStart(u, 0, gold, l)) return false;
    const int n = l.cells();
    const int t = popBase(u);
    std::vector<bool> dead(static_cast<size_t>(n), false);
    std::vector<bool> dark;
    bool deadShowsT = false;
    int k = 0;
    if (gold) {
        k = static_cast<int>(u.pop(kFewDeads + 1));
        if (k == kFewDeads) k += static_cast<int>(u.pop(static_cast<U128>(n - kFewDeads)));
        const U128 subsets = binomial(static_cast<U128>(n), static_cast<U128>(k));
        for (const int c : unrankSubset(u.pop(subsets), k, n)) dead[static_cast<size_t>(c)] = true;
        for (int i = 0; i < n - k; ++i) dark.push_back(u.pop(2) == 1);
        if (k > 0) deadShowsT = u.pop(2) == 1;
    } else {
        dark.assign(static_cast<size_t>(n), false);
    }
    const int m = n - k;
    std::vector<int> distance;
    if (m < 1 || !unrankDistances(u.rest(), m, m * kValueSpan, distance)) return false;
    int high = kMinValue, j = 0;
    for (int i = 0; i < n; ++i) {
        if (dead[static_cast<size_t>(i)]) continue;
        const bool isDark = dark[static_cast<size_t>(j)];
        const int v = isDark ? t + distance[static_cast<size_t>(j)] : t - distance[static_cast<size_t>(j)];
        if (v < kMinValue || v > kMaxValue) return false;
        l.kind[static_cast<size_t>(i)] = isDark ? Kind::Dark : Kind::Light;
        l.value[static_cast<size_t>(i)] = static_cast<int16_t>(v);
        high = std::max(high, v);
        ++j;
    }
    for (int i = 0; i < n; ++i)
        if (dead[static_cast<size_t>(i)]) {
            l.kind[static_cast<size_t>(i)] = Kind::Dead;
            l.value[static_cast<size_t>(i)] = static_cast<int16_t>(deadShowsT ? t : high);
        }
    return true;
}

// The plain form, for boards whose values spread too far for the compact
// one: the shape, the start and every cell's kind and value in fixed bits.
constexpr int kValueBits = 11;
int plainBits(int side, bool gold) { return 5 + side * side * ((gold ? 2 : 0) + kValueBits); }

void packPlain(const LevelLayout& l, bool gold, std::vector<int>& digits) {
    std::vector<bool> bits;
    auto put = [&](unsigned v, int width) {
        for (int b = 0; b < width; ++b) bits.push_back((v >> b) & 1u);
    };
    put(static_cast<unsigned>(l.start), 5);
    for (int i = 0; i < l.cells(); ++i) {
        if (gold) put(static_cast<unsigned>(l.kind[static_cast<size_t>(i)]), 2);
        put(static_cast<unsigned>(l.value[static_cast<size_t>(i)] - kMinValue), kValueBits);
    }
    // The first digit says plain (its low bit) and the shape.
    digits.push_back(1 + 2 * ((gold ? 3 : 0) + l.side - 3));
    for (size_t at = 0; at < bits.size(); at += 5) {
        int d = 0;
        for (size_t b = 0; b < 5 && at + b < bits.size(); ++b) d |= bits[at + b] << b;
        digits.push_back(d);
    }
}

bool unpackPlain(const std::vector<int>& body, bool& gold, LevelLayout& l) {
    const int shape = body[0] >> 1;
    if (shape >= 6) return false;
    gold = shape >= 3;
    l = LevelLayout{};
    l.side = 3 + shape % 3;
    const int nbits = plainBits(l.side, gold);
    if (body.size() != 1 + static_cast<size_t>((nbits + 4) / 5)) return false;
    size_t at = 0;
    auto get = [&](int width) {
        unsigned v = 0;
        for (int b = 0; b < width; ++b, ++at)
            v |= ((static_cast<unsigned>(body[1 + at / 5]) >> (at % 5)) & 1u) << b;
        return v;
    };
    l.start = static_cast<int>(get(5));
    for (int i = 0; i < l.cells(); ++i) {
        const unsigned k = gold ? get(2) : 0;
        if (k > 2) return false;
        l.kind[static_cast<size_t>(i)] = static_cast<Kind>(k);
        l.value[static_cast<size_t>(i)] = static_cast<int16_t>(static_cast<int>(get(kValueBits)) + kMinValue);
    }
    return true;
}

void digitsOf(U128 n, std::vector<int>& digits) {
    do {
        digits.push_back(static_cast<int>(n % 32));
        n /= 32;
    } while (n);
}

// The digits of a board's body: the shorter compact form that holds it
// (the walk form on a tie), else the plain form.
std::vector<int> bodyOf(const LevelLayout& l, bool gold) {
    std::vector<int> walk, spread;
    U128 n;
    if (packWalk(l, gold, n)) digitsOf(n, walk);
    if (packSpread(l, gold, n)) digitsOf(n, spread);
    if (!walk.empty() && (spread.empty() || walk.size() <= spread.size())) return walk;
    if (!spread.empty()) return spread;
    std::vector<int> plain;
    packPlain(l, gold, plain);
    return plain;
}

}  // namespace

const char* verdictText(Verdict v) {
    switch (v) {
        case Verdict::Ok:
            return "a level";
        case Verdict::Malformed:
            return "not a level code";
        case Verdict::Checksum:
            return "checksum does not match (a character mistyped?)";
        case Verdict::FutureVersion:
            return "written by a later version of the game";
        case Verdict::ImpossibleBoard:
            return "not a board the game can play";
        case Verdict::Unwinnable:
            return "a board that cannot be won";
    }
    return "not a level code";
}

bool playable(const LevelLayout& l, bool gold) {
    if (l.side < 3 || l.side > 5) return false;
    if (l.start < 0 || l.start >= l.cells()) return false;
    for (int i = 0; i < l.cells(); ++i) {
        const int v = l.value[static_cast<size_t>(i)];
        if (v < kMinValue || v > kMaxValue) return false;
        if (static_cast<int>(l.kind[static_cast<size_t>(i)]) > 2) return false;
        if (!gold && l.kind[static_cast<size_t>(i)] != Kind::Light) return false;
    }
    if (gold && l.kind[static_cast<size_t>(l.start)] == Kind::Dead) return false;
    return true;
}

std::string encode(const LevelLayout& layout, bool gold) {
    LevelLayout l = layout;
    if (l.side < 3 || l.side > 5) return "";
    // Kinds belong to the gold mode only.
    if (!gold)
        for (int i = 0; i < l.cells(); ++i) l.kind[static_cast<size_t>(i)] = Kind::Light;
    if (!playable(l, gold)) return "";
    std::vector<int> digits{digitOf(kVersion)};
    const std::vector<int> body = bodyOf(l, gold);
    digits.insert(digits.end(), body.begin(), body.end());
    const unsigned crc = crc10(digits);
    digits.push_back(static_cast<int>(crc & 31u));
    digits.push_back(static_cast<int>(crc >> 5));
    std::string out;
    for (const int d : digits) out += kAlphabet[static_cast<size_t>(d)];
    return out;
}

std::string sealed(std::string_view unsealed) {
    std::vector<int> digits;
    for (const char c : unsealed) {
        const int d = digitOf(c);
        if (d < 0) return "";
        digits.push_back(d);
    }
    const unsigned crc = crc10(digits);
    std::string out(unsealed);
    out += kAlphabet[crc & 31u];
    out += kAlphabet[crc >> 5];
    return out;
}

Decoded decode(std::string_view code) {
    Decoded out;
    // Spaces and dashes between groups, as a person may type a code, are
    // passed over.
    std::vector<int> digits;
    for (const char c : code) {
        if (c == ' ' || c == '-' || c == '\t' || c == '\n' || c == '\r') continue;
        const int d = digitOf(c);
        if (d < 0) return out;
        digits.push_back(d);
        if (digits.size() > kMaxCodeLength) return out;
    }
    if (digits.size() < 4) return out;
    if (digits[0] < 10) return out;  // a version is a letter
    if (digits[0] > digitOf(kVersion)) {
        out.verdict = Verdict::FutureVersion;
        return out;
    }
    if (digits[0] < digitOf(kVersion)) return out;  // no earlier version was ever handed out
    const std::vector<int> signed_(digits.begin(), digits.end() - 2);
    const unsigned crc = crc10(signed_);
    if (static_cast<unsigned>(digits[digits.size() - 2]) != (crc & 31u) ||
        static_cast<unsigned>(digits.back()) != (crc >> 5)) {
        out.verdict = Verdict::Checksum;
        return out;
    }
    const std::vector<int> body(signed_.begin() + 1, signed_.end());
    bool gold = false;
    LevelLayout l;
    if (body[0] & 1) {
        if (!unpackPlain(body, gold, l)) return out;
    } else {
        U128 n = 0;
        for (size_t i = body.size(); i-- > 0;) {
            if (n >> 123) return out;  // more than 128 bits
            n = n * 32 + static_cast<U128>(body[i]);
        }
        if (!((n >> 1 & 1) ? unpackSpread(n, gold, l) : unpackWalk(n, gold, l))) return out;
    }
    if (!playable(l, gold)) {
        out.verdict = Verdict::ImpossibleBoard;
        return out;
    }
    // One code per board: a body the encoder would write otherwise (a
    // leading zero, a plain form of a compact board) is not a code.
    std::vector<int> again = bodyOf(l, gold);
    if (again != body) return out;
    out.verdict = Verdict::Ok;
    out.gold = gold;
    out.layout = l;
    return out;
}

Proven prove(std::string_view code, const SolveLimits& limits) {
    Proven out;
    const Decoded d = decode(code);
    out.verdict = d.verdict;
    out.gold = d.gold;
    out.layout = d.layout;
    if (d.verdict != Verdict::Ok) return out;
    out.result = d.gold ? solveGold(d.layout, limits) : solveClassic(d.layout, limits);
    if (out.result.status != SolveStatus::Solved) out.verdict = Verdict::Unwinnable;
    return out;
}

}  // namespace puzzle::code
