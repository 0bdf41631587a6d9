#pragma once
// levelkit uses the generator library's Generator (Classes/Puzzle/generator).
#include "Level.h"
#include "generator/Generator.h"
