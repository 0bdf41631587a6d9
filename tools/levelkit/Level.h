#pragma once
// A level as levelkit sees it: the generator's level (generator/Level.h),
// read from and written to the game's level records.
#include <string>

#include <rapidjson/document.h>

#include "generator/Level.h"
#include "record/LevelRecord.h"

namespace levelkit {

// levelkit works on the generator's names.
using namespace puzzle::gen;

// Reads one level record the way the game's level record and board values
// read it; anything the game would read differently from what the record
// plainly says (or could not play at all) is an error. Returns "" on success.
std::string parseLevel(const rapidjson::Value& object, Mode mode, Level& out);

// One record as compact JSON text, members in the order number, contents,
// initialSelected, par, solution (the last two only when set).
std::string levelToJson(const Level& level);

}  // namespace levelkit
