#pragma once
// The one way the project reads JSON: the game, the engine's settings store
// and levelkit alike. RapidJSON underneath, nothing of the engine, so the
// tools link it without the engine. The parse is iterative (no recursion,
// whatever the nesting) and reads exactly text.size() bytes (a NUL byte is an
// error, never an early end). By default it refuses nesting deeper than
// kMaxDepth, so RapidJSON's recursive walks (copy, compare, write) of what it
// read stay shallow.
#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace json {

constexpr unsigned kMaxDepth = 256;

struct ParseRules {
    // Lenient (the game): bytes that are not UTF-8 are kept as they are, and
    // of duplicate keys in an object the last one wins, for every reader alike.
    // Strict (levelkit): both are refused.
    bool refuseInvalidUtf8 = false;
    bool refuseDuplicateKeys = false;
    // 0: any depth, for readers that never walk a document recursively.
    unsigned maxDepth = kMaxDepth;
};

// Parses text into `into`. On failure returns false, leaves `into` null and,
// when error is given, sets it to "<reason> at offset N".
bool parse(std::string_view text, rapidjson::Document& into, std::string* error = nullptr);
bool parse(std::string_view text, rapidjson::Document& into, std::string* error, const ParseRules& rules);

}  // namespace json
