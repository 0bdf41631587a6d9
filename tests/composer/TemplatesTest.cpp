// The editors' template files: one that is broken is named in one line, and
// the editor is no screen (an empty one would have no way back).
#include <gtest/gtest.h>

#include <filesystem>

#include "../common/GameInstall.h"
#include "Composer/LevelComposeMode2Page.h"
#include "Composer/LevelComposePage.h"
#include "Services/MRSpaceDirector.h"
#include "base/Log.h"
#include "scene/Director.h"
#include "services/Files.h"
#include "testing/Harness.h"
#include "testing/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(Templates, ABrokenTemplateFileIsNamedAndOpensNoEditor) {
    struct Case {
        const char* file;
        engine::Scene* (*open)(int);
    };
    const Case cases[] = {
        {"composeTemp.json", &LevelComposePage::createSceneWithNumOfRowsAndColumns},
        {"composeMode2Select.json", &LevelComposeMode2Page::createSceneWithNumOfRowsAndColumns}};
    for (const Case& c : cases) {
        for (const char* text : {"[{\"contents\":[0,0", "[]", "[{\"contents\":[0,{}]}]"}) {
            SCOPED_TRACE(std::string(c.file) + " " + text);
            engine::testing::TempDir resources("quenbo-templates");
            for (const auto& e : fs::directory_iterator(QUENBO_RESOURCES_DIR))
                if (e.path().filename() != c.file)
                    fs::create_symlink(e.path(), fs::path(resources.path()) / e.path().filename());
            resources.write(c.file, text);
            MRSpaceDirector::resetForTests();
            engine::testing::Harness harness({.resources = resources.path()});
            engine::Files::getInstance()->setSearchPaths(
                MRSpaceDirector::getInstance()->getResourceSearchPaths());
            engine::Log::clear();
            EXPECT_EQ(c.open(0), nullptr);
            EXPECT_EQ(engine::Log::count("Cannot load " + resources.file(c.file) + ": "), 1u);
            EXPECT_EQ(engine::Log::lines().size(), 1u);
        }
    }
    // The shipped files open both editors.
    MRSpaceDirector::resetForTests();
    engine::testing::Harness harness;
    engine::Files::getInstance()->setSearchPaths(MRSpaceDirector::getInstance()->getResourceSearchPaths());
    EXPECT_NE(LevelComposePage::createSceneWithNumOfRowsAndColumns(0), nullptr);
    EXPECT_NE(LevelComposeMode2Page::createSceneWithNumOfRowsAndColumns(0), nullptr);
    MRSpaceDirector::resetForTests();
}

}  // namespace
