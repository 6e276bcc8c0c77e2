// Where the apps find their content: --content, the installed folder beside the program, and the source
// tree's only from the build tree; otherwise one error line naming every place looked at.
#include "engine/platform/ContentDirectory.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::ContentDirectory;
using ::testing::HasSubstr;

namespace {

class ContentDirectoryTest : public ::testing::Test {
protected:
    ContentDirectoryTest() {
        std::string pattern = (fs::temp_directory_path() / "content-dir-XXXXXX").string();
        root = fs::canonical(mkdtemp(pattern.data()));
    }
    ~ContentDirectoryTest() override { fs::remove_all(root); }

    fs::path program(const fs::path& relative) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "";
        return root / relative;
    }
    fs::path folder(const fs::path& relative) {
        fs::create_directories(root / relative);
        return root / relative;
    }

    fs::path root;
};

TEST_F(ContentDirectoryTest, LooksInOrderAndFallsBackToTheSourceTreeOnlyFromTheBuildTree) {
    // A prefix with the installed layout, a build tree and a source tree side by side.
    const fs::path installedProgram = program("prefix/bin/borderline-sim");
    const fs::path emptyPrefixProgram = program("bare/bin/borderline-sim");
    const fs::path builtProgram = program("build/bin/borderline-sim");
    const fs::path stagedProgram = program("build/stage/bin/borderline-sim");
    const fs::path installed = folder("prefix/share/borderline/content");
    const fs::path staged = folder("build/stage/share/borderline/content");
    const fs::path source = folder("source/content");
    const fs::path given = folder("mine");
    const fs::path build = root / "build", missingSource = root / "gone/content";

    struct Case {
        const char* what;
        std::optional<fs::path> given;
        fs::path executable, buildTree, developmentContent;
        fs::path expected;            // empty: find() throws
        std::vector<fs::path> named;  // the places the error names, besides --content
    };
    const fs::path bareInstalled = root / "bare/share/borderline/content", builtInstalled = root / "build/share/borderline/content";
    const Case cases[] = {
        {"--content wins over an installed folder", given, installedProgram, build, source, given, {}},
        {"--content wins from the build tree", given, builtProgram, build, source, given, {}},
        {"a missing --content does not fall back", root / "nowhere", installedProgram, build, source, {}, {root / "nowhere"}},
        {"installed content beside the program", std::nullopt, installedProgram, build, source, installed, {}},
        {"installed content wins over the source tree", std::nullopt, stagedProgram, build, source, staged, {}},
        {"the build tree falls back to the source tree", std::nullopt, builtProgram, build, source, source, {}},
        {"the build tree, given with a trailing slash", std::nullopt, builtProgram, build.string() + "/", source, source, {}},
        {"outside the build tree there is no fallback", std::nullopt, emptyPrefixProgram, build, source, {}, {bareInstalled}},
        {"no build tree compiled in, no fallback", std::nullopt, builtProgram, {}, source, {}, {builtInstalled}},
        {"the source tree is gone too", std::nullopt, builtProgram, build, missingSource, {}, {builtInstalled, missingSource}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ContentDirectory::Search search{c.given, c.executable, c.buildTree, c.developmentContent};
        if (!c.expected.empty()) {
            EXPECT_EQ(ContentDirectory::find(search), c.expected);
            continue;
        }
        try {
            const fs::path found = ContentDirectory::find(search);
            ADD_FAILURE() << "found " << found;
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_THAT(message, HasSubstr("[ContentDirectory::find]"));
            EXPECT_THAT(message, HasSubstr("--content"));
            EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
            for (const fs::path& p : c.named) EXPECT_THAT(message, HasSubstr(p.string()));
            // A place not looked at is not named: the source tree only where it was a candidate.
            EXPECT_EQ(message.find(source.string()), std::string::npos);
        }
    }
}

// The wiring for a real process: this test program lives in the build tree it was compiled in, so it finds
// the source tree's content (unless an install left content beside it).
TEST_F(ContentDirectoryTest, ThisProgramFindsTheSourceTreeFromTheBuildTree) {
    const fs::path self = ContentDirectory::executablePath();
    EXPECT_EQ(self.filename(), "engine_tests");
    EXPECT_TRUE(fs::is_regular_file(self));
    const fs::path beside = (self.parent_path() / ContentDirectory::INSTALLED_RELATIVE).lexically_normal();
    EXPECT_EQ(ContentDirectory::forThisProgram(std::nullopt),
              fs::is_directory(beside) ? beside : fs::path(BORDERLINE_CONTENT_DIR));
    EXPECT_EQ(ContentDirectory::forThisProgram(root), root);
}

}  // namespace
