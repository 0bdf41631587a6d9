// Level codes: every shipped level goes to a code and back unchanged; a
// mistyped, truncated, foreign or later code gets a verdict, never a board;
// what people misread when they type a code reads as meant.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Catalogue.h"
#include "LevelkitTestSupport.h"
#include "code/LevelCode.h"

using namespace levelkit;
using puzzle::code::decode;
using puzzle::code::encode;
using puzzle::code::Verdict;

namespace {

struct Shipped {
    const char* file;
    Mode mode;
};
const Shipped kShipped[] = {{"levels.json", Mode::Classic},
                            {"levels_mode2.json", Mode::Gold},
                            {"tutorials.json", Mode::Classic},
                            {"tutorials_mode2.json", Mode::Gold}};

std::vector<Level> load(const Shipped& s) {
    std::vector<Level> levels;
    std::string error;
    EXPECT_TRUE(loadCatalogue(lktest::resource(s.file), s.mode, levels, error)) << error;
    return levels;
}

void expectSameBoard(const puzzle::LevelLayout& a, const puzzle::LevelLayout& b, const std::string& what) {
    ASSERT_EQ(a.side, b.side) << what;
    EXPECT_EQ(a.start, b.start) << what;
    for (int i = 0; i < a.cells(); ++i) {
        EXPECT_EQ(a.value[static_cast<size_t>(i)], b.value[static_cast<size_t>(i)]) << what << " cell " << i;
        EXPECT_EQ(a.kind[static_cast<size_t>(i)], b.kind[static_cast<size_t>(i)]) << what << " cell " << i;
    }
}

std::string someShippedCode() { return encode(load(kShipped[1]).back(), true); }

}  // namespace

TEST(LevelCode, EveryShippedLevelRoundTripsInTheCodesAlphabet) {
    for (const Shipped& s : kShipped) {
        std::set<std::string> codes;
        const std::vector<Level> levels = load(s);
        ASSERT_FALSE(levels.empty()) << s.file;
        for (size_t i = 0; i < levels.size(); ++i) {
            const std::string what = std::string(s.file) + " record " + std::to_string(i);
            const std::string code = encode(levels[i], s.mode == Mode::Gold);
            ASSERT_FALSE(code.empty()) << what;
            EXPECT_EQ(code[0], puzzle::code::kVersion) << what;
            EXPECT_EQ(code.find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ"), std::string::npos) << code;
            const auto d = decode(code);
            ASSERT_EQ(d.verdict, Verdict::Ok) << what << " " << code;
            EXPECT_EQ(d.gold, s.mode == Mode::Gold) << what;
            expectSameBoard(d.layout, levels[i], what);
            codes.insert(code);
            // Short enough to read out or type: under 24 characters for a
            // 5 x 5 gold board, the most a code holds.
            EXPECT_LT(code.size(), 24u) << what << " " << code;
        }
        // Distinct boards, distinct codes (a catalogue repeats no board).
        EXPECT_EQ(codes.size(), levels.size()) << s.file;
    }
}

TEST(LevelCode, EveryOneCharacterSlipAndNeighbourSwapIsCaught) {
    const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    for (const Level& level : {load(kShipped[0])[100], load(kShipped[1])[150]}) {
        const std::string code = encode(level, level.hasKind(Kind::Dark) || level.hasKind(Kind::Dead));
        ASSERT_EQ(decode(code).verdict, Verdict::Ok);
        for (size_t at = 0; at < code.size(); ++at) {
            for (const char c : alphabet) {
                if (c == code[at]) continue;
                std::string typo = code;
                typo[at] = c;
                EXPECT_NE(decode(typo).verdict, Verdict::Ok) << typo;
            }
            if (at + 1 < code.size() && code[at] != code[at + 1]) {
                std::string swapped = code;
                std::swap(swapped[at], swapped[at + 1]);
                EXPECT_NE(decode(swapped).verdict, Verdict::Ok) << swapped;
            }
        }
        // A character dropped or added is no code either.
        EXPECT_NE(decode(code.substr(0, code.size() - 1)).verdict, Verdict::Ok);
        EXPECT_NE(decode(code.substr(1)).verdict, Verdict::Ok);
        EXPECT_NE(decode(code + "0").verdict, Verdict::Ok);
    }
}

TEST(LevelCode, MisreadCharactersLowerCaseAndGroupingReadAsMeant) {
    // A board whose code holds a 0 and a 1 to misread.
    for (const Level& level : load(kShipped[0])) {
        const std::string code = encode(level, false);
        if (code.find('0') == std::string::npos || code.find('1') == std::string::npos) continue;
        std::string typed;
        for (size_t i = 0; i < code.size(); ++i) {
            char c = code[i];
            if (c == '0')
                c = 'o';
            else if (c == '1')
                c = i % 2 ? 'I' : 'l';
            else if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            typed += c;
            if (i % 4 == 3) typed += '-';
        }
        const auto d = decode(" " + typed + " ");
        ASSERT_EQ(d.verdict, Verdict::Ok) << typed;
        expectSameBoard(d.layout, level, typed);
        return;
    }
    FAIL() << "no shipped classic code holds both a 0 and a 1";
}

TEST(LevelCode, WhatIsNotALevelGetsItsVerdict) {
    const std::string good = someShippedCode();
    std::string future = good;
    future[0] = 'C';
    std::string earlier = good;
    earlier[0] = 'A';
    std::string digitFirst = good;
    digitFirst[0] = '7';
    // Boards written by hand in the plain form: a first digit 1 + 2 * shape,
    // then lowest bit first the start (5 bits) and each cell's kind (2 bits,
    // gold only) and value + 99 (11 bits). A gold 3 x 3 board (shape 3)
    // whose start, cell 0, is dead:
    std::string deadStart = "B7";
    {
        std::vector<int> bits(5 + 9 * 13, 0);
        bits[5 + 1] = 1;  // cell 0's kind 2
        for (size_t at = 0; at < bits.size(); at += 5) {
            int d = 0;
            for (size_t b = 0; b < 5 && at + b < bits.size(); ++b) d |= bits[at + b] << b;
            deadStart += "0123456789ABCDEFGHJKMNPQRSTVWXYZ"[d];
        }
    }
    // A classic 3 x 3 board whose cell 0 holds 2047 - 99, above 999:
    std::string tooHigh = "B1";
    {
        std::vector<int> bits(5 + 9 * 11, 0);
        for (int b = 0; b < 11; ++b) bits[5 + b] = 1;
        for (size_t at = 0; at < bits.size(); at += 5) {
            int d = 0;
            for (size_t b = 0; b < 5 && at + b < bits.size(); ++b) d |= bits[at + b] << b;
            tooHigh += "0123456789ABCDEFGHJKMNPQRSTVWXYZ"[d];
        }
    }
    const struct {
        std::string code;
        Verdict verdict;
    } cases[] = {
        {"", Verdict::Malformed},
        {"A", Verdict::Malformed},
        {"AU00", Verdict::Malformed},  // U is no character of a code
        {good + "!", Verdict::Malformed},
        {std::string(200, 'A'), Verdict::Malformed},
        {digitFirst, Verdict::Malformed},
        {future, Verdict::FutureVersion},
        {puzzle::code::sealed("C123"), Verdict::FutureVersion},
        {puzzle::code::sealed(earlier.substr(0, earlier.size() - 2)),
         Verdict::Malformed},  // no A was handed out
        {puzzle::code::sealed(deadStart), Verdict::ImpossibleBoard},
        {puzzle::code::sealed(tooHigh), Verdict::ImpossibleBoard},
        // A compact body with a zero digit on top is not how the board is written.
        {puzzle::code::sealed(good.substr(0, good.size() - 2) + "0"), Verdict::Malformed},
    };
    for (const auto& c : cases) {
        const auto d = decode(c.code);
        EXPECT_EQ(d.verdict, c.verdict) << "'" << c.code << "'";
        EXPECT_EQ(puzzle::code::prove(c.code).verdict, c.verdict) << c.code;
    }
    EXPECT_STREQ(puzzle::code::kNotALevel, "This code is not a Quenbo level");
}

TEST(LevelCode, BoardsThatCannotBeWonAreNoLevelAndBoardsNoCodeHoldsHaveNone) {
    // Won before the first move: no level. A classic board whose common
    // value lies far above its start is one: the solver's climb has no cap.
    const Level won = lktest::makeLevel("[3,3,3,3,3,3,3,3,3]", 1, 1);
    const Level far = lktest::makeLevel("[0,0,0,0,0,0,0,0,900]", 0, 0);
    for (const auto& [l, verdict] : {std::pair{won, Verdict::Unwinnable}, std::pair{far, Verdict::Ok}}) {
        const std::string code = encode(l, false);
        ASSERT_EQ(decode(code).verdict, Verdict::Ok) << code;
        EXPECT_EQ(puzzle::code::prove(code).verdict, verdict) << code;
    }
    const auto good = puzzle::code::prove(someShippedCode());
    ASSERT_EQ(good.verdict, Verdict::Ok);
    EXPECT_EQ(good.result.par, load(kShipped[1]).back().par);

    Level deadStart = lktest::makeLevel("[\"d3\",1,2,2,1,2,2,1,2]", 1, 1, Mode::Gold);
    ASSERT_FALSE(encode(deadStart, true).empty());
    deadStart.kind[static_cast<size_t>(deadStart.start)] = Kind::Dead;
    EXPECT_EQ(encode(deadStart, true), "");
    Level offBoard = won;
    offBoard.start = 9;
    EXPECT_EQ(encode(offBoard, false), "");
    Level tooLow = won;
    tooLow.value[4] = -100;
    EXPECT_EQ(encode(tooLow, false), "");
}

TEST(LevelCode, WideValuesAndOwnDeadValuesRoundTripInTheLongerForm) {
    // Values spread over the whole range: the plain form; a dead cell with a
    // value of its own below the board's highest: kept as it is.
    Level wide = lktest::makeLevel("[-99,999,0,5,5,5,5,5,5,5,5,5,5,5,5,5]", 0, 0);
    Level dead = lktest::makeLevel("[\"d1\",5,4,\"b6\",5,5,4,\"b5\",5]", 1, 1, Mode::Gold);
    for (auto [level, gold] : {std::pair{wide, false}, std::pair{dead, true}}) {
        const std::string code = encode(level, gold);
        const auto d = decode(code);
        ASSERT_EQ(d.verdict, Verdict::Ok) << code;
        EXPECT_EQ(d.gold, gold);
        expectSameBoard(d.layout, level, code);
    }
    EXPECT_GT(encode(wide, false).size(), 40u);  // the plain form holds every value in full
}

TEST(LevelCode, ComposedBoardsOfEveryShapeRoundTripShort) {
    // As the composer leaves them: one common value played backwards, dead
    // cells still showing it; a gold board without lights or without darks;
    // darks below a light (no walk made it): a longer form, still exact.
    const struct {
        const char* contents;
        int x, y;
        Mode mode;
        size_t under;
    } boards[] = {
        {"[\"d6\",5,4,\"b7\",6,3,\"b8\",5,\"d6\",6,6,\"b6\",2,\"b9\",6,\"b7\"]", 1, 1, Mode::Gold, 20},
        {"[\"b4\",\"b5\",\"b4\",\"b6\",\"d4\",\"b4\",\"b4\",\"b4\",\"b7\"]", 0, 0, Mode::Gold, 14},
        {"[1,2,2,2,2,2,\"d2\",0,2]", 2, 2, Mode::Gold, 14},
        {"[\"b1\",5,4,\"b2\",5,5,4,\"b5\",5]", 1, 1, Mode::Gold, 24},
        {"[-40,-41,-40,-42,-40,-43,-40,-40,-44]", 0, 2, Mode::Classic, 12},
    };
    for (const auto& b : boards) {
        const Level level = lktest::makeLevel(b.contents, b.x, b.y, b.mode);
        const std::string code = encode(level, b.mode == Mode::Gold);
        const auto d = decode(code);
        ASSERT_EQ(d.verdict, Verdict::Ok) << b.contents << " " << code;
        expectSameBoard(d.layout, level, code);
        EXPECT_LT(code.size(), b.under) << b.contents << " " << code;
    }
}
