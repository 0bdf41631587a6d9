/*
 * Turns a player's progress into one line of text and back, and moves it in and out of the
 * settings store. encode writes the four level sets and two tutorial flags behind a head and a
 * version, then adds a hash; decode checks the same layers from the outside in and gives up at the
 * first mismatch. An export runs fromStore and then encode, an import runs decode and then
 * mergeIntoStore. Nothing is remembered between calls.
 */
#include "Data/ProgressTransfer.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Data/UserScoreModel.h"
#include "Puzzle/record/SettingsKeys.h"
#include "services/Settings.h"

using namespace engine;

// The text: "Quenbo progress v1 c:0,1,2/g:0/cp:1/gp:/t:10 1a2b3c4d" -- the
// body is readable, the last word is an FNV-1a hash of "v1 " and the body.
namespace {

constexpr const char* kHead = "Quenbo progress v";
// Far above any catalogue: a bigger number is a damaged text, not a level.
constexpr int kMaxIndex = 99999;

constexpr const char* kDamaged = "The text is damaged or cut off: copy it again.";

// Unsigned arithmetic wraps at 32 bits, as the hash needs, and reading bytes as unsigned char
// keeps those above 127 from being sign-extended. Any change to the steps makes texts already
// copied out fail in decode.
uint32_t fnv1a(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Pads to eight lower-case digits, so 0x1a2b gives "00001a2b". decode compares the hash as text,
// so both padding and case matter.
std::string hex8(uint32_t v) {
    char out[9];
    std::snprintf(out, sizeof out, "%08x", v);
    return out;
}

// A set iterates in ascending order, so equal progress gives equal text.
std::string joined(const std::set<int>& ids) {
    std::string out;
    for (int id : ids) {
        if (!out.empty()) out += ',';
        out += std::to_string(id);
    }
    return out;
}

// "0,1,2" or "" into ids; false on anything else.
bool parseIds(const std::string& text, std::set<int>& out) {
    if (text.empty()) return true;
    // -1 means no digit since the last comma, which is how ",1", "1,,2" and "1," are refused.
    long value = -1;
    // Goes one step past the end so the last number is closed like the others: "12,7" stores 12 at
    // i = 2 and 7 at i = 4.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',') {
            if (value < 0) return false;
            out.insert(static_cast<int>(value));
            value = -1;
        } else if (text[i] >= '0' && text[i] <= '9') {
            value = (value < 0 ? 0 : value * 10) + (text[i] - '0');
            // Tested after each digit, so value is at most 99999 before the next multiplication
            // and cannot overflow. Ids read before a failure stay in out.
            if (value > kMaxIndex) return false;
        } else {
            return false;
        }
    }
    return true;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The stored keys of progress: passed and perfect levels per mode.
struct ModeKeys {
    const char* passed;
    const char* perfect;
};
constexpr ModeKeys kClassicKeys{SettingsKeys::lpass.name, SettingsKeys::lpar.name};
constexpr ModeKeys kGoldKeys{SettingsKeys::lpass_mode2.name, SettingsKeys::lpar_mode2.name};

// Parses piece by piece into a fresh set, so one unreadable piece costs only itself: "3,x,5" gives
// 3 and 5.
std::set<int> storedIds(const std::string& key) {
    std::set<int> out;
    for (const std::string& piece :
         UserScoreModel::splitPieces(Settings::getInstance()->getStringForKey(key))) {
        std::set<int> one;
        if (parseIds(piece, one)) out.insert(one.begin(), one.end());
    }
    return out;
}

// Appends the ids the store lacks, in order, keeping what it has as it is.
bool addIds(const std::string& key, const std::set<int>& ids) {
    return Settings::getInstance()->updateStringForKey(key, [&](std::string& value) {
        bool changed = false;
        // Ids already in the value are skipped, and changed stays false when there was nothing to
        // add.
        for (int id : ids) {
            if (UserScoreModel::textHoldsId(value, id)) continue;
            // A value that already ends in a comma takes the id directly: adding 3 to "1,2," or to
            // "1,2" gives "1,2,3" both times.
            if (!value.empty() && value.back() != ',') value += ',';
            value += std::to_string(id);
            changed = true;
        }
        return changed;
    });
}

}  // namespace

// decode reads the fields in exactly this order and expects a slash after each level list, so both
// must change together.
std::string ProgressTransfer::encode(const ProgressSnapshot& p) {
    const std::string body = "c:" + joined(p.classic) + "/g:" + joined(p.gold) +
                             "/cp:" + joined(p.classicPerfect) + "/gp:" + joined(p.goldPerfect) +
                             "/t:" + (p.tutorial ? "1" : "0") + (p.tutorialMode2 ? "1" : "0");
    const std::string version = std::to_string(kVersion);
    return kHead + version + " " + body + " " + hex8(fnv1a("v" + version + " " + body));
}

std::optional<ProgressSnapshot> ProgressTransfer::decode(const std::string& raw, std::string& problem) {
    const std::string text = trimmed(raw);
    if (text.empty()) {
        problem = "There is no text to paste: copy it first.";
        return std::nullopt;
    }
    const std::string head = kHead;
    if (text.compare(0, head.size(), head) != 0) {
        problem = "This text is not Quenbo progress.";
        return std::nullopt;
    }
    const auto versionEnd = text.find(' ', head.size());
    const std::string version = text.substr(
        head.size(), versionEnd == std::string::npos ? std::string::npos : versionEnd - head.size());
    // parseIds reads the version too; the size test refuses a list such as "1,2". A version above
    // 99999 counts as damage, not as a newer one.
    std::set<int> versionNumber;
    if (version.empty() || !parseIds(version, versionNumber) || versionNumber.size() != 1) {
        problem = kDamaged;
        return std::nullopt;
    }
    // Tested before the hash and the fields, so a newer text gets this advice whatever its body
    // looks like.
    if (*versionNumber.begin() > kVersion) {
        problem = "It comes from a newer Quenbo: update this one.";
        return std::nullopt;
    }
    // The hash follows the last space. If the text was cut before it, the last space is the one
    // after the version, and checkAt <= versionEnd refuses it before the body length below could
    // wrap around.
    const auto checkAt = text.rfind(' ');
    if (versionEnd == std::string::npos || checkAt <= versionEnd) {
        problem = kDamaged;
        return std::nullopt;
    }
    const std::string body = text.substr(versionEnd + 1, checkAt - versionEnd - 1);
    if (text.substr(checkAt + 1) != hex8(fnv1a("v" + version + " " + body))) {
        problem = kDamaged;
        return std::nullopt;
    }
    ProgressSnapshot p;
    // The pointers lead into p, so each list is parsed straight into its own set.
    const std::vector<std::pair<std::string, std::set<int>*>> fields = {
        {"c:", &p.classic}, {"g:", &p.gold}, {"cp:", &p.classicPerfect}, {"gp:", &p.goldPerfect}};
    std::size_t at = 0;
    for (const auto& [name, ids] : fields) {
        const auto end = body.find('/', at);
        const std::string part = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos || part.compare(0, name.size(), name) != 0 ||
            !parseIds(part.substr(name.size()), *ids)) {
            problem = kDamaged;
            return std::nullopt;
        }
        // The slash was found, so at is at most the body's length, where substr gives "" instead
        // of throwing.
        at = end + 1;
    }
    const std::string tutorials = body.substr(at);
    // Exactly four characters: "t:10" means the first tutorial is finished and the second is not.
    if (tutorials.size() != 4 || tutorials.compare(0, 2, "t:") != 0 ||
        (tutorials[2] != '0' && tutorials[2] != '1') || (tutorials[3] != '0' && tutorials[3] != '1')) {
        problem = kDamaged;
        return std::nullopt;
    }
    p.tutorial = tutorials[2] == '1';
    p.tutorialMode2 = tutorials[3] == '1';
    problem.clear();
    return p;
}

// Only the gold count decides the plural: 12 and 1 give "12 classic, 1 gold level passed".
std::string ProgressTransfer::summary(const ProgressSnapshot& p) {
    return std::to_string(p.classic.size()) + " classic, " + std::to_string(p.gold.size()) + " gold " +
           (p.gold.size() == 1 ? "level" : "levels") + " passed";
}

ProgressSnapshot ProgressTransfer::fromStore() {
    ProgressSnapshot p;
    p.classic = storedIds(kClassicKeys.passed);
    p.classicPerfect = storedIds(kClassicKeys.perfect);
    p.gold = storedIds(kGoldKeys.passed);
    p.goldPerfect = storedIds(kGoldKeys.perfect);
    Settings* settings = Settings::getInstance();
    p.tutorial = settings->getBoolForKey(SettingsKeys::tutorial);
    p.tutorialMode2 = settings->getBoolForKey(SettingsKeys::tutorialMode2);
    return p;
}

bool ProgressTransfer::mergeIntoStore(const ProgressSnapshot& in) {
    // A level won perfectly was won: a text that says only the one (made by
    // hand) still passes it, so its star never shows on a closed tile.
    std::set<int> classic = in.classic, gold = in.gold;
    classic.insert(in.classicPerfect.begin(), in.classicPerfect.end());
    gold.insert(in.goldPerfect.begin(), in.goldPerfect.end());
    bool ok = addIds(kClassicKeys.passed, classic);
    // The write stands left of && so that it runs even after an earlier one failed; ok still ends
    // false if one of them did.
    ok = addIds(kClassicKeys.perfect, in.classicPerfect) && ok;
    ok = addIds(kGoldKeys.passed, gold) && ok;
    ok = addIds(kGoldKeys.perfect, in.goldPerfect) && ok;
    Settings* settings = Settings::getInstance();
    // A flag is only ever raised here: a false one in the text leaves the store's value alone.
    if (in.tutorial && !settings->getBoolForKey(SettingsKeys::tutorial))
        ok = settings->setBoolForKey(SettingsKeys::tutorial, true) && ok;
    if (in.tutorialMode2 && !settings->getBoolForKey(SettingsKeys::tutorialMode2)) {
        ok = settings->setBoolForKey(SettingsKeys::tutorialMode2, true) && ok;
    }
    return ok;
}
