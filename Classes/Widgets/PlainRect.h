#pragma once
// A sprite without a picture, sized by its texture rectangle and filled with
// its colour.
#include "base/Color.h"
#include "base/Geometry.h"
#include "scene/Sprite.h"

engine::Sprite* createPlainRect(const engine::Size& size, const engine::Color3B& color);
