#pragma once
// Small helpers for the data tests: the shared private folder and the text
// of a catalogue of n simple levels.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/TempDir.h"

namespace datatest {

using engine::testing::TempDir;

// Level i has "number" i + 1 and a 3 x 3 board whose first cell is i, so a
// record can be told from its neighbours.
inline std::string catalogueText(int n) {
    std::string text = "[";
    for (int i = 0; i < n; ++i) {
        if (i) text += ",\n";
        text += "{\"number\":" + std::to_string(i + 1) + ",\"contents\":[" + std::to_string(i) +
                ",1,1,1,1,1,1,1,1],\"initialSelected\":{\"x\":1,\"y\":1}}";
    }
    return text + "]";
}

// "0,1,...,n-1"
inline std::string passedText(int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        if (!text.empty()) text += ",";
        text += std::to_string(i);
    }
    return text;
}

}  // namespace datatest
