#pragma once
// levelkit uses the generator library's Replay (Classes/Puzzle/generator).
#include "Level.h"
#include "generator/Replay.h"
