#include "Cli.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <iomanip>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <utility>

#include "Catalogue.h"
#include "code/LevelCode.h"
#include "generator/Daily.h"
#include "Generator.h"
#include "Grader.h"
#include "Import.h"
#include "Output.h"
#include "Replay.h"
#include "Solver.h"

namespace levelkit {

namespace {

const char* kUsage =
    "usage:\n"
    "  levelkit solve FILE [--index N] [--mode classic|gold]\n"
    "  levelkit verify FILE... [--mode classic|gold]\n"
    "  levelkit generate --mode classic|gold --count N --seed S [--out FILE [--force]]\n"
    "  levelkit grade FILE [--mode classic|gold]\n"
    "  levelkit import SETTINGS [--mode classic|gold] [--out FILE [--force]]\n"
    "  levelkit code FILE [N] [--mode classic|gold]\n"
    "  levelkit decode CODE\n"
    "  levelkit daily YYYY-MM-DD [--days N]\n"
    "The mode of a file is gold when its name contains \"mode2\", unless --mode says otherwise.\n"
    "--out never writes over the input, and over an existing file that is not a level catalogue\n"
    "only with --force; through a symbolic link it writes the file the link points to.\n";

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Options {
    std::vector<std::string> files;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;  // options without a value
    std::string error;
};

Options parseOptions(const std::vector<std::string>& args, size_t from, const std::set<std::string>& known,
                     const std::set<std::string>& flags = {}) {
    Options o;
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (flags.count(a)) {
            o.flags.insert(a);
        } else if (a.rfind("--", 0) == 0) {
            if (!known.count(a)) {
                o.error = "unknown option " + a;
                return o;
            }
            if (i + 1 >= args.size()) {
                o.error = a + " needs a value";
                return o;
            }
            o.values[a] = args[++i];
        } else {
            o.files.push_back(a);
        }
    }
    return o;
}

bool parseInt(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

bool modeFor(const Options& o, const std::string& file, Mode& mode, std::string& error) {
    auto it = o.values.find("--mode");
    if (it == o.values.end()) {
        mode = modeForFile(file);
        return true;
    }
    if (it->second == "classic") mode = Mode::Classic;
    else if (it->second == "gold") mode = Mode::Gold;
    else {
        error = "--mode must be classic or gold";
        return false;
    }
    return true;
}

int usageError(std::ostream& err, const std::string& what) {
    err << "levelkit: " << what << "\n" << kUsage;
    return 2;
}

// The one catalogue a command works on: its options, mode and levels.
// Returns the exit status on failure, -1 when loaded.
int loadOneCatalogue(const std::vector<std::string>& args, const std::set<std::string>& known,
                     const std::string& command, Options& o, Mode& mode, std::vector<Level>& levels,
                     std::ostream& err) {
    o = parseOptions(args, 2, known);
    if (!o.error.empty()) return usageError(err, o.error);
    if (o.files.size() != 1) return usageError(err, command + " takes one file");
    std::string error;
    if (!modeFor(o, o.files[0], mode, error)) return usageError(err, error);
    if (!loadCatalogue(o.files[0], mode, levels, error)) {
        err << "levelkit: " << error << "\n";
        return 1;
    }
    return -1;
}

int cmdSolve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    Mode mode;
    std::vector<Level> levels;
    if (int status = loadOneCatalogue(args, {"--index", "--mode"}, "solve", o, mode, levels, err); status >= 0) return status;
    long long only = -1;
    if (o.values.count("--index")) {
        if (!parseInt(o.values.at("--index"), only) || only < 0 || only >= static_cast<long long>(levels.size()))
            return usageError(err, "--index must be a record index below " + std::to_string(levels.size()));
    }
    int status = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (only >= 0 && static_cast<long long>(i) != only) continue;
        const auto t = Clock::now();
        const SolveResult r = solve(levels[i], mode);
        const double ms = msSince(t);
        out << o.files[0] << ": " << recordName(static_cast<int>(i), levels[i]) << ": ";
        if (r.status == SolveStatus::Solved) {
            out << "par " << r.par << " solution " << r.solution << " (common value " << r.target << ", "
                << r.nodes << " nodes, " << std::fixed << std::setprecision(1) << ms << " ms)\n";
            out.unsetf(std::ios::fixed);
        } else {
            out << statusText(r.status) << "\n";
            if (r.status != SolveStatus::AlreadyWon) status = 1;
        }
    }
    return status;
}

// One record's proof; "" when it holds.
std::string verifyLevel(const Level& level, Mode mode, int index) {
    if (level.number != index + 1)
        return "\"number\" is " + std::to_string(level.number) + ", expected " + std::to_string(index + 1);
    if (level.par < 0) return "has no \"par\"";
    if (level.solution.empty() && level.par > 0) return "has no \"solution\"";
    const SolveResult r = solve(level, mode);
    if (r.status == SolveStatus::AlreadyWon) return "is won before the first move";
    if (r.status != SolveStatus::Solved) return std::string("is ") + statusText(r.status);
    if (r.par != level.par)
        return "\"par\" is " + std::to_string(level.par) + " but the fewest moves are " + std::to_string(r.par) +
               " (" + r.solution + ")";
    const ReplayResult play = replay(level, mode, level.solution);
    if (play.refusedAt >= 0)
        return "\"solution\" move " + std::to_string(play.refusedAt + 1) + " (" +
               level.solution[static_cast<size_t>(play.refusedAt)] + ") is refused by the rules";
    if (play.wonAt < 0) return "\"solution\" does not win";
    if (play.wonAt < static_cast<int>(level.solution.size()))
        return "\"solution\" wins after " + std::to_string(play.wonAt) + " of its " +
               std::to_string(level.solution.size()) + " moves";
    if (play.wonAt != level.par)
        return "\"solution\" has " + std::to_string(play.wonAt) + " moves, not par " + std::to_string(level.par);
    return "";
}

int cmdVerify(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Options o = parseOptions(args, 2, {"--mode"});
    if (!o.error.empty()) return usageError(err, o.error);
    if (o.files.empty()) return usageError(err, "verify needs at least one file");
    const auto all = Clock::now();
    size_t total = 0;
    for (const std::string& file : o.files) {
        const auto t = Clock::now();
        Mode mode;
        std::string error;
        if (!modeFor(o, file, mode, error)) return usageError(err, error);
        std::vector<Level> levels;
        if (!loadCatalogue(file, mode, levels, error)) {
            err << "levelkit: " << error << "\n";
            return 1;
        }
        std::map<std::string, int> keys;
        int lowPar = 0, highPar = 0;
        for (size_t i = 0; i < levels.size(); ++i) {
            const int index = static_cast<int>(i);
            const Level& level = levels[i];
            std::string why = verifyLevel(level, mode, index);
            if (why.empty()) {
                const auto [it, fresh] = keys.emplace(canonicalKey(level), index);
                if (!fresh) why = "is the same puzzle as record " + std::to_string(it->second) + " turned or mirrored";
            }
            if (!why.empty()) {
                err << "levelkit: " << file << ": " << recordName(index, level) << ": " << why << "\n";
                return 1;
            }
            if (i == 0 || level.par < lowPar) lowPar = level.par;
            if (i == 0 || level.par > highPar) highPar = level.par;
        }
        total += levels.size();
        out << file << ": " << levels.size() << " levels verified";
        if (!levels.empty()) out << ", par " << lowPar << ".." << highPar;
        out << " (" << std::fixed << std::setprecision(0) << msSince(t) << " ms)\n";
        out.unsetf(std::ios::fixed);
    }
    if (o.files.size() > 1)
        out << total << " levels in " << o.files.size() << " files verified (" << std::fixed << std::setprecision(0)
            << msSince(all) << " ms)\n";
    return 0;
}

int cmdGrade(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    Mode mode;
    std::vector<Level> levels;
    if (int status = loadOneCatalogue(args, {"--mode"}, "grade", o, mode, levels, err); status >= 0) return status;
    out << "index number chapter side par tempting traps trap% grade";
    if (mode == Mode::Gold) out << " darks deads goldEarly goldBlocks";
    out << " oneDirection\n";
    for (size_t i = 0; i < levels.size(); ++i) {
        Level level = levels[i];
        // Grade along a proven optimal solution.
        const SolveResult r = solve(level, mode);
        if (r.status != SolveStatus::Solved) {
            err << "levelkit: " << o.files[0] << ": " << recordName(static_cast<int>(i), level) << ": is "
                << statusText(r.status) << "\n";
            return 1;
        }
        const ReplayResult play = replay(level, mode, level.solution);
        if (play.wonAt != r.par || static_cast<int>(level.solution.size()) != r.par) level.solution = r.solution;
        const Grade g = gradeLevel(level, mode);
        std::ostringstream line;
        line << i << ' ' << level.number << ' ' << (i / 16 + 1) << ' ' << g.side << ' ' << g.par << ' '
             << g.tempting << ' ' << g.traps << ' ' << std::fixed << std::setprecision(0) << g.trapShare * 100
             << ' ' << std::setprecision(1) << g.score;
        if (mode == Mode::Gold)
            line << ' ' << g.darks << ' ' << g.deads << ' ' << (g.goldBeforeWin ? "yes" : "no") << ' '
                 << g.goldBlocks;
        line << ' ' << (g.oneDirection ? "yes" : "no") << (g.ok ? "" : " (search limit hit)");
        out << line.str() << "\n";
    }
    return 0;
}

// True, having said why, when a command must not write its level file to
// out (see refuseOutput).
bool refused(std::ostream& err, const std::string& out, const std::string& input, bool force) {
    const std::string why = refuseOutput(out, input, force);
    if (!why.empty()) err << "levelkit: " << why << "\n";
    return !why.empty();
}

int cmdGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Options o = parseOptions(args, 2, {"--mode", "--count", "--seed", "--out"}, {"--force"});
    if (!o.error.empty()) return usageError(err, o.error);
    if (!o.files.empty()) return usageError(err, "generate takes no file; use --out");
    if (!o.values.count("--mode") || !o.values.count("--count") || !o.values.count("--seed"))
        return usageError(err, "generate needs --mode, --count and --seed");
    Mode mode;
    std::string error;
    if (!modeFor(o, "", mode, error)) return usageError(err, error);
    long long count = 0, seed = 0;
    if (!parseInt(o.values.at("--count"), count) || count < 1 || count > 1000)
        return usageError(err, "--count must be 1..1000");
    if (!parseInt(o.values.at("--seed"), seed)) return usageError(err, "--seed must be an integer");
    auto it = o.values.find("--out");
    const bool force = o.flags.count("--force") != 0;
    if (force && it == o.values.end()) return usageError(err, "--force goes with --out");
    // Told before the generating, which can take minutes.
    if (it != o.values.end() && refused(err, it->second, "", force)) return 1;
    const auto t = Clock::now();
    GenerateStats stats;
    auto chapterStart = Clock::now();
    uint64_t chapterCandidates = 0;
    const auto levels = generateLevels(mode, static_cast<int>(count), static_cast<uint64_t>(seed), stats,
                                       [&](int index) {
                                           if (index % 16 != 15 && index + 1 != count) return;
                                           err << "levelkit: chapter " << index / 16 + 1 << ": "
                                               << stats.candidates - chapterCandidates << " candidates, "
                                               << std::fixed << std::setprecision(1)
                                               << msSince(chapterStart) / 1000.0 << " s\n";
                                           err.unsetf(std::ios::fixed);
                                           chapterStart = Clock::now();
                                           chapterCandidates = stats.candidates;
                                       });
    std::vector<Level> records;
    for (const auto& g : levels) records.push_back(g.level);
    const std::string text = catalogueText(records);
    if (it != o.values.end()) {
        if (refused(err, it->second, "", force)) return 1;
        if (!writeFileAtomically(it->second, text, error)) {
            err << "levelkit: " << error << "\n";
            return 1;
        }
    } else {
        out << text;
    }
    err << "levelkit: generated " << records.size() << " levels from " << stats.candidates << " candidates ("
        << stats.solved << " solved, " << stats.relaxed << " bands widened) in " << std::fixed
        << std::setprecision(1) << msSince(t) / 1000.0 << " s\n";
    return 0;
}

// Says when a long command is due to print where it is: first after the
// interval, then every interval, so a short run prints nothing.
class Meter {
public:
    explicit Meter(double everySeconds)
        : every_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(everySeconds))),
          start_(Clock::now()),
          next_(start_ + every_) {}

    bool due() {
        const auto now = Clock::now();
        if (now < next_) return false;
        next_ = now + every_;
        return true;
    }
    // "12.5 s" since the start.
    std::string elapsed() const {
        std::ostringstream s;
        s << std::fixed << std::setprecision(1) << msSince(start_) / 1000.0 << " s";
        return s.str();
    }

private:
    Clock::duration every_;
    Clock::time_point start_, next_;
};

// The code of every level of a file, or of its Nth: "<number> <code>" per
// line, or the code alone.
int cmdCode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o = parseOptions(args, 2, {"--mode"});
    if (!o.error.empty()) return usageError(err, o.error);
    if (o.files.empty() || o.files.size() > 2) return usageError(err, "code takes a file and an optional N");
    long long only = -1;
    if (o.files.size() == 2) {
        if (!parseInt(o.files[1], only) || only < 1) return usageError(err, "N must be a level from 1");
        o.files.pop_back();
    }
    Mode mode;
    std::string error;
    if (!modeFor(o, o.files[0], mode, error)) return usageError(err, error);
    std::vector<Level> levels;
    if (!loadCatalogue(o.files[0], mode, levels, error)) {
        err << "levelkit: " << error << "\n";
        return 1;
    }
    if (only > static_cast<long long>(levels.size())) {
        err << "levelkit: " << o.files[0] << " has " << levels.size() << " levels\n";
        return 1;
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        if (only >= 1 && static_cast<long long>(i) != only - 1) continue;
        const std::string code = puzzle::code::encode(levels[i], mode == Mode::Gold);
        if (code.empty()) {
            err << "levelkit: " << o.files[0] << ": " << recordName(static_cast<int>(i), levels[i])
                << ": no code holds this board\n";
            return 1;
        }
        if (only >= 1) out << code << "\n";
        else out << i + 1 << " " << code << "\n";
    }
    return 0;
}

// A code's mode and record, its par proven: "classic" or "gold" on the first
// line, the record on the second.
int cmdDecode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3) return usageError(err, "decode takes one code");
    const puzzle::code::Proven p = puzzle::code::prove(args[2]);
    if (p.verdict != puzzle::code::Verdict::Ok) {
        err << "levelkit: " << puzzle::code::kNotALevel << " (" << puzzle::code::verdictText(p.verdict) << ")\n";
        return 1;
    }
    Level level;
    static_cast<puzzle::LevelLayout&>(level) = p.layout;
    level.par = p.result.par;
    level.solution = p.result.solution;
    out << (p.gold ? "gold" : "classic") << "\n" << levelToJson(level) << "\n";
    return 0;
}

// The daily puzzles of a UTC day and the days after it: "<day> <weekday>
// classic <code> par <P> gold <code> par <P>" per day.
int cmdDaily(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Options o = parseOptions(args, 2, {"--days"});
    if (!o.error.empty()) return usageError(err, o.error);
    Day day;
    if (o.files.size() != 1 || !parseDay(o.files[0], day)) return usageError(err, "daily takes one day, YYYY-MM-DD");
    long long days = 1;
    if (o.values.count("--days") && (!parseInt(o.values.at("--days"), days) || days < 1 || days > 100000))
        return usageError(err, "--days must be from 1 to 100000");
    static const char* kWeekdays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const int64_t first = dayNumber(day);
    for (int64_t n = first; n < first + days; ++n) {
        const DailyPuzzle c = dailyPuzzle(Mode::Classic, n);
        const DailyPuzzle g = dailyPuzzle(Mode::Gold, n);
        out << dayText(dayOf(n)) << " " << kWeekdays[weekday(n)] << " classic " << c.code << " par " << c.level.par
            << " gold " << g.code << " par " << g.level.par << "\n";
    }
    return 0;
}

int cmdImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const CliOptions& options) {
    const Options o = parseOptions(args, 2, {"--mode", "--out"}, {"--force"});
    if (!o.error.empty()) return usageError(err, o.error);
    if (o.files.size() != 1) return usageError(err, "import takes one settings file");
    const std::string& settings = o.files[0];
    auto outIt = o.values.find("--out");
    const std::string target = outIt == o.values.end() ? "" : outIt->second;
    const bool force = o.flags.count("--force") != 0;
    if (force && target.empty()) return usageError(err, "--force goes with --out");
    Mode mode;
    std::string error;
    // Without --mode the output's name decides, as verify will read it.
    if (!modeFor(o, target, mode, error)) return usageError(err, error);
    // Told before the proving, which can take long; asked again before the
    // write, in case the file appeared meanwhile.
    if (!target.empty() && refused(err, target, settings, force)) return 1;
    ImportResult result;
    ImportOptions importing;
    Meter meter(options.progressSeconds);
    importing.progress = [&](const ImportProgress& p) {
        if (meter.due())
            err << "levelkit: " << settings << ": " << p.done << " of " << p.total << " composed levels looked at ("
                << p.imported << " imported, " << p.leftOut << " left out), " << meter.elapsed() << "\n";
    };
    if (!importComposed(settings, mode, result, error, importing)) {
        err << "levelkit: " << error << "\n";
        return 1;
    }
    for (const std::string& line : result.leftOut) err << "levelkit: " << settings << ": " << line << "\n";
    if (const int rest = result.leftOutCount - static_cast<int>(result.leftOut.size()); rest > 0)
        err << "levelkit: " << settings << ": " << rest << " more composed level" << (rest == 1 ? "" : "s")
            << " left out (" << result.leftOutCount << " in all)\n";
    if (result.levels.empty()) {
        err << "levelkit: " << settings << ": none of the " << result.composed
            << " composed levels can be imported; nothing written\n";
        return 1;
    }
    // What is written must pass verify; a fault here is levelkit's own.
    for (size_t i = 0; i < result.levels.size(); ++i) {
        if (meter.due())
            err << "levelkit: " << settings << ": " << i << " of " << result.levels.size()
                << " imported levels checked, " << meter.elapsed() << "\n";
        const std::string why = verifyLevel(result.levels[i], mode, static_cast<int>(i));
        if (!why.empty()) {
            err << "levelkit: imported " << recordName(static_cast<int>(i), result.levels[i]) << " " << why
                << "; nothing written\n";
            return 1;
        }
    }
    const std::string text = catalogueText(result.levels);
    if (target.empty()) {
        out << text;
    } else {
        if (refused(err, target, settings, force)) return 1;
        if (!writeFileAtomically(target, text, error)) {
            err << "levelkit: " << error << "\n";
            return 1;
        }
    }
    err << "levelkit: imported " << result.levels.size() << " of " << result.composed << " composed "
        << (mode == Mode::Gold ? "gold" : "classic") << " levels" << (target.empty() ? "" : " into " + target)
        << "\n";
    return 0;
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const CliOptions& options) {
    if (args.size() < 2) return usageError(err, "no command");
    const std::string& cmd = args[1];
    if (cmd == "solve") return cmdSolve(args, out, err);
    if (cmd == "verify") return cmdVerify(args, out, err);
    if (cmd == "grade") return cmdGrade(args, out, err);
    if (cmd == "generate") return cmdGenerate(args, out, err);
    if (cmd == "import") return cmdImport(args, out, err, options);
    if (cmd == "code") return cmdCode(args, out, err);
    if (cmd == "decode") return cmdDecode(args, out, err);
    if (cmd == "daily") return cmdDaily(args, out, err);
    if (cmd == "help" || cmd == "--help" || cmd == "-h") {
        out << kUsage;
        return 0;
    }
    return usageError(err, "unknown command " + cmd);
}

}  // namespace levelkit
