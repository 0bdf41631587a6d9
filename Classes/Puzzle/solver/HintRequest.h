#pragma once
// A hint asked for as text and answered as text, so that it can be worked
// out where the asker's memory is out of reach (the page hands it to a
// worker of its own). Both ends run the same solver: the answer is the
// hint classicHint or goldHint gives for the position.
#include <string>

#include "solver/Hint.h"

namespace puzzle {

// The job's name where jobs are told apart by name.
inline constexpr const char* kHintJob = "hint";

std::string hintRequest(const ClassicState& board);
std::string hintRequest(const GoldState& board);

// Works the hint out with the hint's own limits. A request that does not
// read as a position gets "not found".
std::string answerHintRequest(const std::string& request);

// The answer read back; anything unreadable is "not found".
Hint hintFromReply(const std::string& reply);

}  // namespace puzzle
