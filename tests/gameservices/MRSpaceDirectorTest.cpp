/*
 * Checks how the width of the frame selects a size class, and with it the resource folder, the
 * content scale and the font scale. Each test builds a harness with a given frame and then resets
 * the shared metrics object, so nothing carries over from an earlier frame. The later tests change
 * the surface or the engine's content scale under a live object, which shows that its answers are
 * worked out when asked. Font sizes combine the class's font scale with the content scale
 * currently set on the Director.
 */
#include <gtest/gtest.h>

#include "../common/GameInstall.h"
#include "Services/MRSpaceDirector.h"
#include "base/Log.h"
#include "scene/Director.h"
#include "testing/Harness.h"

using engine::Director;
using engine::Size;
using engine::testing::Harness;

namespace {

struct SizeClassCase {
    Size frame;
    int type;
    const char* folder;
    float contentScale;  // decimal value, checked to 1e-4
    float fontScale;
};

TEST(MRSpaceDirectorTest, TheFrameWidthAloneDecidesTheSizeClass) {
    // The scales fit 320 / (width * 0.8) for class 1, 768 / (width * 0.8) for class 2 and 1536 /
    // width for class 3. For example, 540 gives 768 / 432 = 1.7778 and 1080 gives 1.4222. The rows
    // at 319.9 and 767.5 show that the width is not rounded before it is compared with 320 and
    // 768, and the rows 100 high show that height plays no part.
    const std::vector<SizeClassCase> cases = {
        {{240, 320}, 1, "Small", 1.6667f, 0.565f},
        {{319, 480}, 1, "Small", 1.2539f, 0.565f},
        {{319.9f, 480}, 1, "Small", 1.2504f, 0.565f},
        {{320, 480}, 2, "Medium", 3.0f, 1.125f},
        {{540, 960}, 2, "Medium", 1.7778f, 1.125f},
        {{720, 1280}, 2, "Medium", 1.3333f, 1.125f},
        {{767, 1024}, 2, "Medium", 1.2516f, 1.125f},
        {{767.5f, 100}, 2, "Medium", 1.2508f, 1.125f},
        {{768, 1024}, 3, "High", 2.0f, 2.25f},
        {{1080, 1920}, 3, "High", 1.4222f, 2.25f},
        {{1280, 720}, 3, "High", 1.2f, 2.25f},
        {{2048, 100}, 3, "High", 0.75f, 2.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height));
        Harness h({.frame = c.frame});
        // Must follow the harness, so that the metrics start afresh with this case's frame.
        MRSpaceDirector::resetForTests();
        auto metrics = MRSpaceDirector::getInstance();
        EXPECT_EQ(metrics->getDeviceSize(), c.frame);
        EXPECT_EQ(metrics->getDeviceSizeType(), c.type);
        EXPECT_EQ(metrics->getResourceSearchPaths(), std::vector<std::string>{c.folder});
        // The table holds decimals rounded to four places, hence the tolerance. The font scales
        // are compared exactly.
        EXPECT_NEAR(metrics->getContentScaleFactor(), c.contentScale, 1e-4);
        EXPECT_EQ(metrics->getFontScaleFactor(), c.fontScale);
    }
}

TEST(MRSpaceDirectorTest, TheBoundaryScalesAreExactInFloats) {
    {
        Harness h({.frame = {320, 480}});
        MRSpaceDirector::resetForTests();
        EXPECT_EQ(MRSpaceDirector::getInstance()->getContentScaleFactor(), 3.0f);
    }
    {
        Harness h({.frame = {768, 1024}});
        MRSpaceDirector::resetForTests();
        EXPECT_EQ(MRSpaceDirector::getInstance()->getContentScaleFactor(), 2.0f);
    }
    {
        // 320 / (319 * 0.8f): the product is formed in floats, not doubles.
        Harness h({.frame = {319, 480}});
        MRSpaceDirector::resetForTests();
        // Storing the product in a float rounds it before the division, which the exact comparison
        // depends on.
        float product = 319.0f * 0.8f;
        EXPECT_EQ(MRSpaceDirector::getInstance()->getContentScaleFactor(), 320.0f / product);
    }
}

TEST(MRSpaceDirectorTest, TheClassFollowsTheFrameWhenItChangesSize) {
    Harness h({.frame = {720, 1280}});
    MRSpaceDirector::resetForTests();
    auto metrics = MRSpaceDirector::getInstance();
    EXPECT_EQ(metrics.get(), MRSpaceDirector::getInstance().get());
    EXPECT_EQ(metrics->getDeviceSizeType(), 2);
    // Resizes the surface without a reset. The same metrics object must move from class 2 to class
    // 3, since 1536 is at least 768.
    Director::getInstance()->getSurface()->setFrameSize({1536, 2048});
    EXPECT_EQ(metrics->getDeviceSize(), Size(1536, 2048));
    EXPECT_EQ(metrics->getDeviceSizeType(), 3);
    EXPECT_EQ(metrics->getResourceSearchPaths(), std::vector<std::string>{"High"});
}

TEST(MRSpaceDirectorTest, WithoutASurfaceItWarnsAndCachesNothing) {
    Harness h({.frame = {1080, 1920}});
    MRSpaceDirector::resetForTests();
    // Removes the surface the harness made. The size then reads as 0 x 0, and a width of 0 falls
    // in class 1 with the folder "Small".
    Director::getInstance()->setSurface(nullptr);
    auto metrics = MRSpaceDirector::getInstance();
    EXPECT_EQ(metrics->getDeviceSize(), Size(0, 0));
    EXPECT_EQ(engine::Log::count("WARNING. SPACE DIRECTOR GLVIEW is NULL"), 1u);
    EXPECT_EQ(metrics->getDeviceSizeType(), 1);
    EXPECT_EQ(metrics->getResourceSearchPaths(), std::vector<std::string>{"Small"});
    // Pictures keep their size rather than an infinite scale.
    EXPECT_EQ(metrics->getContentScaleFactor(), 1.0f);
    // One warning came from the size query, and the type, the search paths and the content scale
    // each added one more.
    EXPECT_EQ(engine::Log::count("WARNING. SPACE DIRECTOR GLVIEW is NULL"), 4u);

    // The same object recovers without a reset, so the zero size was not kept.
    Director::getInstance()->setSurface(std::make_unique<engine::Surface>(Size(1080, 1920)));
    EXPECT_EQ(metrics->getDeviceSize(), Size(1080, 1920));
    EXPECT_EQ(metrics->getDeviceSizeType(), 3);
}

struct FontCase {
    float width;
    float size;
    float expected;
    float tolerance;
};

TEST(MRSpaceDirectorTest, FontSizesScaleByClassAndTheEngineContentScale) {
    // The expected size is the class's font scale times the size, divided by the content scale.
    // For 720 wide and size 20 that is 1.125 * 20 / 1.3333 = 16.875. The first row has a wider
    // tolerance because 31.64 is rounded to two places.
    const std::vector<FontCase> cases = {
        {1080, 20, 31.64f, 0.01f},
        {720, 20, 16.875f, 1e-4f},
        {720, 0, 0, 0},
        {720, 40, 33.75f, 1e-4f},
        {300, 10, 4.2375f, 1e-4f},  // 0.565 * 10 / (320 / 240)
        {768, 16, 18.0f, 1e-4f},   // 2.25 * 16 / 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " wide, size " + std::to_string(c.size));
        Harness h({.frame = {c.width, 1280}});
        MRSpaceDirector::resetForTests();
        auto metrics = MRSpaceDirector::getInstance();
        // As start-up does: the engine gets the class's content scale.
        Director::getInstance()->setContentScaleFactor(metrics->getContentScaleFactor());
        EXPECT_NEAR(metrics->getScaledFontSize(c.size), c.expected, c.tolerance);
    }
}

TEST(MRSpaceDirectorTest, TheScaledFontSizeFollowsTheContentScaleSetOnTheEngine) {
    Harness h({.frame = {720, 1280}});
    MRSpaceDirector::resetForTests();
    auto metrics = MRSpaceDirector::getInstance();
    // Overrides the 1.3333 that this width would give. The divisor comes from the Director, so
    // size 20 becomes 1.125 * 20 / 1 = 22.5, and with 2.5 it becomes 9.
    Director::getInstance()->setContentScaleFactor(1.0f);
    EXPECT_FLOAT_EQ(metrics->getScaledFontSize(20), 22.5f);
    Director::getInstance()->setContentScaleFactor(2.5f);
    EXPECT_FLOAT_EQ(metrics->getScaledFontSize(20), 9.0f);
    // The result grows in proportion to the requested size: 40 gives 18, twice the 9 for 20.
    EXPECT_FLOAT_EQ(metrics->getScaledFontSize(40), 2 * metrics->getScaledFontSize(20));
}

}  // namespace
