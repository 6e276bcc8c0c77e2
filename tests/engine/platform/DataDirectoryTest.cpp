// Where the run keeps its files: the environment's data home, or the folder the app is told.
#include "engine/platform/DataDirectory.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using engine::DataDirectory;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : _name(name) {
        // The old value is copied into a string at once, since the pointer from getenv may not
        // survive the setenv below. A variable that was not set leaves _old empty, which tells the
        // destructor to unset it again instead of leaving it as "".
        if (const char* old = std::getenv(name)) _old = old;
        // Null means unset, while "" sets the variable to an empty value; the cases below need
        // both.
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

class DataDirectoryTest : public ::testing::Test {
protected:
    DataDirectoryTest() {
        // mkdtemp overwrites the XXXXXX in place, so it needs a writable buffer, not a literal.
        std::string pattern = (fs::temp_directory_path() / "data-dir-XXXXXX").string();
        root = mkdtemp(pattern.data());
    }
    ~DataDirectoryTest() override {
        // The override is static state that outlives the fixture, so it is cleared lest a later
        // test inherit a deleted folder.
        DataDirectory::clearOverride();
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(DataDirectoryTest, DefaultFollowsTheEnvironment) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // These strings must outlive the cases, which hold only their c_str() pointers.
    const std::string xdg = (root / "xdg").string(), home = (root / "home").string();
    const Case cases[] = {{xdg.c_str(), home.c_str(), xdg + "/borderline"},
                          {"", home.c_str(), home + "/.local/share/borderline"},
                          {nullptr, home.c_str(), home + "/.local/share/borderline"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Scoped to one iteration, so each case starts from the real environment.
        EnvVar x("XDG_DATA_HOME", c.xdg);
        EnvVar h("HOME", c.home);
        EXPECT_EQ(DataDirectory::defaultPath(), fs::path(c.expected));
        EXPECT_EQ(DataDirectory::path(), fs::path(c.expected));
        EXPECT_TRUE(fs::is_directory(c.expected)) << "made on first use";
    }
}

TEST_F(DataDirectoryTest, AnOverrideWinsUntilCleared) {
    EnvVar x("XDG_DATA_HOME", (root / "xdg").c_str());
    DataDirectory::setOverride(root / "given");
    EXPECT_EQ(DataDirectory::path(), root / "given");
    EXPECT_TRUE(fs::is_directory(root / "given"));
    // The default still follows the environment while an override is set.
    EXPECT_EQ(DataDirectory::defaultPath(), root / "xdg" / "borderline");
    DataDirectory::clearOverride();
    EXPECT_EQ(DataDirectory::path(), root / "xdg" / "borderline");
}

}  // namespace
