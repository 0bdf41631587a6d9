/*
 * Turns a short list of cell values into a running level that tests can swipe and inspect. Text
 * from level() goes to BoardStage::load(), which builds the record and the board; classic() or
 * gold() then puts rules on that board and connects the swipe recognizer, so load() has to come
 * first. Simulated touches travel through the recognizer to the rules, whose callback fills the
 * step list and win count. Generated pictures keep sizes fixed, and the stage owns the record,
 * rules and recognizer for the length of a test.
 */
#pragma once
// Shared by the rules and board suites: a headless engine with a level board
// on stage, pictures of known sizes, and helpers to drive it with touches.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../common/GameInstall.h"
#include "Data/LevelDataModel.h"
#include "Engine.h"
#include "Play/Board.h"
#include "Play/LevelLogic.h"
#include "Play/LevelMode2Logic.h"
#include "Play/TrelvoTile.h"
#include "Services/AudioManager.h"
#include "Services/MRSpaceDirector.h"
#include "Widgets/MRGesture.h"
#include "testing/Harness.h"

namespace boardtest {

// A solid-colour RGBA PNG (stored deflate blocks, so no zlib needed).
inline void writeSolidPng(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Bitwise CRC-32 as PNG uses it: the register starts as all ones and is inverted at the end.
    auto crc32 = [](const std::vector<uint8_t>& d, std::size_t from) {
        uint32_t c = 0xffffffffu;
        for (std::size_t i = from; i < d.size(); ++i) {
            c ^= d[i];
            // The subtraction gives all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    // PNG integers, and the checksum that ends the zlib stream, are stored high byte first.
    auto be32 = [](std::vector<uint8_t>& out, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    };
    // The length counts the data alone, while the CRC covers the four type letters as well.
    auto chunk = [&](std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
        be32(out, static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        be32(out, crc32(body, 0));
    };
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        // Each row starts with a filter byte, 0 for unfiltered. A 200x200 picture is therefore 200
        // * (1 + 800) = 160200 bytes.
        raw.push_back(0);
        for (int x = 0; x < w; ++x) raw.insert(raw.end(), {r, g, b, a});
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // Adler-32 over the uncompressed bytes, filter bytes included; the first sum starts at 1.
    uint32_t s1 = 1, s2 = 0;
    for (uint8_t byte : raw) {
        s1 = (s1 + byte) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    // A stored block has a 16-bit length, so the data is cut at 65535 bytes: 160200 becomes 65535,
    // 65535 and 29130. The test for at == 0 lets empty data still produce one final block.
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        // The low bit marks the final block and the type bits stay 0 for stored. The header can
        // fill a whole byte because stored data begins on a byte boundary.
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n & 0xff));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // The length is followed by its complement, both low byte first, unlike the big-endian
        // fields around them.
        z.push_back(static_cast<uint8_t>(~n & 0xff));
        z.push_back(static_cast<uint8_t>((~n >> 8) & 0xff));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
        if (last) break;
    }
    be32(z, (s2 << 16) | s1);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    be32(ihdr, static_cast<uint32_t>(w));
    be32(ihdr, static_cast<uint32_t>(h));
    // Eight bits per channel, colour type 6 (RGBA), then the standard compression and filter
    // methods and no interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
}

// Pictures of known sizes in a private folder searched before the resources,
// so layout figures do not depend on the shipped artwork.
struct FixturePictures {
    std::string dir;
    FixturePictures() {
        // The process id keeps test processes running side by side from sharing, and deleting, one
        // folder.
        dir = (std::filesystem::temp_directory_path() /
               ("quenbo-board-pictures-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        writeSolidPng(dir + "/TileLocked.png", 200, 200, 230, 225, 220, 255);
        writeSolidPng(dir + "/TileHighest.png", 200, 200, 240, 160, 80, 255);
        writeSolidPng(dir + "/TileGold.png", 200, 200, 230, 190, 40, 255);
        writeSolidPng(dir + "/TileDarkGray.png", 200, 200, 80, 80, 80, 255);
        // Border scale checks divide by this width of 220, so change both together.
        writeSolidPng(dir + "/activeTileBorder.png", 220, 220, 60, 60, 200, 255);
        writeSolidPng(dir + "/star_gold.png", 40, 40, 255, 210, 0, 255);
        writeSolidPng(dir + "/tileTutorialArrowDisabled.png", 120, 60, 150, 150, 150, 255);
    }
    ~FixturePictures() {
        // The error_code form reports a failed removal through ec rather than throwing from a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

inline bool fontAvailable() {
    return engine::Files::getInstance()->isFileExist("fonts/hamburg-demibold.ttf");
}

// Steps of a rules object as reported through its callback.
struct Step {
    int count;
    direction dir;
    // Lets a test compare the whole step list with an expected vector.
    bool operator==(const Step&) const = default;
};

inline std::string dirName(direction d) {
    switch (d) {
        case DIRECTION_RIGHT: return "right";
        case DIRECTION_LEFT: return "left";
        case DIRECTION_UP: return "up";
        case DIRECTION_DOWN: return "down";
        default: return "none";
    }
}

// GoogleTest finds this operator through the namespace of Step, so it has to stay in boardtest for
// failures to print readable steps.
inline std::ostream& operator<<(std::ostream& os, const Step& s) {
    return os << "(" << s.count << ", " << dirName(s.dir) << ")";
}

// A harness with one scene holding a level board placed at the screen's
// centre, and a swipe recognizer on the scene. Rows of `values` are given
// top row first, as in the level files.
class BoardStage {
public:
    static constexpr float kWidth = 540;
    static constexpr float kHeight = 960;

    BoardStage() : harness_({.frame = {kWidth, kHeight}}) {
        engine::Files::getInstance()->setSearchPaths({pictures_.dir});
        // These singletons outlive a single test, so their state is reset for each stage. Sounds
        // are switched on after the reset, because the sound counters below need effects to be
        // played.
        AudioManager::resetForTests();
        MRSpaceDirector::resetForTests();
        AudioManager::getInstance()->setSoundsEnable(true);
        scene_ = engine::Scene::create();
        harness_.runScene(scene_);
    }

    ~BoardStage() {
        // The recognizer's callback reaches into logic_, so it goes before the rules do.
        gesture_.reset();
        logic_.reset();
    }

    engine::testing::Harness& h() { return harness_; }
    engine::Scene* scene() { return scene_; }

    // Builds the board of a level record given as JSON text.
    Board* load(const std::string& levelJson) {
        doc_.Parse(levelJson.c_str());
        EXPECT_FALSE(doc_.HasParseError()) << levelJson;
        record_ = std::make_unique<LevelDataModel>(doc_);
        BoardData* data = record_->getBoardData();
        // Without the limit the cells follow the width: 540 * 0.875 = 472.5, or 157.5 per cell for
        // three columns. With it, a square grid would shrink to half of the 600 height. Both
        // settings are made before the board is created from them.
        data->halfHeightLimit = false;
        data->setParentSize(engine::Size(kWidth * 0.875f, kHeight * 0.625f));
        board_ = Board::createWithBoardData(data);
        board_->setAnchorPoint({0.5f, 0.5f});
        board_->setPosition(kWidth / 2, kHeight / 2);
        scene_->addChild(board_);
        harness_.frame();
        return board_;
    }

    // A screen-like owner: the classic rules with their step handling.
    LevelLogic* classic(bool winAction = true) {
        // The callback reads logic_ when a step is reported, by which time the member has been
        // assigned.
        logic_ = std::make_unique<LevelLogic>(board_, [this, winAction](int n, direction d) {
            // Recorded before the win check, so the winning step is in the list too.
            steps.push_back({n, d});
            if (winAction && logic_->didwin()) {
                wins++;
                logic_->doWinActionForAllTiles();
            }
            // Repeated after each step, since the exclusion made at the start reflects only the
            // opening position.
            logic_->excludeHighestTiles(true);
        });
        logic_->excludeHighestTiles(true);
        attachGesture();
        return logic_.get();
    }

    LevelMode2Logic* gold(bool winAction = true) {
        auto logic = std::make_unique<LevelMode2Logic>(board_, [this, winAction](int n, direction d) {
            steps.push_back({n, d});
            // The cast holds because gold() itself stores a LevelMode2Logic in logic_.
            auto* g = static_cast<LevelMode2Logic*>(logic_.get());
            if (winAction && g->didwin()) {
                wins++;
                g->doWinActionForAllTiles();
                g->moveBoardUp();
            }
            g->excludeBrickTiles();
        });
        // Taken before the move empties the local pointer. The stage keeps ownership, so the
        // returned pointer lasts until the next classic() or gold() call or the end of the stage.
        LevelMode2Logic* raw = logic.get();
        logic_ = std::move(logic);
        raw->excludeBrickTiles();
        attachGesture();
        return raw;
    }

    // A finger swipe in d starting at the board's centre, far enough to count.
    void fingerSwipe(direction d, float distance = 120) {
        const engine::Vec2 from(kWidth / 2, kHeight / 2);
        engine::Vec2 delta;
        switch (d) {
            case DIRECTION_RIGHT: delta = {distance, 0}; break;
            case DIRECTION_LEFT: delta = {-distance, 0}; break;
            // Up is positive y, matching board rows that count from the bottom.
            case DIRECTION_UP: delta = {0, distance}; break;
            case DIRECTION_DOWN: delta = {0, -distance}; break;
            default: break;
        }
        harness_.swipe(from, from + delta, 3);
    }

    // Touch down, then one move that passes the swipe distance: the rules
    // start their move in the frame of that move. Lift with liftFinger().
    void startSwipe(direction d) {
        const engine::Vec2 from(kWidth / 2, kHeight / 2);
        // Remembered so that liftFinger() releases where the finger last was and adds no movement
        // of its own.
        fingerAt_ = from;
        harness_.touchDown(from);
        engine::Vec2 delta;
        switch (d) {
            case DIRECTION_RIGHT: delta = {120, 0}; break;
            case DIRECTION_LEFT: delta = {-120, 0}; break;
            case DIRECTION_UP: delta = {0, 120}; break;
            case DIRECTION_DOWN: delta = {0, -120}; break;
            default: break;
        }
        fingerAt_ = from + delta;
        harness_.touchMove(fingerAt_);
    }
    void liftFinger() { harness_.touchUp(fingerAt_); }

    TrelvoTile* tile(int row, int column) { return board_->getTileAt(tilePosition(row, column)); }
    int value(int row, int column) {
        TrelvoTile* t = tile(row, column);
        return t ? t->getValueInt() : -999;
    }
    tilePosition activePos() {
        TrelvoTile* t = board_->getActiveTile();
        return t ? t->getTilePosition() : tilePosition(-1, -1);
    }
    // Values row by row from the top row, as written in a level file.
    std::vector<int> values() {
        std::vector<int> out;
        const int n = board_->getBoardData()->getNumberOfRows();
        // Board rows count from the bottom, so the walk goes downwards: a 3x3 board starts with
        // (2, 0) and ends with (0, 2). The result can be compared directly with the list given to
        // level().
        for (int r = n - 1; r >= 0; --r)
            for (int c = 0; c < board_->getBoardData()->getNumberOfColumns(); ++c) out.push_back(value(r, c));
        return out;
    }
    std::size_t swipeSounds() { return harness_.effectCount("Sounds/Sshhh.ogg"); }
    std::size_t starSounds() { return harness_.effectCount("Sounds/star_effect.ogg"); }
    // Stars are the board's children at z order 10.
    int starsOnBoard() {
        int n = 0;
        for (engine::Node* c : board_->getChildren())
            if (c->getLocalZOrder() == 10) ++n;
        return n;
    }

    Board* board() { return board_; }
    LevelDataModel* record() { return record_.get(); }

    // Steps and wins add up over the stage's whole life; neither load() nor a change of rules
    // clears them. Wins stay at 0 when winAction is false.
    std::vector<Step> steps;
    int wins = 0;

private:
    void attachGesture() {
        gesture_ = std::make_unique<MRGesture>(scene_);
        // Looks up logic_ at each swipe rather than holding a pointer to one rules object.
        gesture_->setSwipeCallBack([this](direction d) { logic_->swipe(d); });
    }

    // Declared before the harness, so the picture files exist before the engine starts and are
    // deleted only after it is gone.
    FixturePictures pictures_;
    engine::testing::Harness harness_;
    engine::Scene* scene_ = nullptr;
    rapidjson::Document doc_;
    std::unique_ptr<LevelDataModel> record_;
    // Not owned here: the scene holds the board once load() has added it.
    Board* board_ = nullptr;
    std::unique_ptr<LevelLogic> logic_;
    std::unique_ptr<MRGesture> gesture_;
    engine::Vec2 fingerAt_;
};

// "contents" and "initialSelected" of a square level, values top row first.
inline std::string level(const std::vector<std::string>& cells, int x, int y) {
    std::string s = "{\"contents\":[";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) s += ",";
        const std::string& c = cells[i];
        // Whole numbers are written bare and everything else is quoted, so "1" and "b2" become
        // 1,"b2". Nothing is escaped, so a cell must not contain quotes or backslashes.
        const bool plain = !c.empty() && c.find_first_not_of("-0123456789") == std::string::npos;
        s += plain ? c : "\"" + c + "\"";
    }
    s += "],\"initialSelected\":{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}}";
    return s;
}

}  // namespace boardtest
