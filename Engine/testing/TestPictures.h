#pragma once
// Small pictures and fonts for tests and benchmarks that must not depend on
// the game's art.
#include <string>

#include "base/Color.h"

namespace engine::testing {

// Writes a valid PNG of one colour (RGBA, stored deflate). false on failure.
bool writeSolidPng(const std::string& path, int width, int height, Color4B color = {255, 255, 255, 255});

// A TTF file that exists on this machine: the game's font when Resources/
// has one, else DejaVu Sans from the system. "" when there is none.
std::string findTestFont();

}  // namespace engine::testing
