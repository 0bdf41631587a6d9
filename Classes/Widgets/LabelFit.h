#pragma once
// Font sizes follow the size class, not the frame, so on some frames a text
// runs wider or taller than its place. This sets the label to `scale`, or
// smaller where that would not fit; it never enlarges past `scale`.
#include <limits>

#include "scene/Label.h"

void fitLabel(engine::Label* label, float scale, float maxWidth,
              float maxHeight = std::numeric_limits<float>::infinity());
