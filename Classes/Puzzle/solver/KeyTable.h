#pragma once
// Open-addressing table of 32-byte keys; each key gets the index of its
// insertion. Small and fast enough for the solvers' millions of states.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace puzzle {

using Key = std::array<uint64_t, 4>;

class KeyTable {
public:
    explicit KeyTable(size_t expected = 1 << 12) {
        size_t cap = 16;
        while (cap < expected * 2) cap <<= 1;
        slots_.assign(cap, kEmpty);
    }

    size_t size() const { return keys_.size(); }
    const Key& key(uint32_t index) const { return keys_[index]; }

    // The index of key, or -1.
    int64_t find(const Key& k) const {
        size_t mask = slots_.size() - 1;
        for (size_t i = hash(k) & mask;; i = (i + 1) & mask) {
            const uint32_t s = slots_[i];
            if (s == kEmpty) return -1;
            if (keys_[s] == k) return s;
        }
    }

    // Inserts key when absent. Returns its index and whether it was new.
    std::pair<uint32_t, bool> insert(const Key& k) {
        if ((keys_.size() + 1) * 2 > slots_.size()) grow();
        size_t mask = slots_.size() - 1;
        for (size_t i = hash(k) & mask;; i = (i + 1) & mask) {
            const uint32_t s = slots_[i];
            if (s == kEmpty) {
                slots_[i] = static_cast<uint32_t>(keys_.size());
                keys_.push_back(k);
                return {slots_[i], true};
            }
            if (keys_[s] == k) return {s, false};
        }
    }

    void clear() {
        keys_.clear();
        std::fill(slots_.begin(), slots_.end(), kEmpty);
    }

private:
    static constexpr uint32_t kEmpty = 0xffffffffu;

    static uint64_t mix(uint64_t x) {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        x *= 0xc4ceb9fe1a85ec53ULL;
        x ^= x >> 33;
        return x;
    }
    static size_t hash(const Key& k) {
        return static_cast<size_t>(mix(k[0] ^ mix(k[1] ^ mix(k[2] ^ mix(k[3])))));
    }

    void grow() {
        std::vector<uint32_t> next(slots_.size() * 2, kEmpty);
        const size_t mask = next.size() - 1;
        for (uint32_t idx = 0; idx < keys_.size(); ++idx) {
            size_t i = hash(keys_[idx]) & mask;
            while (next[i] != kEmpty) i = (i + 1) & mask;
            next[i] = idx;
        }
        slots_.swap(next);
    }

    std::vector<Key> keys_;
    std::vector<uint32_t> slots_;
};

// Packs up to 32 bytes into a key.
inline Key packKey(const uint8_t* bytes, size_t n) {
    Key k{};
    std::memcpy(k.data(), bytes, n < 32 ? n : 32);
    return k;
}

}  // namespace puzzle
