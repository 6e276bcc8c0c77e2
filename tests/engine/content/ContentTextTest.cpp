// Content files broken as text: wrong encoding, cut short, duplicate keys, nesting too deep to build.
// Each must end in one ContentError line that names the file, never in a crash or a silent guess.
#include "engine/content/ContentLoader.h"
#include "tests/engine/content/ContentTestTypes.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using engine::GameObject;
using engine::content::ContentError;
using engine::content::ContentLoader;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

fs::path makeTemporaryRoot() {
    std::string pattern = (fs::temp_directory_path() / "borderline-content-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

class ContentTextTest : public testing_support::WorldTest {
protected:
    ~ContentTextTest() override { fs::remove_all(root); }

    void write(const std::string& path, std::string_view bytes) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The message a scene load ends with, or "(loaded)".
    std::string sceneError(const std::string& path) {
        try {
            content.loadScene(path);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "(loaded)";
    }
    std::string prefix(const std::string& path) const { return "[ContentLoader::loadScene] " + (root / path).generic_string() + ": "; }

    fs::path root = makeTemporaryRoot();
    ContentLoader content{root};
};

}  // namespace

TEST_F(ContentTextTest, BrokenTextGivesOneLineNamingTheFileAndThePlace) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;  // after "[ContentLoader::loadScene] <root>/scenes/T.json: "
    };
    const std::vector<Case> cases{
        {"empty", "", "the file is empty; a content file holds one JSON object with a \"kind\""},
        {"only a byte-order mark", "\xEF\xBB\xBF", "the file is empty; a content file holds one JSON object with a \"kind\""},
        {"only comments", "  // nothing yet\n/* later */\n",
         "the file holds no JSON, only white space or comments; a content file holds one JSON object with a \"kind\""},
        {"cut inside a string", R"({"kind": "scene", "objects": [{"name": "Pla)",
         "line 1, column 44, in 'objects[0].name': the file ends inside its JSON; is it cut short? (syntax error while "
         "parsing value - invalid string: missing closing quote; last read: '\"Pla')"},
        {"cut after a comma", "{\"kind\": \"scene\",\n  \"objects\": [{}, \n",
         "line 3, column 1, in 'objects[1]': the file ends inside its JSON; is it cut short? (syntax error while parsing "
         "value - unexpected end of input; expected '[', '{', or a literal)"},
        {"text after the object", R"({"kind": "scene"} x)",
         "line 1, column 19: invalid JSON: syntax error while parsing value - invalid literal; last read: '\"scene\"} x'; "
         "expected end of input"},
        {"Latin-1 in a string", "{\"kind\": \"scene\", \"name\": \"Caf\xE9\"}",
         "line 1, column 31: is not UTF-8 text (byte 0xE9 begins no UTF-8 character); save the file as UTF-8"},
        {"Latin-1 in a comment", "{\"kind\": \"scene\",\n  // d\xE9j\xE0 vu\n  \"name\": \"Game\"}",
         "line 2, column 7: is not UTF-8 text (byte 0xE9 begins no UTF-8 character); save the file as UTF-8"},
        {"a UTF-8 surrogate", "{\"kind\": \"scene\", \"name\": \"\xED\xA0\x80\"}",
         "line 1, column 28: is not UTF-8 text (byte 0xED begins no UTF-8 character); save the file as UTF-8"},
        {"an overlong form", "{\"kind\": \"scene\", \"name\": \"\xC0\xAF\"}",
         "line 1, column 28: is not UTF-8 text (byte 0xC0 begins no UTF-8 character); save the file as UTF-8"},
        {"UTF-16 with its mark", std::string("\xFF\xFE{\0}\0", 6),
         "is UTF-16 text (it begins with a UTF-16 byte-order mark); save the file as UTF-8"},
        {"UTF-16 without its mark", std::string("{\0}\0", 4),
         "line 1, column 2: holds a zero byte, which UTF-8 text never does (is it UTF-16?); save the file as UTF-8"},
        {"a line break inside a key", R"({"kind": "scene", "objects": [{"na\nme": "x"}]})",
         "object '#0': unknown key 'na\\u000ame' in an object (did you mean 'name'?); known: name, tag, layer, active, "
         "transform, components, children"},
    };
    for (const Case& c : cases) {
        write("scenes/T.json", c.bytes);
        std::string message = sceneError("scenes/T.json");
        EXPECT_EQ(message, prefix("scenes/T.json") + c.message) << c.what;
        EXPECT_THAT(message, Not(HasSubstr("\n"))) << c.what;
    }
}

TEST_F(ContentTextTest, AByteOrderMarkAndNonAsciiTextAreFine) {
    write("scenes/T.json", "\xEF\xBB\xBF{\"kind\": \"scene\", \"name\": \"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8D\"}");
    EXPECT_EQ(content.loadScene("scenes/T.json").name, "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8D");
}

// The column of a fault counts characters, not bytes, so that it matches an editor's.
TEST_F(ContentTextTest, ColumnsCountCharacters) {
    write("scenes/T.json", "{\"kind\": \"scene\", \"name\": \"\xC3\xA9\xE2\x82\xAC\", \"name\": \"x\"}");
    EXPECT_EQ(sceneError("scenes/T.json"), prefix("scenes/T.json") +
                                               "line 1, column 33: the key 'name' appears twice in this object (first at line 1, "
                                               "column 19); keep one");
}

TEST_F(ContentTextTest, DuplicateKeysAreRefusedWhereverTheyStand) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases{
        {R"({"kind": "scene", "kind": "scene"})",
         "line 1, column 19: the key 'kind' appears twice in this object (first at line 1, column 2); keep one"},
        {"{\"kind\": \"scene\", \"objects\": [\n  {\"name\": \"A\"},\n  {\"name\": \"B\", \"tag\": \"x\", \"name\": \"C\"}\n]}",
         "line 3, column 29, in 'objects[1]': the key 'name' appears twice in this object (first at line 3, column 4); keep "
         "one"},
        // Inside a record of a field, which the loader hands on to the field codec.
        {R"({"kind": "scene", "objects": [{"components": [{"type": "Mover", "fields": {"_route": [{"label": "a", "label": "b"}]}}]}]})",
         "line 1, column 102, in 'objects[0].components[0].fields._route[0]': the key 'label' appears twice in this object "
         "(first at line 1, column 88); keep one"},
        // Keys that differ only after escapes are read are the same key.
        {R"({"kind": "scene", "n\u0061me": "a", "name": "b"})",
         "line 1, column 37: the key 'name' appears twice in this object (first at line 1, column 19); keep one"},
    };
    for (const Case& c : cases) {
        write("scenes/T.json", c.text);
        EXPECT_EQ(sceneError("scenes/T.json"), prefix("scenes/T.json") + c.message) << c.text;
    }
}

// Objects with many members are checked for duplicates just as well as small ones.
TEST_F(ContentTextTest, DuplicateKeysAreFoundInLargeObjects) {
    std::string fields;
    for (int i = 0; i < 200; ++i) fields += "\"f" + std::to_string(i) + "\": 0, ";
    write("scenes/T.json", R"({"kind": "scene", "objects": [{"components": [{"type": "Marker", "fields": {)" + fields +
                               R"("f7": 1}}]}]})");
    EXPECT_THAT(sceneError("scenes/T.json"),
                HasSubstr("in 'objects[0].components[0].fields': the key 'f7' appears twice in this object (first at line 1, "
                          "column 140); keep one"));
}
