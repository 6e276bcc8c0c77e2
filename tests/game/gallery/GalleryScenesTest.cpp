// The gallery's table, its build list and its keys, on the headless world with the shipped content.
#include "game/app/GameContent.h"
#include "game/gallery/GalleryNavigator.h"
#include "game/gallery/GalleryScenes.h"

#include "framework/scenes/SceneManager.h"

#include "engine/content/ContentLoader.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/platform/DataDirectory.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Each test gets a fresh data directory and a scripted keyboard, so key presses land on chosen
// frames.
class GalleryTest : public testing_support::WorldTest {
protected:
    GalleryTest() {
        std::string pattern = (fs::temp_directory_path() / "borderline-gallery-XXXXXX").string();
        dataDir = mkdtemp(pattern.data());
        engine::DataDirectory::setOverride(dataDir);
        registerGameTypes();
        input = std::make_shared<engine::ScriptedInputDriver>();
        world->moduleOrAdd<engine::InputModule>().setDriver(input);
    }
    ~GalleryTest() override {
        // The world goes first, while its data directory still exists and the override still
        // points there; the base class would otherwise destroy it only after this body.
        world.reset();
        engine::DataDirectory::clearOverride();
        fs::remove_all(dataDir);
    }
    // The loader lives only for this call. An exception from openGalleryScene passes through to
    // the test.
    void open(const std::string& name) {
        engine::content::ContentLoader content(BORDERLINE_CONTENT_DIR);
        openGalleryScene(*world, content, name);
    }
    // Presses the key on the next frame and runs until the scene manager is free again.
    bool press(engine::KeyCode key) {
        // The frame that delivers the key has to run before the wait. The manager is still free
        // until then, so the condition would hold at once and the wait would end before any change
        // began. The result is false if the manager is still busy when the limit of 600 is
        // reached.
        input->keyPress(input->nextFrame(), key);
        frames(1);
        return driver.runUntil([] { return !Tovik::SceneManager::instance()->busy(); }, 600);
    }
    // Everything above or beside Info counts, so an empty result means neither a warning nor an
    // error was logged.
    std::vector<std::string> problems() const {
        std::vector<std::string> out;
        for (const engine::LogLine& line : log.lines())
            if (line.level != engine::LogLevel::Info) out.push_back(line.text);
        return out;
    }
    // Needs a GalleryNavigator in the world, since the lookup result is used without a null check;
    // call it after open.
    std::string title() const { return world->findObjectOfType<GalleryNavigator>()->title()->text(); }

    fs::path dataDir;
    std::shared_ptr<engine::ScriptedInputDriver> input;
};

TEST(GalleryTable, NamesAreUniqueAndEveryRowSaysWhatItShows) {
    std::set<std::string_view> names;
    for (const GalleryScene& scene : galleryScenes()) {
        EXPECT_TRUE(names.insert(scene.name).second) << scene.name << " is in the table twice";
        EXPECT_NE(scene.name, "list") << "--scene list prints the table";
        EXPECT_FALSE(scene.description.empty()) << scene.name;
        EXPECT_EQ(scene.description.find('\n'), std::string_view::npos) << scene.name << ": one line";
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(scene.contentPath.rfind("scenes/gallery/", 0), 0u) << scene.name;
        // Compares addresses, so the lookup must return the table's own row and not a copy, and
        // galleryScenes() must hand out the same storage on each call.
        EXPECT_EQ(findGalleryScene(scene.name), &scene);
    }
    EXPECT_EQ(findGalleryScene("no such scene"), nullptr);
    // The comma after the first name also shows that a second one follows it.
    EXPECT_THAT(galleryNames(), HasSubstr(std::string(galleryScenes()[0].name) + ", "));
}

TEST_F(GalleryTest, TheBuildListIsTheShellThenEveryRowInOrder) {
    engine::content::ContentLoader content(BORDERLINE_CONTENT_DIR);
    const std::vector<engine::SceneDefinition> list = galleryBuildList(content);
    // ASSERT stops the test here on a wrong size, because the loop below indexes the list up to
    // the table's size.
    ASSERT_EQ(list.size(), galleryScenes().size() + 1);
    EXPECT_EQ(list[0].name, GALLERY_SHELL_SCENE);
    for (std::size_t i = 0; i < galleryScenes().size(); ++i) EXPECT_EQ(list[i + 1].name, galleryScenes()[i].name);
}

class GallerySceneOpens : public GalleryTest, public testing::WithParamInterface<std::string> {};

TEST_P(GallerySceneOpens, WithTheShellKeptAndRunsWithoutAWarning) {
    const std::string name = GetParam();
    open(name);
    frames(120);
    EXPECT_EQ(world->activeScene().name(), name);
    EXPECT_FALSE(world->sceneByName(std::string(GALLERY_SHELL_SCENE)).isValid()) << "the shell gives way to the scene";
    ASSERT_NE(Tovik::SceneManager::instance(), nullptr) << "kept from the shell";
    EXPECT_NE(world->findObjectOfType<GalleryNavigator>(), nullptr) << "kept from the shell";
    EXPECT_THAT(problems(), testing::IsEmpty());
}

std::vector<std::string> galleryNameList() {
    std::vector<std::string> names;
    for (const GalleryScene& scene : galleryScenes()) names.emplace_back(scene.name);
    return names;
}

// The scene name becomes the test's name, so GoogleTest needs it to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Gallery, GallerySceneOpens, testing::ValuesIn(galleryNameList()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(GalleryTest, AnUnknownNameIsRefusedNamingTheScenes) {
    try {
        open("nope");
        FAIL() << "opened an unknown scene";
    } catch (const std::invalid_argument& e) {
        // The whole message is compared, including the full list of names, so a change in its
        // wording must be made here too.
        EXPECT_EQ(std::string(e.what()), "[GalleryScenes::openGalleryScene] There is no gallery scene 'nope': give one of " +
                                             galleryNames() + ".");
    }
    EXPECT_TRUE(world->buildList().empty()) << "nothing set up for a refused name";
}

TEST_F(GalleryTest, AFileWhoseSceneNameDiffersFromItsRowIsRefused) {
    // Lies inside the data directory, so the fixture's destructor removes it as well.
    const fs::path root = dataDir / "content";
    auto writeScene = [&](std::string_view path, std::string_view name) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << R"({"kind": "scene", "name": ")" << name << R"(", "objects": []})";
    };
    writeScene(GALLERY_SHELL_PATH, GALLERY_SHELL_SCENE);
    // Every row first gets a file with the right name, then the last is overwritten. The only
    // mismatch is therefore at the end, and a check that stopped early would miss it.
    for (const GalleryScene& scene : galleryScenes()) writeScene(scene.contentPath, scene.name);
    const GalleryScene& last = galleryScenes().back();
    writeScene(last.contentPath, "Renamed");
    engine::content::ContentLoader content(root);
    try {
        galleryBuildList(content);
        FAIL() << "a misnamed scene was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_THAT(e.what(), HasSubstr("[GalleryScenes::galleryBuildList] " + std::string(last.contentPath) +
                                        " names its scene 'Renamed' but the gallery calls it '" + std::string(last.name) + "'"));
    }
}

struct KeyCase {
    const char* label;
    std::size_t start;     // row index; the last row when past the end
    engine::KeyCode key;
    std::size_t expected;  // row index, as start
};

class GalleryKeys : public GalleryTest, public testing::WithParamInterface<KeyCase> {};

// Lets a case name the last row without knowing the table's size: with 5 rows, SIZE_MAX becomes 4
// while 1 stays 1. The table must not be empty, or size() - 1 would wrap round.
std::size_t row(std::size_t index) { return std::min(index, galleryScenes().size() - 1); }

TEST_P(GalleryKeys, StepThroughTheTableRoundTheEnds) {
    const KeyCase& c = GetParam();
    const GalleryScene& start = galleryScenes()[row(c.start)];
    const GalleryScene& expected = galleryScenes()[row(c.expected)];
    open(std::string(start.name));
    frames(2);
    const std::string count = std::to_string(galleryScenes().size());
    // The title counts from one: row 0 of 5 reads as the name, two spaces, then "1/5".
    EXPECT_EQ(title(), std::string(start.name) + "  " + std::to_string(row(c.start) + 1) + "/" + count);
    ASSERT_TRUE(press(c.key));
    frames(1);
    EXPECT_EQ(world->activeScene().name(), expected.name);
    EXPECT_EQ(title(), std::string(expected.name) + "  " + std::to_string(row(c.expected) + 1) + "/" + count);
    // Only the start of the line is matched, since the load cost after it varies from run to run.
    const std::string completed = "[SceneManager::onSceneLoadingComplete] Scenename: " + std::string(expected.name) + " Load Cost: ";
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(),
                            [&](const engine::LogLine& line) { return line.text.rfind(completed, 0) == 0; }))
        << "the change went through the scene manager";
    EXPECT_THAT(problems(), testing::IsEmpty());
}

// Two cases cross an end of the table and two stay inside it. With 5 rows, P on row 0 must reach
// row 4, and N on row 4 must reach row 0.
INSTANTIATE_TEST_SUITE_P(Gallery, GalleryKeys,
                         testing::Values(KeyCase{"NextFromTheFirst", 0, engine::KeyCode::N, 1},
                                         KeyCase{"PreviousFromTheFirstWrapsToTheLast", 0, engine::KeyCode::P, SIZE_MAX},
                                         KeyCase{"NextFromTheLastWrapsToTheFirst", SIZE_MAX, engine::KeyCode::N, 0},
                                         KeyCase{"PreviousFromTheSecond", 1, engine::KeyCode::P, 0}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.label); });

TEST_F(GalleryTest, AKeyDuringAChangeIsIgnoredRatherThanRefusedByTheSceneManager) {
    open(std::string(galleryScenes()[0].name));
    frames(2);
    input->keyPress(input->nextFrame(), engine::KeyCode::N);
    // Both presses are scripted before any frame runs, so they count from the same frame: if the
    // next is 10, they land on 10 and 13. The test relies on the change begun at 10 still running
    // at 13.
    input->keyPress(input->nextFrame() + 3, engine::KeyCode::N);
    // Runs just the first press; the second is delivered during the wait below.
    frames(1);
    ASSERT_TRUE(Tovik::SceneManager::instance()->busy());
    ASSERT_TRUE(driver.runUntil([] { return !Tovik::SceneManager::instance()->busy(); }, 600));
    frames(1);
    EXPECT_EQ(world->activeScene().name(), galleryScenes()[1].name) << "one step, not two";
    // The scene alone would not tell an ignored key from a refused one, as both end on row 1; the
    // absence of this message does.
    EXPECT_EQ(log.count("[SceneManager::loadSceneAsync] There is an active scene operation. Cannot execute operations concurrently."), 0);
}

}  // namespace
