#pragma once
// levelkit uses the generator library's Grader (Classes/Puzzle/generator).
#include "Level.h"
#include "generator/Grader.h"
