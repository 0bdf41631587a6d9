#pragma once
// Progress carried from one device to another as a line of text: the passed
// and perfect levels of both modes and the finished tutorials, with a
// version and a checksum, so a damaged, cut-off or foreign text is refused
// before anything is stored. Merging only adds: nothing passed is lost.
#include <optional>
#include <set>
#include <string>

struct ProgressSnapshot {
    std::set<int> classic, gold;                // passed level indexes
    std::set<int> classicPerfect, goldPerfect;  // won in the fewest moves without a hint
    bool tutorial = false, tutorialMode2 = false;
    bool operator==(const ProgressSnapshot&) const = default;
};

class ProgressTransfer {
public:
    static constexpr int kVersion = 1;

    static std::string encode(const ProgressSnapshot& progress);
    // The progress a text holds, or nothing with `problem` set to the one
    // line the player sees.
    static std::optional<ProgressSnapshot> decode(const std::string& text, std::string& problem);
    // "12 classic, 3 gold levels passed"
    static std::string summary(const ProgressSnapshot& progress);

    // The settings store's progress, and the union of it with `incoming`
    // written back (false, with nothing changed for the failed key, when the
    // store refuses a write).
    static ProgressSnapshot fromStore();
    static bool mergeIntoStore(const ProgressSnapshot& incoming);
};
