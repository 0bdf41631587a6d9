#include "ReadableText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "backends/sdl/SdlBackend.h"

namespace screens_test {

using namespace engine;

namespace {

// Keeps the order of what is drawn: texts and the quads drawn after them.
class Recorder : public Renderer {
public:
    struct Item {
        bool text = false;
        TextCommand label;
        Rect box;  // world, axis aligned
        Color4B color;
    };
    void beginFrame(const Color4B&) override { items.clear(); }
    void drawQuad(const QuadCommand& q) override {
        items.push_back({false, {}, q.transform.applyToRect(Rect(0, 0, q.size.width, q.size.height)), q.color});
    }
    void drawText(const TextCommand& t) override {
        items.push_back({true, t, t.transform.applyToRect(Rect(0, 0, t.size.width, t.size.height)), t.color});
    }
    void endFrame() override {}
    std::vector<Item> items;
};

double channel(uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Color3B c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }

unsigned distance(Color4B a, Color4B b) {
    return static_cast<unsigned>(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b));
}

}  // namespace

ReadingGoal readingGoalFor(float width, float height) {
    // By the width: a 5.5 in 16:9 phone is 68.5 mm wide whatever the
    // frame's height, a 7.9 in 4:3 tablet 120.4 mm.
    const bool tablet = width / height > 0.7f;
    const double mmWide = tablet ? 7.9 * 0.6 * 25.4 : 5.5 * 9 / std::hypot(9, 16) * 25.4;
    const double pxPerMm = width / mmWide;
    double min = 2.2 * pxPerMm;
    if (width >= 1080) min = std::max(min, 12.0 * 3 * width / 1080);
    return {static_cast<float>(min), 4.5};
}

double contrastRatio(Color3B a, Color3B b) {
    double la = luminance(a), lb = luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

std::vector<DrawnText> drawnTexts(Scene* scene, float frameHeight, const std::function<Color4B(int, int)>& pixel) {
    std::vector<DrawnText> out;
    if (!scene) return out;
    Recorder rec;
    rec.beginFrame({});
    scene->visit(rec, AffineTransform::identity());
    for (std::size_t i = 0; i < rec.items.size(); ++i) {
        const Recorder::Item& item = rec.items[i];
        if (!item.text || item.color.a == 0) continue;
        const TextCommand& t = item.label;
        if (t.text.find_first_not_of(' ') == std::string::npos) continue;
        DrawnText d;
        d.text = t.text;
        const Vec2 up = t.transform.applyToVector(Vec2(0, 1));
        const Vec2 along = t.transform.applyToVector(Vec2(1, 0));
        d.height = static_cast<float>(t.fontSize) * std::hypot(up.x, up.y);
        d.upright = along.x > 0 && std::fabs(along.y) < 0.02f * std::fabs(along.x) && up.y > 0;
        d.box = item.box;
        d.color = item.color;
        const Vec2 mid(d.box.getMidX(), d.box.getMidY());
        for (std::size_t j = i + 1; j < rec.items.size() && !d.covered; ++j) {
            const Recorder::Item& later = rec.items[j];
            d.covered = !later.text && later.color.a >= 100 && later.box.containsPoint(mid) &&
                        later.box.size.width * later.box.size.height > d.box.size.width * d.box.size.height;
        }
        // The commonest colour under the box, among pixels unlike the ink.
        std::map<unsigned, int> counts;
        int samples = 0;
        const int cols = 24, rows = 12;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const float x = d.box.getMinX() + (c + 0.5f) * d.box.size.width / cols;
                const float y = d.box.getMinY() + (r + 0.5f) * d.box.size.height / rows;
                const Color4B p = pixel(static_cast<int>(x), static_cast<int>(frameHeight - y));
                if (p.a == 0) continue;
                ++samples;
                if (distance(p, d.color) <= 24) continue;
                ++counts[(unsigned(p.r) << 16) | (unsigned(p.g) << 8) | p.b];
            }
        unsigned best = 0;
        int bestCount = -1;
        for (const auto& [rgb, n] : counts)
            if (n > bestCount) best = rgb, bestCount = n;
        if (bestCount * 4 < samples) {
            // Nearly all of it is ink-coloured: the text does not stand out.
            d.behind = Color4B(d.color.r, d.color.g, d.color.b, 255);
        } else {
            d.behind = Color4B(uint8_t(best >> 16), uint8_t(best >> 8), uint8_t(best), 255);
        }
        // A faded text is its colour laid over what is behind.
        const double a = d.color.a / 255.0;
        const auto mix = [a](uint8_t ink, uint8_t bg) { return static_cast<uint8_t>(std::lround(ink * a + bg * (1 - a))); };
        const Color3B ink(mix(d.color.r, d.behind.r), mix(d.color.g, d.behind.g), mix(d.color.b, d.behind.b));
        d.contrast = contrastRatio(ink, Color3B(d.behind.r, d.behind.g, d.behind.b));
        out.push_back(d);
    }
    return out;
}

const std::vector<NamedTint>& namedTints() {
    static const std::vector<NamedTint> kTints = {
        // The tiles' white numbers on the raised (orange) and gold pictures:
        // board, level grid and chapter pager alike.
        {{255, 255, 255}, {220, 116, 58}, true, "white number on the raised tile"},
        {{255, 255, 255}, {228, 178, 62}, true, "white number on the gold tile"},
        // The active tile's number, and a locked chapter's number, on the
        // plain (blue) tile picture.
        {{159, 155, 151}, {84, 112, 132}, true, "active tile's / locked chapter's grey number"},
        // The header titles' grey on the header ("Level Select", "Level 1-1").
        {{159, 155, 151}, {224, 221, 217}, false, "header title grey"},
        // The composer's "Select active tile on board" on the center view.
        {{159, 155, 151}, {194, 192, 190}, false, "composer's line grey"},
        // The main menu's Rate and Share on their white pictures.
        {{165, 161, 158}, {244, 242, 239}, false, "main menu Rate/Share grey"},
    };
    return kTints;
}

const NamedTint* namedTintOf(const DrawnText& t) {
    const auto near = [](Color3B a, Color4B b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 18;
    };
    const bool digits = t.text.find_first_not_of("0123456789") == std::string::npos;
    for (const NamedTint& n : namedTints())
        if (n.ink == Color3B(t.color.r, t.color.g, t.color.b) && near(n.behind, t.behind) && (!n.digits || digits))
            return &n;
    return nullptr;
}

void expectReadable(const std::string& shot, std::ostream* report) {
    Director* director = Director::getInstance();
    auto* r = dynamic_cast<sdl::SdlRenderer*>(director->getRenderer());
    ASSERT_NE(r, nullptr) << shot << ": no pixels to read";
    const float W = static_cast<float>(r->pixelsWide()), H = static_cast<float>(r->pixelsHigh());
    const ReadingGoal goal = readingGoalFor(W, H);
    const Rect frame(0, 0, W, H);
    for (const DrawnText& t :
         drawnTexts(director->getRunningScene(), H, [r](int x, int y) { return r->readPixel(x, y); })) {
        if (t.covered || !frame.intersectsRect(t.box)) continue;
        const NamedTint* named = namedTintOf(t);
        if (report) {
            char line[320];
            std::snprintf(line, sizeof line,
                          "%-28s %-36s h %5.1f (goal %4.1f)  c %5.2f  ink %3d,%3d,%3d,%3d  on %3d,%3d,%3d%s%s%s\n",
                          shot.c_str(), t.text.c_str(), t.height, goal.minHeight, t.contrast, t.color.r, t.color.g,
                          t.color.b, t.color.a, t.behind.r, t.behind.g, t.behind.b, t.upright ? "" : "  TURNED",
                          named ? "  named: " : "", named ? named->what : "");
            *report << line;
        }
        EXPECT_GE(t.height, goal.minHeight) << shot << ": \"" << t.text << "\" is too small";
        EXPECT_TRUE(t.upright) << shot << ": \"" << t.text << "\" is turned";
        // A dimmed (inactive) control and a text in mid-fade are not held
        // to it; nor is a colour the design names.
        if (t.color.a == 255 && !named) {
            EXPECT_GE(t.contrast, goal.minContrast)
                << shot << ": \"" << t.text << "\" is faint on " << int(t.behind.r) << "," << int(t.behind.g) << ","
                << int(t.behind.b);
        }
    }
}

}  // namespace screens_test
