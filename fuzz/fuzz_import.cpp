// levelkit import's reader: any bytes as a settings file, in both modes.
// The import ends with an error, or with levels numbered 1.. whose
// solutions win in exactly par moves and whose catalogue text reads back
// as the same levels; every record is imported or counted as left out, and
// the lines kept of those left out stay within their cap.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Catalogue.h"
#include "Import.h"
#include "Replay.h"
#include "json/Json.h"

namespace {

// A broken promise of the code under test: stop with a crash report.
void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const levelkit::Mode mode : {levelkit::Mode::Classic, levelkit::Mode::Gold}) {
        levelkit::ImportOptions options;
        // Small bounds: the reader is under test here, not the solver's patience.
        options.limits.maxNodes = 20000;
        options.limits.maxStates = 20000;
        int reports = 0;
        options.progress = [&](const levelkit::ImportProgress& p) {
            ++reports;
            check(p.done == reports && p.done <= p.total && p.imported + p.leftOut == p.done);
        };
        levelkit::ImportResult result;
        std::string error;
        if (!levelkit::importComposedText(text, "settings.json", mode, result, error, options)) {
            check(!error.empty() && error.rfind("settings.json: ", 0) == 0);
            check(result.levels.empty() && reports == 0);
            continue;
        }
        const int imported = static_cast<int>(result.levels.size());
        check(reports == result.composed);
        check(imported + result.leftOutCount == result.composed);
        check(
            static_cast<int>(result.leftOut.size()) ==
            (result.leftOutCount < levelkit::kLeftOutShown ? result.leftOutCount : levelkit::kLeftOutShown));
        for (int i = 0; i < imported; ++i) {
            const levelkit::Level& level = result.levels[static_cast<size_t>(i)];
            check(level.number == i + 1);
            check(level.par >= 1 && static_cast<int>(level.solution.size()) == level.par);
            const levelkit::ReplayResult play = levelkit::replay(level, mode, level.solution);
            check(play.refusedAt < 0 && play.wonAt == level.par);
        }
        // What would be written reads back, strictly, as the same levels.
        rapidjson::Document doc;
        check(json::parse(levelkit::catalogueText(result.levels), doc, nullptr,
                                {.refuseInvalidUtf8 = true, .refuseDuplicateKeys = true}));
        check(doc.IsArray() && static_cast<int>(doc.Size()) == imported);
        for (int i = 0; i < imported; ++i) {
            levelkit::Level back;
            check(levelkit::parseLevel(doc[static_cast<rapidjson::SizeType>(i)], mode, back).empty());
            check(levelkit::levelToJson(back) ==
                  levelkit::levelToJson(result.levels[static_cast<size_t>(i)]));
        }
    }
    return 0;
}
